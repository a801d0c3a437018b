// The compact command store: every kind's fields through it and back, the state table,
// pictures kept shared, taking records back, pages and clearing.
#include "KsCommandStore.h"

#include "base/SysUtils.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>

#include <climits>
#include <memory>
#include <vector>

using namespace KsPlatform;

namespace {

// Builds a picture around a plain blue bitmap of the given size; the caller owns it.
std::unique_ptr<TPicture> Picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    auto picture = std::make_unique<TPicture>();
    picture->SetGraphic(std::make_unique<TBitmap>(image));
    return picture;
}

// Gives the address of the pixel buffer, so two pictures share their pixels exactly when the
// addresses match. constBits is needed for this, since bits would detach the image and make shared
// buffers look separate. A missing picture or another kind of graphic gives null.
const uchar* PixelsOf(const TPicture* picture)
{
    const auto* bitmap = picture ? dynamic_cast<const TBitmap*>(picture->Graphic()) : nullptr;
    return bitmap ? bitmap->Image().constBits() : nullptr;
}

// Fills the attributes of a state with distinctive values, so one that is lost or mixed up on the
// way through the store shows. The three that tests vary are parameters.
TKsDrawState State(const char* font, int32_t size, TColor penColor)
{
    TKsDrawState s;
    s.Font.Name = QString::fromLatin1(font);
    s.Font.Size = size;
    s.Font.Color = clBlue;
    s.Font.Style = TFontStyles(fsBold);
    s.BrushColor = clYellow;
    s.BrushStyle = bsDiagCross;
    s.PenStyle = psDashDot;
    s.PenWidth = 7;
    s.PenColor = penColor;
    return s;
}

// The fields a record of this kind reads back: the command's for the fields the kind
// uses, zero (empty, null) for the others.
struct Expected {
    // Ten fields in the order of Values::v. In the table below they serve as flags: 1 expects the
    // command's value back, 0 expects zero.
    int32_t X1, Y1, X2, Y2, X3, Y3, X4, Y4, Rows, Cols;
    bool text;
    TAlignment alignment;
};

struct KindCase {
    const char* name;
    TKsRecordKind kind;
    Expected uses;  // 1 where the kind keeps the field
};

// Commands are built with a centred alignment for every kind, and the text box alone is expected
// to return it; the others read back left. Plain text keeps one point, and the arc, pie and chord
// keep four.
const KindCase kKinds[] = {
    {"rectangle", kKsRectangle, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, false, taLeftJustify}},
    {"ellipse", kKsEllipse, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, false, taLeftJustify}},
    {"line", kKsLine, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, false, taLeftJustify}},
    {"text", kKsText, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, true, taLeftJustify}},
    {"picture", kKsPicture, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, false, taLeftJustify}},
    {"table", kKsTable, {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, false, taLeftJustify}},
    {"text box", kKsTextBox, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, true, taCenter}},
    {"arc", kKsArc, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, false, taLeftJustify}},
    {"pie", kKsPie, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, false, taLeftJustify}},
    {"chord", kKsChord, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, false, taLeftJustify}},
};

// Sets of values every field goes through: extremes, signs, zero.
struct Values {
    // The numbers stand in the order X1, Y1 to X4, Y4, then Rows and Cols.
    const char* name;
    int32_t v[10];
    QString text;
};

class CommandStore : public ::testing::Test {
protected:
    // Pages count from 1 and a new store has none, so one is added here to make the page that
    // Command sets by default a valid one.
    void SetUp() override { store.AddPage(); }

    // Fills in the fields whatever the kind, so the store has to drop what a kind does not keep.
    // The state must be an id handed out by the store the command goes to.
    TKsNewCommand Command(TKsRecordKind kind, const int32_t (&v)[10], const QString& text, uint32_t state)
    {
        TKsNewCommand c;
        c.Kind = kind;
        c.Alignment = taCenter;
        c.Page = 1;
        c.State = state;
        c.X1 = v[0], c.Y1 = v[1], c.X2 = v[2], c.Y2 = v[3];
        c.X3 = v[4], c.Y3 = v[5], c.X4 = v[6], c.Y4 = v[7];
        c.Rows = v[8], c.Cols = v[9];
        c.Text = text;
        if (kind == kKsPicture) c.Picture = Picture(3, 2);
        return c;
    }

    // Copies out the positions of a page's records in the order the store lists them. A page
    // number outside the store's pages throws from PageCommands.
    std::vector<size_t> Indices(int32_t page) const
    {
        const TKsPageCommands list = store.PageCommands(page);
        return std::vector<size_t>(list.begin(), list.end());
    }

    TKsCommandStore store;
};

TEST_F(CommandStore, EveryKindKeepsItsOwnFieldsAndReadsZeroForTheRest)
{
    // A text of 100000 characters outside Latin-1 rules out a fixed-size text field and storage
    // with one byte per character.
    const QString longText(100000, QChar(0x4E2D));
    const Values values[] = {
        {"extremes", {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, -1, 1, INT32_MAX, INT32_MIN},
         longText},
        {"small", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, QStringLiteral("{PAGE} of {NUMPAGES}")},
        {"zeros and negatives", {0, -2, 0, -4, -5, 0, -7, 0, -9, 0}, QString()},
    };
    const TKsDrawState drawn = State("Arial", 12, clRed);
    for (const Values& set : values) {
        for (const KindCase& k : kKinds) {
            SCOPED_TRACE(std::string(set.name) + ", " + k.name);
            // Each combination starts from an empty store, so the record is at index 0. Clearing
            // drops the states too, which is why the state is interned again below.
            store.Clear();
            store.AddPage();
            store.AddPage();
            const uint32_t state = store.InternState(drawn);
            TKsNewCommand c = Command(k.kind, set.v, set.text, state);
            // The record goes to the second of two pages, so a page number that was lost and
            // defaulted to 1 would show.
            c.Page = 2;
            store.Append(std::move(c));
            ASSERT_EQ(store.Size(), 1u);

            const Expected& u = k.uses;
            // For the text kind and the small set this gives 1, 2 and then eight zeros, although
            // the command carried 3 to 10 as well.
            const int32_t want[10] = {u.X1 ? set.v[0] : 0, u.Y1 ? set.v[1] : 0, u.X2 ? set.v[2] : 0,
                                      u.Y2 ? set.v[3] : 0, u.X3 ? set.v[4] : 0, u.Y3 ? set.v[5] : 0,
                                      u.X4 ? set.v[6] : 0, u.Y4 ? set.v[7] : 0, u.Rows ? set.v[8] : 0,
                                      u.Cols ? set.v[9] : 0};
            const TKsMetaFileRec rec = store.Record(0);
            const int32_t got[10] = {rec.X1, rec.Y1, rec.X2, rec.Y2, rec.X3, rec.Y3, rec.X4, rec.Y4, rec.Rows, rec.Cols};
            EXPECT_EQ(std::vector<int32_t>(got, got + 10), std::vector<int32_t>(want, want + 10));
            EXPECT_EQ(rec.Kind, k.kind);
            EXPECT_EQ(rec.Page, 2);
            EXPECT_EQ(rec.Alignment, u.alignment);
            EXPECT_EQ(rec.Text, u.text ? set.text : QString());
            EXPECT_EQ(rec.Font.Name, QStringLiteral("Arial"));
            EXPECT_EQ(rec.Font.Size, 12);
            EXPECT_EQ(rec.Font.Color, clBlue);
            EXPECT_EQ(rec.Font.Style, TFontStyles(fsBold));
            EXPECT_EQ(rec.BrushColor, clYellow);
            EXPECT_EQ(rec.BrushStyle, bsDiagCross);
            EXPECT_EQ(rec.PenStyle, psDashDot);
            EXPECT_EQ(rec.PenWidth, 7);
            EXPECT_EQ(rec.PenColor, clRed);
            EXPECT_EQ(rec.Picture != nullptr, k.kind == kKsPicture);
            if (rec.Picture) {
                EXPECT_EQ(rec.Picture->Width(), 3);
                EXPECT_EQ(rec.Picture->Height(), 2);
            }

            // Read in place: the same fields.
            const TKsStoredRecord in = store.Read(0);
            const int32_t read[10] = {in.X1, in.Y1, in.X2, in.Y2, in.X3, in.Y3, in.X4, in.Y4, in.Rows, in.Cols};
            EXPECT_EQ(std::vector<int32_t>(read, read + 10), std::vector<int32_t>(want, want + 10));
            EXPECT_EQ(*in.Text, rec.Text);
            EXPECT_EQ(*in.State, drawn);
            EXPECT_EQ(in.Page, 2);
            // The first page must stay empty, which shows that the record was listed on its own
            // page alone.
            EXPECT_EQ(Indices(1), std::vector<size_t>{});
            EXPECT_EQ(Indices(2), std::vector<size_t>{0});
        }
    }
}

TEST_F(CommandStore, AKindOfItsOwnKeepsKindPageAndStateOnly)
{
    const uint32_t state = store.InternState(State("Arial", 9, clGreen));
    // The value 200 is not among the kinds in the table. Its coordinates and text are dropped, but
    // it still takes an index, and the line after it must find its own coordinates.
    store.Append(Command(static_cast<TKsRecordKind>(200), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, QStringLiteral("t"), state));
    store.Append(Command(kKsLine, {11, 12, 13, 14, 0, 0, 0, 0, 0, 0}, QString(), state));
    const TKsMetaFileRec own = store.Record(0);
    EXPECT_EQ(own.Kind, static_cast<TKsRecordKind>(200));
    EXPECT_EQ(own.Page, 1);
    EXPECT_EQ(own.PenColor, clGreen);
    EXPECT_EQ(own.X1, 0);
    EXPECT_EQ(own.Text, QString());
    const TKsMetaFileRec line = store.Record(1);
    EXPECT_EQ(line.X1, 11);
    EXPECT_EQ(line.Y2, 14);
}

TEST_F(CommandStore, StatesDifferingInOneAttributeStayApart)
{
    struct Change {
        const char* name;
        // The entries are lambdas without captures, which convert to plain function pointers.
        void (*apply)(TKsDrawState&);
    };
    const Change changes[] = {
        {"font name", [](TKsDrawState& s) { s.Font.Name = QStringLiteral("Arial Black"); }},
        {"font size", [](TKsDrawState& s) { s.Font.Size = 11; }},
        {"font colour", [](TKsDrawState& s) { s.Font.Color = clRed; }},
        {"font style", [](TKsDrawState& s) { s.Font.Style = TFontStyles(fsItalic); }},
        {"font style added", [](TKsDrawState& s) { s.Font.Style |= fsUnderline; }},
        {"brush colour", [](TKsDrawState& s) { s.BrushColor = clLime; }},
        {"brush style", [](TKsDrawState& s) { s.BrushStyle = bsClear; }},
        {"pen style", [](TKsDrawState& s) { s.PenStyle = psDot; }},
        {"pen width", [](TKsDrawState& s) { s.PenWidth = 8; }},
        {"pen colour", [](TKsDrawState& s) { s.PenColor = clMaroon; }},
    };
    const TKsDrawState base = State("Arial", 10, clBlack);
    const uint32_t baseId = store.InternState(base);
    store.Append(Command(kKsRectangle, {1, 1, 2, 2, 0, 0, 0, 0, 0, 0}, QString(), baseId));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        TKsDrawState other = base;
        change.apply(other);
        // An id is equal exactly when the whole state is equal. A comparison that left out one
        // attribute would return baseId for the row that changes it.
        const uint32_t id = store.InternState(other);
        EXPECT_NE(id, baseId);
        store.Append(Command(kKsRectangle, {1, 1, 2, 2, 0, 0, 0, 0, 0, 0}, QString(), id));
        const TKsMetaFileRec rec = store.Record(store.Size() - 1);
        EXPECT_EQ(store.State(id), other);
        EXPECT_FALSE(store.State(id) == base);
        EXPECT_EQ(rec.Font.Name, other.Font.Name);
        EXPECT_EQ(rec.Font.Style, other.Font.Style);
        EXPECT_EQ(rec.PenColor, other.PenColor);
        EXPECT_EQ(rec.BrushStyle, other.BrushStyle);
        // The base state is found again after another one, not added twice.
        EXPECT_EQ(store.InternState(base), baseId);
        EXPECT_EQ(store.InternState(other), id);
    }
    // The ten changes and the base are stored once each, although both the base and the changed
    // state were interned again in every round.
    EXPECT_EQ(store.StateCount(), std::size(changes) + 1);
    // The first record kept the base state throughout.
    EXPECT_EQ(store.Record(0).PenColor, clBlack);
    EXPECT_EQ(store.Record(0).Font.Style, TFontStyles(fsBold));
}

// The three names are built separately, so equal addresses can come only from the store keeping
// one copy of a name.
TEST_F(CommandStore, StatesWithOneFontNameShareIt)
{
    const uint32_t a = store.InternState(State("Liberation Serif", 10, clBlack));
    const uint32_t b = store.InternState(State("Liberation Serif", 14, clRed));
    const uint32_t c = store.InternState(State("Liberation Sans", 10, clBlack));
    ASSERT_NE(a, b);
    EXPECT_EQ(store.State(a).Font.Name.constData(), store.State(b).Font.Name.constData());
    EXPECT_NE(store.State(a).Font.Name.constData(), store.State(c).Font.Name.constData());
    EXPECT_EQ(store.State(c).Font.Name, QStringLiteral("Liberation Sans"));
}

// The overload that takes a pen, a brush and a font must give the same id as the equivalent plain
// state, so records made either way share one entry.
TEST_F(CommandStore, CanvasStateIsTheStateOfItsPenBrushAndFont)
{
    TPen pen;
    TBrush brush;
    TFont font;
    pen.SetColor(clRed);
    pen.SetWidth(3);
    brush.SetStyle(bsCross);
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(12);
    const uint32_t first = store.InternState(pen, brush, font);
    TKsDrawState expected;
    expected.Font.Name = QStringLiteral("Arial");
    expected.Font.Size = 12;
    expected.Font.Color = font.Color();
    expected.Font.Style = font.Style();
    expected.BrushColor = brush.Color();
    expected.BrushStyle = bsCross;
    expected.PenStyle = pen.Style();
    expected.PenWidth = 3;
    expected.PenColor = clRed;
    EXPECT_EQ(store.State(first), expected);
    // The plain state built by hand finds the entry that the canvas objects created, so the two
    // overloads search one table.
    EXPECT_EQ(store.InternState(expected), first);

    // Each attribute the canvas changes gives another state; changing it back, the first.
    struct Change {
        const char* name;
        void (*apply)(TPen&, TBrush&, TFont&);
    };
    const Change changes[] = {
        {"font style", [](TPen&, TBrush&, TFont& f) { f.SetStyle(TFontStyles(fsStrikeOut)); }},
        {"font name", [](TPen&, TBrush&, TFont& f) { f.SetName(QStringLiteral("Arimo")); }},
        {"font colour", [](TPen&, TBrush&, TFont& f) { f.SetColor(clGreen); }},
        {"font size", [](TPen&, TBrush&, TFont& f) { f.SetSize(13); }},
        {"pen colour", [](TPen& p, TBrush&, TFont&) { p.SetColor(clBlue); }},
        {"pen width", [](TPen& p, TBrush&, TFont&) { p.SetWidth(4); }},
        {"pen style", [](TPen& p, TBrush&, TFont&) { p.SetStyle(psClear); }},
        {"brush colour", [](TPen&, TBrush& b, TFont&) { b.SetColor(clAqua); }},
        {"brush style", [](TPen&, TBrush& b, TFont&) { b.SetStyle(bsHorizontal); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        TPen p;
        TBrush b;
        TFont f;
        // Fresh objects with equal values still give the first id: the store goes by the
        // attributes, not by the identity of the pen, brush and font.
        p.Assign(&pen);
        b.Assign(&brush);
        f.Assign(&font);
        EXPECT_EQ(store.InternState(p, b, f), first);
        change.apply(p, b, f);
        EXPECT_NE(store.InternState(p, b, f), first);
        // The latest state given was the changed one, so this checks that returning to the old
        // attributes does not reuse the latest id.
        EXPECT_EQ(store.InternState(pen, brush, font), first);
    }
}

TEST_F(CommandStore, PicturesShareTheCallersPixels)
{
    const auto caller = Picture(200, 100);
    const uchar* pixels = PixelsOf(caller.get());
    ASSERT_NE(pixels, nullptr);
    const uint32_t state = store.InternState(TKsDrawState());
    for (int i = 0; i < 3; ++i) {
        TKsNewCommand c = Command(kKsPicture, {i, i, 10, 10, 0, 0, 0, 0, 0, 0}, QString(), state);
        // Command has put a small picture of its own here. It is replaced with a copy of the
        // caller's, which is a separate object over the same pixels.
        c.Picture = std::make_unique<TPicture>();
        c.Picture->Assign(caller.get());
        store.Append(std::move(c));
    }
    for (size_t i = 0; i < store.Size(); ++i) {
        const TKsStoredRecord in = store.Read(i);
        ASSERT_NE(in.Picture, nullptr);
        // The stored picture is a different object from the caller's, so the caller may let its
        // own go. A large picture placed three times still costs one set of pixels.
        EXPECT_NE(in.Picture, caller.get());
        EXPECT_EQ(PixelsOf(in.Picture), pixels);
        // A reference gives two views: StoredPicture points at the object inside the store, while
        // the arrow operator builds a full record with a picture of its own.
        const TKsCommandRef ref = store.Ref(i);
        EXPECT_EQ(ref.StoredPicture(), in.Picture);
        ASSERT_NE(ref->Picture, nullptr);
        EXPECT_NE(ref->Picture.get(), in.Picture);  // a copy of its own...
        EXPECT_EQ(PixelsOf(ref->Picture.get()), pixels);  // ...sharing the pixels
    }
}

TEST_F(CommandStore, PagesListTheirRecordsInRecordingOrder)
{
    store.AddPage();
    store.AddPage();
    const uint32_t s = store.InternState(TKsDrawState());
    // Page 1 gets records 0, 1, 3 and 8, page 2 gets 2, 6 and 7, and page 3 gets 4 and 5. X1
    // repeats the page number.
    const int32_t pages[] = {1, 1, 2, 1, 3, 3, 2, 2, 1};
    for (int32_t page : pages) {
        TKsNewCommand c = Command(kKsLine, {page, 0, 0, 0, 0, 0, 0, 0, 0, 0}, QString(), s);
        c.Page = page;
        store.Append(std::move(c));
    }
    EXPECT_EQ(Indices(1), (std::vector<size_t>{0, 1, 3, 8}));
    EXPECT_EQ(Indices(2), (std::vector<size_t>{2, 6, 7}));
    EXPECT_EQ(Indices(3), (std::vector<size_t>{4, 5}));
    EXPECT_EQ(store.PageCommands(1).size(), 4u);
    EXPECT_EQ(store.PageCommands(3).size(), 2u);
    // A page's list is kept as runs of consecutive indices: 2 forms one run, and 6 and 7 form
    // another.
    EXPECT_EQ(store.PageCommands(2).RunCount(), 2u);
    for (int32_t page = 1; page <= 3; ++page)
        for (size_t i : store.PageCommands(page)) EXPECT_EQ(store.Record(i).Page, page);
    // Valid page numbers go from 1 to PageCount, so 0 and 4 both throw.
    EXPECT_THROW(store.PageCommands(0), EListError);
    EXPECT_THROW(store.PageCommands(4), EListError);
    // The last page goes with its records at the end; not when another page's follow
    // one of its own.
    store.AddPage();
    for (int32_t page : {4, 4}) {
        TKsNewCommand c = Command(kKsLine, {page, 0, 0, 0, 0, 0, 0, 0, 0, 0}, QString(), s);
        c.Page = page;
        store.Append(std::move(c));
    }
    // Records 9 and 10 belong to page 4 and end the store, so they go with the page and the size
    // returns to 9.
    EXPECT_TRUE(store.RemoveLastPage());
    EXPECT_EQ(store.PageCount(), 3);
    EXPECT_EQ(store.Size(), 9u);
    EXPECT_EQ(Indices(1), (std::vector<size_t>{0, 1, 3, 8}));
    EXPECT_FALSE(store.RemoveLastPage());  // record 8 is page 1's, after page 3's
    EXPECT_EQ(store.PageCount(), 3);
    EXPECT_EQ(store.Size(), 9u);
    EXPECT_EQ(Indices(3), (std::vector<size_t>{4, 5}));
}

// A record's page, kind, alignment and place in its pool are kept in shared words: page
// numbers past one and two bytes, every alignment and a kind of the host's own each read
// back as recorded, and taking the records back leaves each page's own.
TEST_F(CommandStore, PageKindAndAlignmentReadBackOnPagesFarApart)
{
    // Just above 65535, so the last pages need a number of more than 16 bits. SetUp has already
    // made page 1, which is why the loop adds one page fewer.
    constexpr int32_t kPages = 70000;
    for (int32_t i = 1; i < kPages; ++i) store.AddPage();
    const uint32_t s = store.InternState(State("Arial", 10, clBlack));
    struct Case {
        int32_t page;
        TKsRecordKind kind;
        TAlignment alignment;
    };
    // The pages sit on both sides of the one-byte and two-byte limits. The text, the chord and the
    // host's own kind are given a left alignment, since that is what they read back.
    const Case cases[] = {
        {1, kKsTextBox, taRightJustify},      {255, kKsTextBox, taCenter},
        {256, static_cast<TKsRecordKind>(255), taLeftJustify}, {65535, kKsText, taLeftJustify},
        {65536, kKsTextBox, taLeftJustify},   {kPages, kKsTextBox, taCenter},
        {kPages - 1, kKsChord, taLeftJustify}, {257, kKsTextBox, taRightJustify},
    };
    for (const Case& c : cases) {
        TKsNewCommand command = Command(c.kind, {c.page, 2, 3, 4, 5, 6, 7, 8, 0, 0}, QStringLiteral("t"), s);
        command.Page = c.page;
        command.Alignment = c.alignment;
        store.Append(std::move(command));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const TKsStoredRecord in = store.Read(i);
        EXPECT_EQ(in.Page, cases[i].page);
        EXPECT_EQ(in.Kind, cases[i].kind);
        EXPECT_EQ(in.Alignment, cases[i].alignment);
        EXPECT_EQ(*in.State, State("Arial", 10, clBlack));
        // X1 was set to the page number. The host's own kind keeps no coordinates, so it reads 0.
        EXPECT_EQ(in.X1, cases[i].kind == static_cast<TKsRecordKind>(255) ? 0 : cases[i].page);
        EXPECT_EQ(Indices(cases[i].page), std::vector<size_t>{i});
        const TKsMetaFileRec rec = store.Record(i);
        EXPECT_EQ(rec.Page, cases[i].page);
        EXPECT_EQ(rec.Alignment, cases[i].alignment);
    }
    // Taking back goes by each record's page: the last page keeps its record while a
    // record of another page follows it, and goes with it after that.
    store.RemoveLast();
    EXPECT_FALSE(store.RemoveLastPage());
    store.RemoveLast();
    // Page 70000's record is now at the end and goes with its page. Three of the eight records are
    // gone, and the new last one, at index 4, is on page 65536.
    EXPECT_TRUE(store.RemoveLastPage());
    EXPECT_EQ(store.PageCount(), kPages - 1);
    EXPECT_EQ(store.Size(), std::size(cases) - 3);
    EXPECT_EQ(Indices(kPages - 1), std::vector<size_t>{});
    EXPECT_EQ(store.Read(std::size(cases) - 4).Page, 65536);
}

TEST_F(CommandStore, AFailedAppendChangesNothing)
{
    const uint32_t s = store.InternState(TKsDrawState());
    store.Append(Command(kKsLine, {1, 2, 3, 4, 0, 0, 0, 0, 0, 0}, QString(), s));
    struct Bad {
        const char* name;
        int32_t page;
        uint32_t state;
    };
    // The store has one page and one state, so page 2 and the id after s are each the first
    // invalid value.
    const Bad bad[] = {{"page 0", 0, s}, {"page past the last", 2, s}, {"unknown state", 1, s + 1}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        TKsNewCommand c = Command(kKsText, {5, 6, 0, 0, 0, 0, 0, 0, 0, 0}, QStringLiteral("kept"), b.state);
        c.Page = b.page;
        // std::move is a cast and empties nothing by itself. Append must check the page and the
        // state before it takes the contents, so the caller still has its command after the
        // exception.
        EXPECT_THROW(store.Append(std::move(c)), EListError);
        EXPECT_EQ(c.Text, QStringLiteral("kept"));  // not taken
        EXPECT_EQ(store.Size(), 1u);
        EXPECT_EQ(Indices(1), std::vector<size_t>{0});
    }
}

TEST_F(CommandStore, TakingRecordsBackFreesThemAndKeepsTheRestIntact)
{
    store.AddPage();
    const uint32_t s = store.InternState(TKsDrawState());
    // Enough records of each pool to cross several chunks, on alternating pages.
    const TKsRecordKind kinds[] = {kKsRectangle, kKsText, kKsTable, kKsArc, kKsTextBox, kKsPicture};
    const int n = 5000;
    auto append = [&](int i) {
        const TKsRecordKind kind = kinds[i % std::size(kinds)];
        // The values are derived from i, with Y1 negative, so a record read from a neighbour's
        // slot or from the wrong pool shows a wrong number.
        TKsNewCommand c = Command(kind, {i, -i, i + 1, i + 2, i + 3, i + 4, i + 5, i + 6, i + 7, i + 8},
                                  QString::number(i), s);
        // The page changes after every seven records: 0 to 6 go to page 1, 7 to 13 to page 2, and
        // so on. Seven does not divide evenly by six, so the kinds are spread over both pages.
        c.Page = 1 + (i / 7) % 2;
        store.Append(std::move(c));
    };
    for (int i = 0; i < n; ++i) append(i);
    // Compares the store with what append would have written for the first count records. A failed
    // ASSERT in here leaves the lambda, not the test.
    auto check = [&](int count) {
        ASSERT_EQ(store.Size(), size_t(count));
        for (int i = 0; i < count; ++i) {
            const TKsMetaFileRec rec = store.Record(size_t(i));
            ASSERT_EQ(rec.Kind, kinds[i % std::size(kinds)]) << i;
            ASSERT_EQ(rec.X1, i) << i;
            ASSERT_EQ(rec.Y1, -i) << i;
            ASSERT_EQ(rec.Page, 1 + (i / 7) % 2) << i;
            if (rec.Kind == kKsText || rec.Kind == kKsTextBox) {
                ASSERT_EQ(rec.Text, QString::number(i)) << i;
            }
            if (rec.Kind == kKsTable) {
                ASSERT_EQ(rec.Cols, i + 8) << i;
            }
            if (rec.Kind == kKsArc) {
                ASSERT_EQ(rec.Y4, i + 6) << i;
            }
        }
        // Together the two lists cover the records. With the loop below, which proves the right
        // page and rising indices, no record can be missing or listed twice.
        EXPECT_EQ(store.PageCommands(1).size() + store.PageCommands(2).size(), size_t(count));
        size_t previous = 0;
        bool first = true;
        for (int32_t page = 1; page <= 2; ++page) {
            // Indices rise within one page, so the comparison starts afresh for the second.
            first = true;
            for (size_t i : store.PageCommands(page)) {
                ASSERT_EQ(1 + (int(i) / 7) % 2, page);
                if (!first) {
                    ASSERT_GT(i, previous);
                }
                previous = i;
                first = false;
            }
        }
    };
    check(n);
    // Leaves 1000 records and then appends the same 4000 again, so freed places in the pools and
    // in the page lists are used a second time.
    for (int i = 0; i < 4000; ++i) store.RemoveLast();
    check(n - 4000);
    for (int i = n - 4000; i < n; ++i) append(i);
    check(n);

    // What the last record held is let go when it is taken back.
    QString text = QStringLiteral("held by the store");
    // A literal's characters are static data. Detaching gives this string a buffer of its own
    // whose sharing can be observed.
    text.detach();
    store.Append(Command(kKsText, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, text, s));
    // The command was a temporary and is gone by now, so the other holder of the buffer is the
    // store. Once the record is taken back, this string is the sole owner again.
    EXPECT_FALSE(text.isDetached());
    store.RemoveLast();
    EXPECT_TRUE(text.isDetached());
    store.Append(Command(kKsPicture, {1, 1, 2, 2, 0, 0, 0, 0, 0, 0}, QString(), s));
    // QPointer turns null when the object it watches is destroyed, so it can tell after RemoveLast
    // whether the picture was deleted or merely unlisted.
    QPointer<const TPicture> picture = store.Read(store.Size() - 1).Picture;
    ASSERT_TRUE(picture);
    store.RemoveLast();
    EXPECT_TRUE(picture.isNull());
    check(n);
}

// The text buffer and the watched picture show that clearing releases what the records held and
// does not just reset the counts.
TEST_F(CommandStore, ClearFreesEverythingAndTheStoreStartsAgain)
{
    QString text = QStringLiteral("a text");
    text.detach();
    const uint32_t s = store.InternState(State("Arial", 10, clRed));
    store.Append(Command(kKsText, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, text, s));
    store.Append(Command(kKsPicture, {1, 1, 2, 2, 0, 0, 0, 0, 0, 0}, QString(), s));
    QPointer<const TPicture> picture = store.Read(1).Picture;
    ASSERT_TRUE(picture);

    store.Clear();
    EXPECT_TRUE(picture.isNull());
    EXPECT_TRUE(text.isDetached());
    EXPECT_EQ(store.Size(), 0u);
    // Clearing removes the pages as well, so a page has to be added before the next Append.
    EXPECT_EQ(store.PageCount(), 0);
    EXPECT_EQ(store.StateCount(), 0u);
    EXPECT_THROW(store.PageCommands(1), EListError);

    store.AddPage();
    const uint32_t again = store.InternState(State("Arial", 10, clBlue));
    // State ids start again from 0, so one kept from before Clear may now name a different state:
    // 0 was red and is blue here.
    EXPECT_EQ(again, 0u);
    store.Append(Command(kKsLine, {4, 3, 2, 1, 0, 0, 0, 0, 0, 0}, QString(), again));
    EXPECT_EQ(store.Record(0).X1, 4);
    EXPECT_EQ(store.Record(0).PenColor, clBlue);
    EXPECT_EQ(Indices(1), std::vector<size_t>{0});
}

TEST_F(CommandStore, SwapExchangesWholeStores)
{
    const uint32_t s = store.InternState(State("Arial", 10, clRed));
    store.Append(Command(kKsLine, {1, 2, 3, 4, 0, 0, 0, 0, 0, 0}, QString(), s));
    TKsCommandStore other;
    other.AddPage();
    other.AddPage();
    store.Swap(other);
    // The store now has the other's two empty pages and no states, while the record and the state
    // it refers to moved together. A state left behind would make the record's id point at
    // nothing.
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_EQ(store.PageCount(), 2);
    EXPECT_EQ(store.StateCount(), 0u);
    ASSERT_EQ(other.Size(), 1u);
    EXPECT_EQ(other.Record(0).X2, 3);
    EXPECT_EQ(other.Record(0).PenColor, clRed);
    // The state last given belongs to the other store now: no stale shortcut here.
    const uint32_t mine = store.InternState(State("Arial", 10, clRed));
    EXPECT_EQ(mine, 0u);
    // The id 0 alone would prove little, since the state had that id before the swap too. A count
    // of 1 shows that it was really added to this table.
    EXPECT_EQ(store.StateCount(), 1u);
}

TEST_F(CommandStore, TheListViewIndexesSizesAndIterates)
{
    const uint32_t s = store.InternState(TKsDrawState());
    for (int i = 0; i < 5; ++i) store.Append(Command(kKsLine, {i, 0, 0, 0, 0, 0, 0, 0, 0, 0}, QString(), s));
    // The view refers to the store and does not copy its records, so the store has to outlive it.
    const TKsCommandList list(store);
    EXPECT_EQ(list.size(), 5u);
    EXPECT_FALSE(list.empty());
    EXPECT_EQ(list[3]->X1, 3);
    EXPECT_EQ(list.front()->X1, 0);
    EXPECT_EQ(list.back()->X1, 4);
    // The reference from list[2] is a temporary that ends with this line. The record is still
    // readable afterwards because the view holds it.
    const TKsMetaFileRec& kept = *list[2];  // the materialised record lives on here
    EXPECT_EQ(kept.X1, 2);
    int expected = 0;
    for (const auto& rec : list) EXPECT_EQ(rec->X1, expected++);
    EXPECT_EQ(expected, 5);
    // The indices end at 4, and one past the last throws instead of reading on.
    EXPECT_THROW(list[5], EListError);
    // The temporary store lives until the end of this full expression, which is long enough for
    // the view made on it.
    EXPECT_TRUE(TKsCommandList(TKsCommandStore()).empty());
}

TEST_F(CommandStore, TheListViewKeepsEachRecordItListedUntilTheRecordsChange)
{
    const uint32_t s = store.InternState(State("Arial", 10, clRed));
    for (int i = 0; i < 300; ++i) store.Append(Command(kKsText, {i, 0, 0, 0, 0, 0, 0, 0, 0, 0}, QString::number(i), s));
    const TKsCommandList list(store);
    // Taking the address of the built record lets the test tell a kept record from one built again
    // with equal contents.
    const TKsMetaFileRec* last = list.back().operator->();
    const TKsMetaFileRec* first = list.front().operator->();
    // Listing 300 records must not move those already built: the addresses of the first and last
    // are compared again afterwards, and their contents are read through the old pointers.
    for (const auto& rec : list) EXPECT_EQ(rec->Text, QString::number(rec->X1));
    EXPECT_EQ(list.back().operator->(), last);
    EXPECT_EQ(list.front().operator->(), first);
    EXPECT_EQ(last->Text, QStringLiteral("299"));
    EXPECT_EQ(first->Font.Name, QStringLiteral("Arial"));
    // A record listed before it was taken back is not the one appended in its place.
    store.RemoveLast();
    // The new line gets index 299 again, the index of the text just taken back. A view that went
    // by the index alone would return the old text, and the pointers taken above are no longer
    // used from here on.
    store.Append(Command(kKsLine, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, QString(), s));
    EXPECT_EQ(list.back()->Kind, kKsLine);
    EXPECT_EQ(list.back()->X1, -1);
    EXPECT_TRUE(list.back()->Text.isEmpty());
    EXPECT_EQ(list[0]->Text, QStringLiteral("0"));
    // The listed records go with the store's records when stores are swapped.
    TKsCommandStore other;
    other.AddPage();
    other.Append(Command(kKsRectangle, {77, 0, 0, 0, 0, 0, 0, 0, 0, 0}, QString(), other.InternState(TKsDrawState())));
    store.Swap(other);
    // The view stays with the store object it was made on, so after the swap it lists the single
    // rectangle. A new view on the other store finds the earlier text at index 0.
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->X1, 77);
    EXPECT_EQ(list[0]->Kind, kKsRectangle);
    EXPECT_EQ(TKsCommandList(other)[0]->Text, QStringLiteral("0"));
    store.Clear();
    // The rectangle listed a moment ago is gone with the store's records, so front throws as it
    // would for a store that has had none.
    EXPECT_THROW((void)list.front(), EListError);
}

}  // namespace
