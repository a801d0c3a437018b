// PaintPage: the current page as the user sees it: a white sheet with a black
// border, the page's picture stretched onto it, a dotted outline of the printable
// area and a shadow to the right and below. Only the picture is ever printed.

#include "KsMargins.h"
#include "base/GuiThread.h"
#include "KsMeasurements.h"
#include "KsPreview.h"
#include "KsPreview_p.h"

#include <algorithm>

using namespace KsPlatform;

namespace {

// Paint coordinates formed in 64 bits and kept just around the paint box: what lies
// further out is not painted anyway, and no sum overflows on the way to the device.
struct TPaintArea {
    int64_t Width;
    int64_t Height;
    int32_t X(int64_t v) const { return int32_t(std::clamp<int64_t>(v, -kSlack, Width + kSlack)); }
    int32_t Y(int64_t v) const { return int32_t(std::clamp<int64_t>(v, -kSlack, Height + kSlack)); }
    TRect Box(int64_t l, int64_t t, int64_t r, int64_t b) const { return Rect(X(l), Y(t), X(r), Y(b)); }
    static constexpr int64_t kSlack = 4;  // wider than the one-pixel pen outlines
};

// The shadow falls on the gutter, which takes the desktop's colours. A shadow colour
// that a dark gutter would swallow (the default black on a dark desktop) is drawn
// lighter, mixed towards white just until it stands apart from the gutter as far as
// a mark that must be seen (3 : 1); on a light gutter the shadow keeps its colour.
TColor ShadowOn(TColor shadow, TColor gutter)
{
    constexpr double kVisible = 3.0;
    const TColor s = ColorToRGB(shadow);
    const bool darkGutter = ContrastRatio(clWhite, gutter) > ContrastRatio(clBlack, gutter);
    if (!darkGutter || ContrastRatio(s, gutter) >= kVisible) return shadow;
    constexpr int kSteps = 16;
    TColor mixed = clWhite;
    for (int i = 1; i <= kSteps; ++i) {
        const auto towardsWhite = [i](int v) { return v + ((255 - v) * i + kSteps / 2) / kSteps; };
        mixed = RGB(towardsWhite(s & 0xFF), towardsWhite((s >> 8) & 0xFF), towardsWhite((s >> 16) & 0xFF));
        if (ContrastRatio(mixed, gutter) >= kVisible) break;
    }
    return mixed;
}

}  // namespace

void TKsPreview::PaintPage(QObject* /*Sender*/)
{
    AssertGuiThread("TKsPreview::PaintPage");
    if (d->StripView()) {
        d->PaintStrip();
        return;
    }
    // Without a page (only possible between ClearPages and the NewPage that follows)
    // the sheet stays empty instead of failing inside the paint cycle.
    const TMetafile* picture = nullptr;
    if (d->currentPage_ >= 1 && d->currentPage_ <= PageCount())
        picture = d->pages_[static_cast<size_t>(d->currentPage_ - 1)].get();
    d->PaintSheet(d->pagePaintBox_->Canvas(), 0, 0, d->pagePaintBox_->Width(), d->pagePaintBox_->Height(), picture);
}

void TKsPreviewPrivate::PaintSheet(TCanvas* canvas, int64_t X, int64_t Y, int64_t Width, int64_t Height,
                                   const TMetafile* Picture)
{
    const Extended z = static_cast<Extended>(zoom_) * kOneHundredth;
    const int64_t sw = shadowWidth_;
    const TPaintArea area{pagePaintBox_->Width(), pagePaintBox_->Height()};
    // Sheet-relative coordinates, placed at (X, Y) and kept around the paint box.
    const auto box = [&area, X, Y](int64_t l, int64_t t, int64_t r, int64_t b) {
        return area.Box(X + l, Y + t, X + r, Y + b);
    };
    const int64_t right = Width - sw;
    const int64_t bottom = Height - sw;
    // The sheet keeps its exact size (the picture is stretched onto it) wherever 32
    // bits hold it.
    const auto fit = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const TRect r = Rect(fit(X), fit(Y), fit(X + right), fit(Y + bottom));

    // Sheet. Setting the brush colour also makes a clear brush solid again.
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(clWhite);
    canvas->Rectangle(box(0, 0, right, bottom));

    // Picture: the whole physical page stretched onto the sheet.
    if (Picture) canvas->StretchDraw(r, Picture);

    // Printable area: each margin converted to screen pixels and rounded, then
    // scaled by the zoom and rounded again; the printer is asked for each one. A
    // printer that cannot answer, or margins beyond the 32-bit range, leave the
    // outline out; the paint goes on.
    if (margins_->ShowMargins()) {
        bool known = true;
        int64_t m[4] = {};
        try {
            const HDC dc = printer_->Handle();
            const int32_t margins[4] = {q->LeftMargin(), q->TopMargin(), q->RightMargin(), q->BottomMargin()};
            for (int i = 0; i < 4; ++i)
                m[i] = RoundToInt32(static_cast<Extended>(PrinterToScreenPixels(margins[i], dc)) * z);
        } catch (const Exception&) {
            known = false;
        }
        if (known) {
            canvas->Brush()->SetStyle(bsClear);
            // Drawn on the white sheet: a system colour as on paper.
            canvas->Pen()->SetColor(ClassicSystemColor(margins_->MarginColor()));
            canvas->Pen()->SetStyle(psDot);
            canvas->Rectangle(box(m[0], m[1], right - m[2], bottom - m[3]));
        }
    }

    // Shadow: two strips, each shifted by its own thickness, so that the corner
    // squares at the top right and bottom left show the background.
    if (showShadow_) {
        const TColor shadow = ShadowOn(shadowColor_, pagePanel_->EffectiveColor());
        canvas->Brush()->SetColor(shadow);
        canvas->Pen()->SetColor(shadow);
        canvas->Pen()->SetStyle(psSolid);
        canvas->Rectangle(box(right, sw, right + sw, bottom));
        canvas->Rectangle(box(sw, bottom, right + sw, bottom + sw));
    }
}
