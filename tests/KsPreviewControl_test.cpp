// TKsPreview as a control: the state after construction, its published properties
// and their streaming, and setters that must do nothing for an unchanged value.
#include "KsMargins.h"
#include "KsPreview.h"

#include "controls/Forms.h"
#include "PreviewDefaults.h"
#include "streaming/Streaming.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMetaClassInfo>
#include <QMetaObject>

#include <functional>
#include <memory>

using namespace KsPlatform;

namespace {

// Holds a fresh preview for each test, with zooms_ counting its OnZoom events. A layout pass fires
// one, so the tests read the counter as the number of passes.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview_ = std::make_unique<TKsPreview>();
        // Hooked up after the constructor has run, so zooms_ starts from the finished object.
        preview_->OnZoom = [this](QObject*) { ++zooms_; };
    }
    void TearDown() override { preview_.reset(); }

    void ShowPreview()
    {
        preview_->SetBounds(0, 0, 600, 500);
        preview_->show();
        ProcessEvents();
    }

    // Declared ahead of preview_, so the recording printer is in place before SetUp builds the
    // preview and outlives it.
    RecordingPrinterScope scope_;
    std::unique_ptr<TKsPreview> preview_;
    int zooms_ = 0;
};

TEST_F(ControlTest, StartsWithEveryPropertyAtItsDefault)
{
    TKsPreview& p = *preview_;
    ExpectConstructedDefaults(p);
    EXPECT_EQ(p.PageCount(), 1);
    EXPECT_EQ(p.CurrentPage(), 1);
    EXPECT_TRUE(p.Commands().empty());
    EXPECT_FALSE(p.Creating());
    EXPECT_TRUE(p.VertScrollBar()->Tracking());
    EXPECT_TRUE(p.HorzScrollBar()->Tracking());
    EXPECT_EQ(p.Width(), 242);
    EXPECT_EQ(p.Height(), 325);
}

// Every default the preview and its margins declare agrees with the constructed
// value: a fresh preview writes none of those properties.
TEST_F(ControlTest, DeclaredDefaultsMatchTheConstructedState)
{
    const QString text = WriteComponent(preview_.get(), QStringLiteral("P"));
    // Looks through the class infos the class itself declares, not the inherited ones, for keys of
    // the form default:Name. mid(8) drops the eight characters of the prefix, and the name must
    // have no line in the written text. Nested properties carry their owner's name, as in
    // Margins.ShowMargins.
    auto checkDefaults = [&](const QMetaObject* mo, const QString& prefix) {
        int checked = 0;
        for (int i = mo->classInfoOffset(); i < mo->classInfoCount(); ++i) {
            const QString key = QString::fromLatin1(mo->classInfo(i).name());
            if (!key.startsWith(QLatin1String("default:"))) continue;
            const QString name = prefix + key.mid(8);
            EXPECT_FALSE(text.contains(QStringLiteral("  %1 = ").arg(name))) << name.toStdString() << "\n"
                                                                               << text.toStdString();
            ++checked;
        }
        return checked;
    };
    // The counts keep the loop from passing by finding no declared defaults.
    EXPECT_GE(checkDefaults(&TKsPreview::staticMetaObject, QString()), 13);
    EXPECT_EQ(checkDefaults(&TKsMargin::staticMetaObject, QStringLiteral("Margins.")), 2);
    EXPECT_FALSE(text.contains(QLatin1String("About")));  // never stored
}

TEST_F(ControlTest, KeepsTheConstructionBoundsUntilTheFirstLayoutPass)
{
    TKsPreview& p = *preview_;
    EXPECT_EQ(zooms_, 0);
    EXPECT_EQ(p.PagePanel()->Left(), 0);
    EXPECT_EQ(p.PagePanel()->Top(), 0);
    // The page box plus the gutter on both sides: 210 + 2 x 20 = 250 across and 298 + 2 x 20 = 338
    // down.
    EXPECT_EQ(p.PagePanel()->Width(), 250);
    EXPECT_EQ(p.PagePanel()->Height(), 338);
    EXPECT_EQ(p.PagePanel()->BorderWidth(), 20);
    EXPECT_TRUE(p.PagePanel()->ParentColor());
    EXPECT_EQ(p.PagePaintBox()->Width(), 210);
    EXPECT_EQ(p.PagePaintBox()->Height(), 298);
    EXPECT_EQ(p.PagePaintBox()->x(), 20);
    EXPECT_EQ(p.PagePaintBox()->y(), 20);
    EXPECT_EQ(p.PagePaintBox()->parentWidget(), p.PagePanel());

    ShowPreview();  // the first pass, on the first show: the page's own size
    EXPECT_EQ(zooms_, 1);
    // A4 at the default 25 %: 4960 x 25 % = 1240 printer pixels, 198 on screen, plus the shadow of
    // 3 makes the 201 of the paint box; two gutters of 20 make 241.
    EXPECT_EQ(p.PagePanel()->Width(), 241);
    EXPECT_EQ(p.PagePaintBox()->Width(), 201);
}

// ---- streaming ------------------------------------------------------------------------------

TEST_F(ControlTest, MinZoomIsClampedAgainstTheDefaultMaxZoomWhileLoading)
{
    // The order of the two lines matters: MinZoom is read while MaxZoom still has its default of
    // 800, so 900 is cut to 800 and the 1000 that follows does not raise it again.
    const QString text = QStringLiteral("object P: TKsPreview\n  MinZoom = 900\n  MaxZoom = 1000\nend");
    std::unique_ptr<QObject> created(CreateComponentFromText(text, nullptr));
    auto* loaded = qobject_cast<TKsPreview*>(created.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->MinZoom(), 800);
    EXPECT_EQ(loaded->MaxZoom(), 1000);
    // Loaded's layout pass clamps the default zoom of 25 to the new MinZoom:
    // 4960 x 8 = 39680 printer pixels, 6349 on screen.
    EXPECT_EQ(loaded->Zoom(), 800);
    // The 43 is the shadow of 3 and two gutters of 20.
    EXPECT_EQ(loaded->PagePanel()->Width(), 6349 + 43);
}

TEST_F(ControlTest, LoadedRunsOneLayoutPass)
{
    ReadComponent(QStringLiteral("object P: TKsPreview\n  ZoomIncrement = 5\nend"), preview_.get());
    EXPECT_EQ(preview_->ZoomIncrement(), 5);
    // ZoomIncrement needs no layout, so the single pass is the one at the end of loading.
    EXPECT_EQ(zooms_, 1);
    EXPECT_EQ(preview_->PagePanel()->Width(), 241);
}

TEST_F(ControlTest, StoredLayoutPropertiesEachRunAPassAsTheyAreRead)
{
    ReadComponent(QStringLiteral("object P: TKsPreview\n  GutterWidth = 30\n  ShadowWidth = 0\n  Zoom = 50\nend"),
                  preview_.get());
    EXPECT_EQ(zooms_, 4);  // GutterWidth, ShadowWidth, Zoom, then Loaded
    EXPECT_EQ(preview_->Zoom(), 50);
    // At 50 % the page is 2480 printer pixels, 397 on screen; no shadow is added, and the gutters
    // take 2 x 30.
    EXPECT_EQ(preview_->PagePanel()->Width(), 397 + 60);
    EXPECT_EQ(preview_->PagePaintBox()->x(), 30);
}

TEST_F(ControlTest, WritesOnlyChangedPropertiesAndReadsThemBack)
{
    TKsPreview& p = *preview_;
    p.SetGutterWidth(30);
    p.SetOrientation(ksLandscape);
    p.SetShadowColor(clRed);
    p.SetZoom(50);
    p.SetPagesPerSheet(ksFourPages);
    p.Margins()->SetShowMargins(false);
    p.SetAbout(QStringLiteral("not stored"));
    const QString text = WriteComponent(&p, QStringLiteral("P"));

    // Lines are matched with indent and line end, so a longer number or name does not pass. A
    // colour is written as its number, red being 255 with red in the lowest byte.
    for (const char* line : {"  GutterWidth = 30\n", "  Orientation = ksLandscape\n", "  ShadowColor = 255\n",
                             "  Zoom = 50\n", "  PagesPerSheet = ksFourPages\n", "  Margins.ShowMargins = false\n"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
    for (const char* name : {"MinZoom", "MaxZoom", "ShadowWidth", "ShowShadow", "ZoomIncrement", "MarginColor",
                             "ReversePrintOrder", "PrintProgressBox", "AllowMouseZoom", "About"})
        EXPECT_FALSE(text.contains(QLatin1String(name))) << name << "\n" << text.toStdString();
    // Published order: the gutter before the margins before the orientation before the zoom.
    EXPECT_LT(text.indexOf(QLatin1String("GutterWidth")), text.indexOf(QLatin1String("Margins.")));
    EXPECT_LT(text.indexOf(QLatin1String("Margins.")), text.indexOf(QLatin1String("Orientation")));
    // The two spaces keep this from matching inside MinZoom or MaxZoom.
    EXPECT_LT(text.indexOf(QLatin1String("Orientation")), text.indexOf(QLatin1String("  Zoom")));

    // The printer is shared and turns with the preview, so it is put back to portrait first; the
    // landscape found below then comes from loading the text.
    p.SetOrientation(ksPortrait);
    std::unique_ptr<QObject> created(CreateComponentFromText(text, nullptr));
    auto* loaded = qobject_cast<TKsPreview*>(created.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GutterWidth(), 30);
    EXPECT_EQ(loaded->Orientation(), ksLandscape);
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    EXPECT_EQ(loaded->ShadowColor(), clRed);
    EXPECT_EQ(loaded->Zoom(), 50);
    EXPECT_EQ(loaded->PagesPerSheet(), ksFourPages);
    EXPECT_FALSE(loaded->Margins()->ShowMargins());
    EXPECT_EQ(loaded->Margins()->MarginColor(), clSilver);
    // Landscape at 50 %: 7016 x 50 % = 3508 -> 561 on screen.
    EXPECT_EQ(loaded->PagePaintBox()->Width(), 561 + 3);
    EXPECT_EQ(loaded->Pages()[0]->Width(), 7016);
}

// ---- setters and repainting -------------------------------------------------------------

struct SetterCase {
    // Also the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<void(TKsPreview&)> same;   // the value it already has
    std::function<void(TKsPreview&)> other;  // a different value
    bool repaints;                           // a different value repaints the page
    bool laysOut;                            // a different value runs a layout pass
};

// The first function of a row sets the constructed default, since the test starts from a fresh
// preview; a changed default needs its row changed too. Widths change the layout, colours and
// visibility only the picture, and the remaining settings neither.
const SetterCase kSetterCases[] = {
    {"ShadowColor", [](TKsPreview& p) { p.SetShadowColor(clBlack); }, [](TKsPreview& p) { p.SetShadowColor(clRed); },
     true, false},
    {"ShowShadow", [](TKsPreview& p) { p.SetShowShadow(true); }, [](TKsPreview& p) { p.SetShowShadow(false); }, true,
     false},
    {"GutterWidth", [](TKsPreview& p) { p.SetGutterWidth(20); }, [](TKsPreview& p) { p.SetGutterWidth(25); }, true,
     true},
    {"ShadowWidth", [](TKsPreview& p) { p.SetShadowWidth(3); }, [](TKsPreview& p) { p.SetShadowWidth(6); }, true,
     true},
    {"MarginColor", [](TKsPreview& p) { p.Margins()->SetMarginColor(clSilver); },
     [](TKsPreview& p) { p.Margins()->SetMarginColor(clBlue); }, true, false},
    {"ShowMargins", [](TKsPreview& p) { p.Margins()->SetShowMargins(true); },
     [](TKsPreview& p) { p.Margins()->SetShowMargins(false); }, true, false},
    {"PagesPerSheet", [](TKsPreview& p) { p.SetPagesPerSheet(ksOnePage); },
     [](TKsPreview& p) { p.SetPagesPerSheet(ksTwoPages); }, false, false},
    {"ReversePrintOrder", [](TKsPreview& p) { p.SetReversePrintOrder(false); },
     [](TKsPreview& p) { p.SetReversePrintOrder(true); }, false, false},
    {"PrintProgressBox", [](TKsPreview& p) { p.SetPrintProgressBox(true); },
     [](TKsPreview& p) { p.SetPrintProgressBox(false); }, false, false},
    {"ZoomIncrement", [](TKsPreview& p) { p.SetZoomIncrement(10); }, [](TKsPreview& p) { p.SetZoomIncrement(20); },
     false, false},
    {"AllowMouseZoom", [](TKsPreview& p) { p.SetAllowMouseZoom(true); },
     [](TKsPreview& p) { p.SetAllowMouseZoom(false); }, false, false},
    {"About", [](TKsPreview& p) { p.SetAbout(QString()); }, [](TKsPreview& p) { p.SetAbout(QStringLiteral("x")); },
     false, false},
};

// The fixture's SetUp and TearDown run for each row, so no setting carries over from one row to
// the next.
class Setter : public ControlTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(Setter, AnUnchangedValueDoesNothingAndAChangedOneOnlyWhatItShould)
{
    const SetterCase& c = GetParam();
    TKsPreview& p = *preview_;
    ShowPreview();
    p.SetZoom(25);
    ProcessEvents();
    // Showing the preview and setting the zoom may have run passes of their own; counting starts
    // after them.
    zooms_ = 0;
    const int painted = p.PagePaintBox()->PaintCount();
    ProcessEvents();
    // A preview that went on repainting by itself would make the comparisons below meaningless, so
    // the test stops here.
    ASSERT_EQ(p.PagePaintBox()->PaintCount(), painted) << "the preview does not settle";
    const int panelWidth = p.PagePanel()->Width();

    c.same(p);
    ProcessEvents();
    EXPECT_EQ(p.PagePaintBox()->PaintCount(), painted);
    EXPECT_EQ(zooms_, 0);
    EXPECT_EQ(p.PagePanel()->Width(), panelWidth);

    c.other(p);
    ProcessEvents();
    // Tells only whether a repaint came, since one change may paint more than once; the layout
    // passes are counted exactly.
    EXPECT_EQ(p.PagePaintBox()->PaintCount() > painted, c.repaints);
    EXPECT_EQ(zooms_, c.laysOut ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Setter, ::testing::ValuesIn(kSetterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlTest, AssignedMarginsLendTheirSettingsToTheOwnedObject)
{
    TKsPreview other;
    other.Margins()->SetMarginColor(clGreen);
    other.Margins()->SetShowMargins(false);
    // Kept to show that SetMargins copies the settings and leaves the preview's own margin object,
    // and its link to the preview, in place.
    TKsMargin* own = preview_->Margins();
    preview_->SetMargins(other.Margins());
    EXPECT_EQ(preview_->Margins(), own);
    EXPECT_EQ(own->MarginColor(), clGreen);
    EXPECT_FALSE(own->ShowMargins());
    EXPECT_EQ(own->Preview(), preview_.get());
}

}  // namespace
