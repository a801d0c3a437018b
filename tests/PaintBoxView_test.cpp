// A paint box larger than the view it sits in: it backs only what the view leaves to
// be seen, and what the window shows after any scroll is, pixel for pixel, the same
// region of a paint of the whole box. A picture played under a clip skips exactly the
// records that cannot reach it.

#include "controls/PaintBox.h"
#include "graphics/Canvas.h"
#include "graphics/Metafile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace KsPlatform;

namespace {

// A page with what could spill past a clip: text starting left of where it shows,
// wide pens beside their boxes, hatches, dots, curves, wrapped and unclipped text.
std::shared_ptr<TMetafile> BusyPicture()
{
    auto picture = std::make_shared<TMetafile>();
    picture->SetWidth(300);
    picture->SetHeight(400);
    {
        // The inner block ends the canvas's life before the picture is handed out, so no canvas is
        // still recording into it when it is played.
        TMetafileCanvas c(picture.get());
        c.Font()->SetName(QStringLiteral("Arial"));
        c.Font()->SetHeight(-11);
        // Rows 0, 3, 6, 9 and 12 start at x = -40, so their first letters fall outside the page
        // and a view at the left edge begins in the middle of the text. The last row starts at y =
        // 173.
        for (int row = 0; row < 14; ++row)
            c.TextOut(row % 3 == 0 ? -40 : 6, 4 + row * 13, QStringLiteral("Row %1 of text, Wg|y and more words").arg(row));
        c.Font()->SetName(QStringLiteral("Times New Roman"));
        c.Font()->SetHeight(-26);
        c.Font()->SetStyle(TFontStyles(fsBold) | fsItalic);
        c.TextOut(150, 190, QStringLiteral("Italic Wf"));
        c.Pen()->SetWidth(7);
        c.Pen()->SetColor(clNavy);
        c.Brush()->SetStyle(bsClear);
        c.Rectangle(20, 200, 90, 260);
        c.Pen()->SetWidth(1);
        c.Pen()->SetStyle(psDot);
        c.Rectangle(100, 210, 280, 300);
        c.Pen()->SetStyle(psSolid);
        c.Brush()->SetColor(clGreen);
        c.Brush()->SetStyle(bsDiagCross);
        c.Rectangle(30, 280, 130, 350);
        c.Brush()->SetColor(clYellow);
        c.Ellipse(140, 240, 290, 330);
        c.Pie(160, 330, 260, 395, 260, 360, 160, 360);
        c.Pen()->SetColor(clRed);
        c.Pen()->SetWidth(3);
        // These two long slanted lines cross most of the page, so a newly painted strip has to
        // continue a wide slope and a dash pattern exactly where the kept pixels stop.
        c.MoveTo(0, 399);
        c.LineTo(299, 170);
        c.Pen()->SetWidth(1);
        c.Pen()->SetStyle(psDash);
        c.MoveTo(5, 190);
        c.LineTo(295, 390);
        c.Pen()->SetStyle(psSolid);
        c.Font()->SetStyle(TFontStyles());
        c.Font()->SetHeight(-12);
        TRect wrapped{150, 20, 290, 90};
        c.DrawText(QStringLiteral("Words that wrap inside a box of their own, cut at its edge"), wrapped, DT_WORDBREAK);
        TRect unclipped{200, 100, 210, 112};
        c.DrawText(QStringLiteral("unclipped text past its box"), unclipped, DT_NOCLIP | DT_SINGLELINE);
    }
    return picture;
}

constexpr int kBoxWidth = 600;
constexpr int kBoxHeight = 800;

// Runs from OnPaint for the reference box and for the scrolled one, always in whole-box
// coordinates; it knows nothing of the view. It sets only colours, so pen mode, width and style
// are whatever the canvas already holds.
void PaintPage(TPaintBox* box, const TMetafile* picture)
{
    TCanvas* c = box->Canvas();
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clWhite);
    c->Rectangle(0, 0, kBoxWidth - 4, kBoxHeight - 4);
    // The 300 x 400 picture lands on 596 x 796, a scale of about 1.987 by 1.99. Because it is not
    // whole, any rounding that depended on the scroll offset would show up as shifted pixels. The
    // last 4 columns and rows stay outside the page.
    c->StretchDraw(TRect{0, 0, kBoxWidth - 4, kBoxHeight - 4}, picture);
}

// QImage counts images of different formats as unequal, so everything compared here is first
// brought to one format.
QImage Rgb32(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

class PaintBoxView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both boxes play this one picture, so a difference between their pixels can only come
        // from how they paint it.
        picture_ = BusyPicture();
        // The whole box painted at once: a box that is not shown backs all of itself.
        TPaintBox whole;
        whole.resize(kBoxWidth, kBoxHeight);
        whole.OnPaint = [&](QObject*) { PaintPage(&whole, picture_.get()); };
        whole.PaintNow();
        reference_ = Rgb32(whole.BackingImage());
        // The tests cut regions out of the reference by box coordinates, so one image pixel has to
        // be one box unit. A failed assertion here also keeps the test body from running.
        ASSERT_EQ(reference_.size(), QSize(kBoxWidth, kBoxHeight));

        view_.resize(kView);
        // The view is the parent and deletes the box; box_ is only a borrowed pointer.
        box_ = new TPaintBox(&view_);
        box_->resize(kBoxWidth, kBoxHeight);
        box_->OnPaint = [this](QObject*) { PaintPage(box_, picture_.get()); };
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
        ProcessEvents();
    }

    // What the window shows (the offscreen platform grabs the flushed pixels).
    QImage OnScreen() const { return Rgb32(view_.screen()->grabWindow(view_.winId()).toImage()).copy(QRect({0, 0}, kView)); }

    // Moves the box by the negated offset: (7, 13) puts it at (-7, -13), so box pixel (7, 13) sits
    // in the view's corner. Events are processed before returning, so that a grab made next sees
    // the repaint.
    void ScrollTo(QPoint offset)
    {
        box_->move(-offset);
        ProcessEvents();
    }

    // With a 600 x 800 box, offsets may go up to (450, 680); beyond that the view would reach past
    // the box and the expected region would no longer lie inside the reference.
    static constexpr QSize kView{150, 120};
    std::shared_ptr<TMetafile> picture_;
    QImage reference_;
    // Declared after the picture and therefore destroyed before it: the box, a child of this view,
    // goes while the picture its handler uses is still alive.
    QWidget view_;
    TPaintBox* box_ = nullptr;
};

TEST_F(PaintBoxView, EveryScrollShowsTheSameRegionOfTheWholePaintAndBacksOnlyTheView)
{
    // Small steps keep most of the backing (the rest is painted under a clip); jumps
    // paint it all again.
    const QPoint offsets[] = {{0, 0},     {7, 0},     {7, 13},    {40, 55},  {41, 54},   {300, 400},
                              {450, 680}, {449, 679}, {170, 330}, {0, 250},  {3, 253},   {0, 0}};
    // Going from (0, 0) to (7, 0) leaves 143 of 150 columns in common, while (41, 54) to (300,
    // 400) leaves nothing. (40, 55) to (41, 54) uncovers a column on the right and a row on top in
    // one step. (450, 680) is the far corner, with the unpainted margin in sight.
    for (const QPoint offset : offsets) {
        SCOPED_TRACE(QStringLiteral("offset %1, %2").arg(offset.x()).arg(offset.y()).toStdString());
        ScrollTo(offset);
        const QRect seen(offset, kView);
        EXPECT_EQ(box_->BackedRect(), seen);
        EXPECT_EQ(box_->Backing().size(), kView);
        const QImage shown = OnScreen();
        const QImage expected = reference_.copy(seen);
        // The loop goes on after a mismatch, so each pair of images carries its offset in the
        // name.
        if (shown != expected) {
            shown.save(ArtifactPath(QStringLiteral("paintbox_view_shown_%1_%2.png").arg(offset.x()).arg(offset.y())));
            expected.save(ArtifactPath(QStringLiteral("paintbox_view_expected_%1_%2.png").arg(offset.x()).arg(offset.y())));
        }
        EXPECT_EQ(shown, expected);
        // The box's own picture of itself agrees where it is seen.
        EXPECT_EQ(Rgb32(box_->BackingImage()).copy(seen), expected);
    }
}

TEST_F(PaintBoxView, AnInvertingBandOnAScrolledBoxShowsAtOnceAndDrawnAgainRestoresThePage)
{
    const QPoint offset(200, 300);
    ScrollTo(offset);
    const QImage page = OnScreen();
    ASSERT_EQ(page, reference_.copy(QRect(offset, kView)));
    // Taken after the scroll has settled, so any later increase means that drawing the band caused
    // a repaint.
    const int paints = box_->PaintCount();

    // A band from inside the view to beyond its corner, in box coordinates.
    auto band = [&] {
        TCanvas* c = box_->Canvas();
        c->Brush()->SetStyle(bsClear);
        c->Pen()->SetStyle(psSolid);
        // This mode inverts what is already there, whatever the pen colour, which is why a second
        // identical pass brings the page back. The clear brush keeps the inside of the band
        // untouched.
        c->Pen()->SetMode(pmNot);
        c->Rectangle(230, 340, 500, 600);
        // PaintPage sets no pen mode, so leaving the inverting one behind would spoil the next
        // paint.
        c->Pen()->SetMode(pmCopy);
    };
    band();
    const QImage banded = OnScreen();
    int inverted = 0;
    for (int y = 0; y < kView.height(); ++y)
        for (int x = 0; x < kView.width(); ++x) {
            const QPoint at = QPoint(x, y) + offset;
            // The view shows box columns 200 to 349 and rows 300 to 419, so only the band's left
            // and top edges are visible, meeting at window pixel (30, 40). The other two lie
            // beyond it.
            const bool outline = (at.x() == 230 && at.y() >= 340) || (at.y() == 340 && at.x() >= 230);
            // The inversion also flips the alpha byte, so both sides are masked down to the
            // colour.
            const QRgb expected = outline ? (~page.pixel(x, y) & 0xFFFFFF) : (page.pixel(x, y) & 0xFFFFFF);
            EXPECT_EQ(banded.pixel(x, y) & 0xFFFFFF, expected) << x << "," << y;
            inverted += outline;
        }
    // 120 pixels of the top edge plus 80 of the left, less the shared corner, make 199. The count
    // guards against an outline test that matches nothing.
    EXPECT_EQ(inverted, (150 - 30) + (120 - 40) - 1);
    band();
    EXPECT_EQ(OnScreen(), page);
    EXPECT_EQ(box_->PaintCount(), paints);
}

// ---- Records skipped under a clip -------------------------------------------------------------

// A surface that lists what reaches it, with a visible area when bounded.
class ListingSurface : public TCanvasSurface {
public:
    bool bounded = false;
    TRect area;
    std::vector<std::string> calls;

    void Rectangle(const TRect&, const TPenData&, const TBrushData&) override { calls.push_back("rectangle"); }
    void Ellipse(const TRect&, const TPenData&, const TBrushData&) override { calls.push_back("ellipse"); }
    void Line(TPoint, TPoint, const TPenData&) override { calls.push_back("line"); }
    void ArcShape(TArcKind, const TRect&, TPoint, TPoint, const TPenData&, const TBrushData&) override
    {
        calls.push_back("arc");
    }
    void Text(TPoint, const QString&, const TFontData&, const TBrushData&) override { calls.push_back("text"); }
    int32_t FormattedText(const QString&, TRect&, unsigned, const TFontData&, const TBrushData&) override
    {
        calls.push_back("formatted");
        return 0;
    }
    void TextLines(const TTextLines&, const TFontData&, const TBrushData&) override { calls.push_back("lines"); }
    void StretchImage(const TRect&, const QImage&) override { calls.push_back("image"); }
    void PlayMetafile(const TRect& dest, const TMetafile& metafile) override
    {
        calls.push_back("picture");
        // The base class plays the nested picture back into this surface, so its records are
        // listed after the placement itself.
        TCanvasSurface::PlayMetafile(dest, metafile);
    }
    bool VisibleBounds(TRect& out) const override
    {
        // The area is filled in only when there is a bound; otherwise the caller's rectangle stays
        // as it was.
        if (bounded) out = area;
        return bounded;
    }
};

struct ReachCase {
    const char* name;
    // Must leave exactly one record, which the test asserts; pen and font settings and MoveTo do
    // not count as records.
    std::function<void(TCanvas&)> draw;  // on a 1000 x 1000 frame
    // A 2000 x 2000 target doubles everything: a box at 210 to 240 lands on 420 to 480, inside the
    // area, and one at 420 to 480 lands on 840 to 960, outside. Reach therefore has to be judged
    // after the stretch.
    TRect dest;                          // where the frame is played
    std::vector<std::string> played;     // with the area (400, 400, 500, 500)
};

std::vector<ReachCase> ReachCases()
{
    const TRect same{0, 0, 1000, 1000};
    return {
        {"a box inside", [](TCanvas& c) { c.Rectangle(420, 420, 480, 480); }, same, {"rectangle"}},
        {"a box that ends short of it", [](TCanvas& c) { c.Rectangle(300, 420, 390, 480); }, same, {}},
        {"a wide pen whose band reaches in",
         [](TCanvas& c) {
             // The right edge is drawn at x = 391, and a pen 21 wide adds 10 pixels on each side,
             // up to 401. Judged by its box alone, which ends before 400, the record would be
             // lost.
             c.Pen()->SetWidth(21);
             c.Rectangle(300, 420, 392, 480);
         },
         same,
         {"rectangle"}},
        {"an ellipse below", [](TCanvas& c) { c.Ellipse(420, 520, 480, 580); }, same, {}},
        {"a line across it from outside",
         [](TCanvas& c) {
             // Both ends lie outside the area, so testing the end points alone would wrongly drop
             // the line.
             c.MoveTo(0, 0);
             c.LineTo(999, 999);
         },
         same,
         {"line"}},
        {"a line beside it",
         [](TCanvas& c) {
             c.MoveTo(510, 0);
             c.LineTo(510, 999);
         },
         same,
         {}},
        {"an arc around it", [](TCanvas& c) { c.Arc(300, 300, 600, 600, 600, 450, 300, 450); }, same, {"arc"}},
        {"text starting far left of it",
         [](TCanvas& c) {
             c.Font()->SetHeight(-12);
             // The record starts 200 pixels left of the area, so the length of the string has to
             // be allowed for, not just its starting point.
             c.TextOut(200, 440, QStringLiteral("a line of text long enough to reach"));
         },
         same,
         {"text"}},
        {"text above it",
         [](TCanvas& c) {
             c.Font()->SetHeight(-12);
             c.TextOut(420, 300, QStringLiteral("above"));
         },
         same,
         {}},
        {"wrapped text whose box misses it",
         [](TCanvas& c) {
             TRect r{600, 420, 700, 480};
             c.DrawText(QStringLiteral("right of it"), r, DT_WORDBREAK);
         },
         same,
         {}},
        {"unclipped text whose line reaches past its box",
         [](TCanvas& c) {
             c.Font()->SetHeight(-12);
             TRect r{300, 440, 310, 452};
             // The box ends at x = 310, 90 short of the area, but DT_NOCLIP lets the text run on.
             // Such text reaches the surface through TextLines, hence "lines" and not "formatted".
             c.DrawText(QStringLiteral("reaching well past its own little box"), r, DT_NOCLIP | DT_SINGLELINE);
         },
         same,
         {"lines"}},
        {"a box that the stretch moves onto it",
         [](TCanvas& c) { c.Rectangle(210, 210, 240, 240); },
         TRect{0, 0, 2000, 2000},
         {"rectangle"}},
        {"a box that the stretch moves off it",
         [](TCanvas& c) { c.Rectangle(420, 420, 480, 480); },
         TRect{0, 0, 2000, 2000},
         {}},
    };
}

TEST(PlayUnderAClip, SkipsTheRecordsThatCannotReachTheVisibleAreaAndPlaysTheRest)
{
    for (const ReachCase& c : ReachCases()) {
        SCOPED_TRACE(c.name);
        TMetafile picture;
        picture.SetWidth(1000);
        picture.SetHeight(1000);
        {
            TMetafileCanvas canvas(&picture);
            c.draw(canvas);
        }
        ASSERT_EQ(picture.Records().size(), 1u);
        ListingSurface bounded;
        bounded.bounded = true;
        bounded.area = TRect{400, 400, 500, 500};
        picture.Play(bounded, c.dest);
        EXPECT_EQ(bounded.calls, c.played);
        // Without a bound every record plays.
        ListingSurface open;
        // Shows that the record does play on its own, so an empty list above comes from the skip
        // and not from a drawing that recorded nothing playable.
        picture.Play(open, c.dest);
        EXPECT_EQ(open.calls.size(), 1u);
    }
}

TEST(PlayUnderAClip, APlacedPictureIsAlwaysEnteredAndItsOwnRecordsAreSkippedOrPlayed)
{
    auto inner = std::make_shared<TMetafile>();
    inner->SetWidth(100);
    inner->SetHeight(100);
    {
        TMetafileCanvas c(inner.get());
        c.Rectangle(0, 0, 10, 10);   // stays at the placement's corner
        // The placement is 100 wide for a 100-wide picture, so nothing is scaled: this box lands
        // on 400 to 410, inside the area, while the first lands on 250 to 260. Skipping the
        // placement by its frame, which ends at 350, would lose it.
        c.Rectangle(150, 0, 160, 10);  // drawn past the placement's frame
    }
    TMetafile outer;
    outer.SetWidth(1000);
    outer.SetHeight(1000);
    {
        TMetafileCanvas c(&outer);
        c.StretchDraw(TRect{250, 400, 350, 500}, inner.get());
    }
    ListingSurface surface;
    surface.bounded = true;
    surface.area = TRect{400, 400, 500, 500};
    outer.Play(surface, TRect{0, 0, 1000, 1000});
    // The placement lies left of the area, one of its records inside it.
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"picture", "rectangle"}));
}

}  // namespace
