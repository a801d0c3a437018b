// Form-definition text: writing published properties, reading them back, Loaded.

#include "base/SysUtils.h"
#include "controls/ScrollBox.h"
#include "graphics/Graphics.h"
#include "streaming/Streaming.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

// Readable failure messages for texts.
using namespace KsPlatform;

// The test framework finds this overload through the namespace of its argument. QString lives in
// the global namespace, so the function must stay there too; inside the unnamed namespace below it
// could be missed.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace StreamTest {
// This gives the namespace a meta-object, which Q_ENUM_NS needs to register the enumeration. The
// names toLandscape and toPortrait in the form text are looked up there.
Q_NAMESPACE
enum TTestOrientation : uint8_t { toLandscape, toPortrait };
Q_ENUM_NS(TTestOrientation)
}  // namespace StreamTest

namespace {

// Records every setter call (and Loaded) in order.
using TCallLog = std::shared_ptr<QStringList>;

// A nested settings object that itself holds a font.
class TTestSettings : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int Level READ Level WRITE SetLevel)
    Q_PROPERTY(TFont* Font READ Font)
    Q_PROPERTY(bool Shown READ Shown WRITE SetShown)
    Q_CLASSINFO("default:Level", "3")
    Q_CLASSINFO("default:Shown", "True")  // any case: compared in the written form
public:
    // The font is a child of this object and is deleted with it. The log is shared with whoever
    // passes it in, so calls on the nested object and on its owner end up in one list, in the
    // order they happened.
    TTestSettings(TCallLog log, QObject* parent) : TPersistent(parent), log_(std::move(log)), font_(new TFont(this)) {}
    int Level() const { return level_; }
    // The "Header." prefix is fixed text, so it appears in the log even when the object is used on
    // its own without an owner.
    void SetLevel(int v)
    {
        *log_ << QStringLiteral("Header.Level=%1").arg(v);
        level_ = v;
    }
    // There is no setter, so the reader cannot replace the font; a line such as Header.Font.Size
    // reaches this object through the getter and changes it in place.
    TFont* Font() const { return font_; }
    bool Shown() const { return shown_; }
    // QString::arg takes the bool as an integer, so the log shows 0 or 1 where the form text says
    // false or true.
    void SetShown(bool v)
    {
        *log_ << QStringLiteral("Header.Shown=%1").arg(v);
        shown_ = v;
    }

private:
    TCallLog log_;
    TFont* font_;
    // The starting values must agree with the declared defaults, 3 and True. A value equal to its
    // default is left out of the text, so with a different start here reading it back would give
    // another value.
    int level_ = 3;
    bool shown_ = true;
};

class TTestBox : public TScrollBox {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(int GutterWidth READ GutterWidth WRITE SetGutterWidth)
    Q_PROPERTY(TTestSettings* Header READ Header)
    Q_PROPERTY(int MinZoom READ MinZoom WRITE SetMinZoom)
    Q_PROPERTY(int MaxZoom READ MaxZoom WRITE SetMaxZoom)
    Q_PROPERTY(StreamTest::TTestOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(Kind Style READ Style WRITE SetStyle)
    Q_PROPERTY(TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int Secret READ Secret WRITE SetSecret STORED false)
    Q_CLASSINFO("default:GutterWidth", "20")
    Q_CLASSINFO("default:MinZoom", "10")
    Q_CLASSINFO("default:MaxZoom", "800")
    Q_CLASSINFO("default:Orientation", "toPortrait")
    Q_CLASSINFO("default:Style", "kPlain")
    Q_CLASSINFO("default:ShadowColor", "0")
public:
    enum Kind { kPlain, kFancy, kOdd };
    Q_ENUM(Kind)

    explicit TTestBox(QWidget* owner = nullptr)
        : TScrollBox(owner), log(std::make_shared<QStringList>()), header_(new TTestSettings(log, this))
    {
    }

    QString About() const { return about_; }
    void SetAbout(const QString& v) { Set("About", about_, v); }
    int GutterWidth() const { return gutter_; }
    void SetGutterWidth(int v) { Set("GutterWidth", gutter_, v); }
    TTestSettings* Header() const { return header_; }
    int MinZoom() const { return minZoom_; }
    // The clamped value is what gets logged and stored, so the order of the two limits matters:
    // 900 becomes 800 while the maximum is 800, but stays 900 once the maximum has been raised to
    // 1000.
    void SetMinZoom(int v) { Set("MinZoom", minZoom_, std::min(v, maxZoom_)); }
    int MaxZoom() const { return maxZoom_; }
    void SetMaxZoom(int v) { Set("MaxZoom", maxZoom_, std::max(v, minZoom_)); }
    StreamTest::TTestOrientation Orientation() const { return orientation_; }
    void SetOrientation(StreamTest::TTestOrientation v) { Set("Orientation", orientation_, v); }
    Kind Style() const { return style_; }
    void SetStyle(Kind v) { Set("Style", style_, v); }
    TColor ShadowColor() const { return shadow_; }
    void SetShadowColor(TColor v) { Set("ShadowColor", shadow_, v); }
    int Secret() const { return secret_; }
    void SetSecret(int v) { Set("Secret", secret_, v); }

    void Loaded() override
    {
        *log << QStringLiteral("Loaded");
        TScrollBox::Loaded();
    }

    // Declared ahead of header_ because members are initialised in declaration order: the
    // constructor hands this pointer to TTestSettings, which would otherwise receive a copy made
    // before the list exists.
    TCallLog log;

private:
    // Logs the call even when the value does not change, so the tests see calls and not just
    // results. QVariant turns a registered enumeration into its name, as in
    // Orientation=toLandscape, and a TColor into a decimal number.
    template <class T, class V>
    void Set(const char* name, T& field, const V& value)
    {
        *log << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(QVariant::fromValue(value).toString());
        field = value;
    }

    TTestSettings* header_;
    QString about_;
    // As in the settings object, these values repeat the declared defaults and have to be changed
    // together with them.
    int gutter_ = 20;
    int minZoom_ = 10;
    int maxZoom_ = 800;
    StreamTest::TTestOrientation orientation_ = StreamTest::toPortrait;
    Kind style_ = kPlain;
    TColor shadow_ = clBlack;
    int secret_ = 7;
};

TEST(Streaming, AFreshControlWritesOnlyWhatHasNoDefault)
{
    TTestBox box;
    // Level and Shown equal their defaults and are left out, although the default is spelt "True"
    // and the written form is lower case. About has no declared default, so even an empty text is
    // written. The font colour is the 32-bit value 0x80000008 printed as a signed number, hence
    // the minus sign.
    const QString expected =
        "object Preview1: TTestBox\n"
        "  About = ''\n"
        "  Header.Font.Color = -2147483640\n"
        "  Header.Font.Name = 'MS Sans Serif'\n"
        "  Header.Font.Size = 8\n"
        "  Header.Font.Style = []\n"
        "end\n";
    EXPECT_EQ(WriteComponent(&box, "Preview1"), expected);
}

TEST(Streaming, ValuesOtherThanTheDefaultsAreWrittenInDeclarationOrderByName)
{
    TTestBox box;
    box.SetColor(clWhite);
    box.SetTag(-5);
    // Three rules of quoting meet here: an apostrophe is doubled, the line break leaves the quotes
    // as #13#10, and accented letters and the euro sign are written as they are. The # inside the
    // quotes stays an ordinary character.
    box.SetAbout(QString::fromUtf8("It's #1\r\nfor \xC3\xA9t\xC3\xA9 \xE2\x82\xAC"));
    box.SetGutterWidth(30);
    box.Header()->SetLevel(5);
    box.Header()->SetShown(false);
    box.Header()->Font()->SetName("Times New Roman");
    box.Header()->Font()->SetSize(10);
    box.Header()->Font()->SetStyle(fsBold | fsItalic);
    box.Header()->Font()->SetPitch(fpFixed);
    box.SetMinZoom(5);
    box.SetOrientation(StreamTest::toLandscape);
    box.SetStyle(TTestBox::kOdd);
    box.SetShadowColor(clBtnShadow);
    // Differs from its initial 7 but must not appear below, because the property is declared
    // STORED false.
    box.SetSecret(99);
    const QString expected = QString::fromUtf8(
        "object Preview1: TTestBox\n"
        "  Color = 16777215\n"
        "  Tag = -5\n"
        "  About = 'It''s #1'#13#10'for \xC3\xA9t\xC3\xA9 \xE2\x82\xAC'\n"
        "  GutterWidth = 30\n"
        "  Header.Level = 5\n"
        "  Header.Font.Color = -2147483640\n"
        "  Header.Font.Name = 'Times New Roman'\n"
        "  Header.Font.Pitch = fpFixed\n"
        "  Header.Font.Size = 10\n"
        "  Header.Font.Style = [fsBold,fsItalic]\n"
        "  Header.Shown = false\n"
        "  MinZoom = 5\n"
        "  Orientation = toLandscape\n"
        "  Style = kOdd\n"
        "  ShadowColor = -2147483632\n"
        "end\n");
    EXPECT_EQ(WriteComponent(&box, "Preview1"), expected);
}

TEST(Streaming, ReadingBackGivesTheSameValuesAndCallsLoadedOnceAtTheEnd)
{
    TTestBox source;
    source.SetAbout("a 'quoted' text");
    // Zero differs from the default of 20, so it must be written; treating zero as "not set" would
    // bring back 20.
    source.SetGutterWidth(0);
    source.Header()->SetLevel(-2);
    source.Header()->Font()->SetSize(10);
    source.Header()->Font()->SetStyle(fsUnderline);
    source.Header()->Font()->SetColor(clRed);
    source.SetMaxZoom(1000);
    source.SetMinZoom(5);
    source.SetOrientation(StreamTest::toLandscape);
    source.SetStyle(TTestBox::kFancy);
    source.SetShadowColor(RGB(1, 2, 3));
    source.SetSecret(99);
    const QString text = WriteComponent(&source, "Preview1");

    TTestBox copy;
    ReadComponent(text, &copy);
    EXPECT_EQ(copy.objectName(), "Preview1");
    EXPECT_EQ(copy.About(), "a 'quoted' text");
    EXPECT_EQ(copy.GutterWidth(), 0);
    EXPECT_EQ(copy.Header()->Level(), -2);
    EXPECT_EQ(copy.Header()->Font()->Size(), 10);
    EXPECT_EQ(copy.Header()->Font()->Style(), TFontStyles(fsUnderline));
    EXPECT_EQ(copy.Header()->Font()->Color(), clRed);
    EXPECT_EQ(copy.Header()->Font()->Name(), source.Header()->Font()->Name());
    EXPECT_EQ(copy.MinZoom(), 5);
    EXPECT_EQ(copy.MaxZoom(), 1000);
    EXPECT_EQ(copy.Orientation(), StreamTest::toLandscape);
    EXPECT_EQ(copy.Style(), TTestBox::kFancy);
    EXPECT_EQ(copy.ShadowColor(), RGB(1, 2, 3));
    EXPECT_EQ(copy.Secret(), 7);  // never stored
    // Writing the copy again must give the identical text, which also covers properties not
    // compared one by one above.
    EXPECT_EQ(WriteComponent(&copy, "Preview1"), text);

    // Declaration order: MinZoom is applied before MaxZoom, so 900 is clamped
    // against the 800 still in place, whatever order the source was set in.
    TTestBox clamped;
    ReadComponent("object P: TTestBox\n MinZoom = 900\n MaxZoom = 1000\nend\n", &clamped);
    EXPECT_EQ(clamped.MinZoom(), 800);

    // The font's changes are missing because TFont does not write to this log, and Header.Shown
    // because it kept its default and was not in the text. The colour is 1 + 2 * 256 + 3 * 65536 =
    // 197121.
    const QStringList expectedCalls = {
        "About=a 'quoted' text", "GutterWidth=0", "Header.Level=-2", "MinZoom=5", "MaxZoom=1000",
        "Orientation=toLandscape", "Style=kFancy", "ShadowColor=197121", "Loaded",
    };
    EXPECT_EQ(*copy.log, expectedCalls);
}

TEST(Streaming, TheReaderFollowsTheOrderOfTheText)
{
    TTestBox box;
    // The text also uses forms the writer does not produce: FALSE in capitals, an enumeration
    // given as its number, and no line break after end. Secret is accepted too, so STORED false
    // holds back writing but not reading. With MaxZoom first, 900 is below the new limit and is
    // not clamped.
    ReadComponent("object Preview2: TTestBox\n"
                  "  MaxZoom = 1000\n"
                  "  Header.Shown = FALSE\n"
                  "  MinZoom = 900\n"
                  "  Secret = 12\n"
                  "  Orientation = 0\n"
                  "end",
                  &box);
    const QStringList expected = {"MaxZoom=1000", "Header.Shown=0", "MinZoom=900", "Secret=12", "Orientation=toLandscape",
                                  "Loaded"};
    EXPECT_EQ(*box.log, expected);
    EXPECT_EQ(box.MinZoom(), 900);
    EXPECT_EQ(box.Secret(), 12);
}

TEST(Streaming, FaultyTextRaisesEConvertErrorAndChangesNothing)
{
    // The rows cover bad property paths, values of the wrong kind or out of range (99999999999
    // does not fit an int, 256 is too large for a character set), broken quoting and sets, and a
    // damaged frame: no end, text after end, another class name, or nothing at all.
    const char* faulty[] = {
        "object P: TTestBox\n  Unknown = 1\nend",
        "object P: TTestBox\n  Header.Nothing = 1\nend",
        "object P: TTestBox\n  About.Length = 1\nend",
        "object P: TTestBox\n  Header = 1\nend",
        "object P: TTestBox\n  GutterWidth = abc\nend",
        "object P: TTestBox\n  GutterWidth = 99999999999\nend",
        "object P: TTestBox\n  GutterWidth = 1.5\nend",
        "object P: TTestBox\n  Orientation = toSideways\nend",
        "object P: TTestBox\n  Header.Shown = yes\nend",
        "object P: TTestBox\n  About = 'unterminated\nend",
        "object P: TTestBox\n  About = unquoted\nend",
        "object P: TTestBox\n  About = 'a' junk\nend",
        "object P: TTestBox\n  Header.Font.Style = fsBold\nend",
        "object P: TTestBox\n  Header.Font.Style = [fsBold,fsNothing]\nend",
        "object P: TTestBox\n  Header.Font.Charset = 256\nend",
        "object P: TTestBox\n  GutterWidth\nend",
        "object P: TTestBox\n  GutterWidth =\nend",
        "object P: TTestBox\n  geometry = 1\nend",  // Qt's own properties are not published
        "object P: TTestBox\n  GutterWidth = 5\n",
        "object P: TTestBox\nend\n  GutterWidth = 5\n",
        "object P: TOther\nend",
        "P: TTestBox\nend",
        "",
    };
    for (const char* text : faulty) {
        TTestBox box;
        box.SetGutterWidth(1);
        // Setting the width to 1 was itself logged, so the list is emptied before the read.
        box.log->clear();
        EXPECT_THROW(ReadComponent(text, &box), EConvertError) << text;
        EXPECT_TRUE(box.log->isEmpty()) << text;  // neither a setter nor Loaded ran
        // Two rows hold a valid GutterWidth = 5 in a broken frame. The width must still be 1, so
        // the text has to be checked as a whole before the first setter runs.
        EXPECT_EQ(box.GutterWidth(), 1);
    }
    TTestBox box;
    try {
        ReadComponent("object Preview1: TTestBox\n  Zoomm = 25\nend", &box);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        // The message must name the full path, with the object name taken from the text, since
        // this box has not been given a name.
        EXPECT_TRUE(e.Message().contains("Preview1.Zoomm")) << e.Message().toStdString();
    }
}

TEST(Streaming, ASettingsObjectWithoutLoadedReadsToo)
{
    TCallLog log = std::make_shared<QStringList>();
    TTestSettings settings(log, nullptr);
    // Paths start at the object being read, so the font is Font.Size here and Header.Font.Size
    // when read through the box.
    ReadComponent("object Header: TTestSettings\n  Level = 9\n  Font.Size = 14\nend", &settings);
    EXPECT_EQ(settings.Level(), 9);
    EXPECT_EQ(settings.Font()->Size(), 14);
    EXPECT_EQ(*log, QStringList{"Header.Level=9"});
}

TEST(Streaming, CreateComponentFromTextMakesTheRegisteredClass)
{
    // The class is looked up by the name in the text, so it has to be registered before the first
    // creation.
    RegisterComponentClass<TTestBox>();
    QWidget owner;
    QObject* made = CreateComponentFromText("object Preview1: TTestBox\n  GutterWidth = 44\n  Style = kFancy\nend", &owner);
    auto* box = qobject_cast<TTestBox*>(made);
    // Stops the test if the cast fails, because the following lines use the pointer.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent(), &owner);
    EXPECT_EQ(box->objectName(), "Preview1");
    EXPECT_EQ(box->GutterWidth(), 44);
    EXPECT_EQ(box->Style(), TTestBox::kFancy);
    EXPECT_EQ(box->log->count("Loaded"), 1);

    EXPECT_THROW(CreateComponentFromText("object X: TNotRegistered\nend", &owner), EConvertError);
    // Counted after the first control was made, so that one is included. The next text names a
    // registered class and fails at its property, and the equal count afterwards shows that no new
    // child stays with the owner.
    const qsizetype children = owner.children().size();
    EXPECT_THROW(CreateComponentFromText("object X: TTestBox\n  Unknown = 1\nend", &owner), EConvertError);
    EXPECT_EQ(owner.children().size(), children);  // the half-made control is gone
}

}  // namespace

#include "Streaming_test.moc"
