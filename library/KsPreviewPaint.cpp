// PaintPage: the current page as the user sees it: a white sheet with a black
// border, the page's picture stretched onto it, a dotted outline of the printable
// area and a shadow to the right and below. Only the picture is ever printed.

#include "KsMargins.h"
#include "KsMeasurements.h"
#include "KsPreview.h"

using namespace KsPlatform;

void TKsPreview::PaintPage(QObject* /*Sender*/)
{
    TCanvas* canvas = pagePaintBox_->Canvas();
    const Extended z = static_cast<Extended>(zoom_) * kOneHundredth;
    const int32_t sw = shadowWidth_;
    const TRect r = Rect(0, 0, pagePaintBox_->Width() - sw, pagePaintBox_->Height() - sw);

    // Sheet. Setting the brush colour also makes a clear brush solid again.
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(clWhite);
    canvas->Rectangle(r);

    // Picture: the whole physical page stretched onto the sheet. Without a page
    // (only possible between ClearPages and the NewPage that follows) the sheet
    // stays empty instead of failing inside the paint cycle.
    if (currentPage_ >= 1 && currentPage_ <= PageCount())
        canvas->StretchDraw(r, pages_[static_cast<size_t>(currentPage_ - 1)].get());

    // Printable area: each margin converted to screen pixels and rounded, then
    // scaled by the zoom and rounded again; the printer is asked for each one.
    if (margins_->ShowMargins()) {
        const HDC dc = printer_->Handle();
        TRect m = r;
        m.Left += RoundToInt32(static_cast<Extended>(PrinterToScreenPixels(LeftMargin(), dc)) * z);
        m.Top += RoundToInt32(static_cast<Extended>(PrinterToScreenPixels(TopMargin(), dc)) * z);
        m.Right -= RoundToInt32(static_cast<Extended>(PrinterToScreenPixels(RightMargin(), dc)) * z);
        m.Bottom -= RoundToInt32(static_cast<Extended>(PrinterToScreenPixels(BottomMargin(), dc)) * z);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Pen()->SetColor(margins_->MarginColor());
        canvas->Pen()->SetStyle(psDot);
        canvas->Rectangle(m);
    }

    // Shadow: two strips, each shifted by its own thickness, so that the corner
    // squares at the top right and bottom left show the background.
    if (showShadow_) {
        canvas->Brush()->SetColor(shadowColor_);
        canvas->Pen()->SetColor(shadowColor_);
        canvas->Pen()->SetStyle(psSolid);
        canvas->Rectangle(r.Right, sw, r.Right + sw, r.Bottom);
        canvas->Rectangle(sw, r.Bottom, r.Right + sw, r.Bottom + sw);
    }
}
