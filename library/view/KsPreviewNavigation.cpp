// Page navigation: each step goes through the CurrentPage setter (store, repaint,
// OnPageChange, render) when its guard holds, and does nothing otherwise.

#include "KsPreview.h"
#include "KsPreview_p.h"

using namespace KsPlatform;

void TKsPreview::FirstPage()
{
    d->CheckNotPrinting();
    if (d->currentPage_ > 1) {
        SetCurrentPage(1);
        d->pagePaintBox_->Invalidate();
    }
}

void TKsPreview::PrevPage()
{
    d->CheckNotPrinting();
    if (d->currentPage_ > 1) {
        SetCurrentPage(d->currentPage_ - 1);
        d->pagePaintBox_->Invalidate();
    }
}

void TKsPreview::NextPage()
{
    d->CheckNotPrinting();
    if (PageCount() > d->currentPage_) {
        SetCurrentPage(d->currentPage_ + 1);
        d->pagePaintBox_->Invalidate();
    }
}

void TKsPreview::LastPage()
{
    d->CheckNotPrinting();
    if (PageCount() > d->currentPage_) {
        SetCurrentPage(PageCount());
        d->pagePaintBox_->Invalidate();
    }
}
