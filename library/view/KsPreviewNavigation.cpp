// Page navigation: each step goes through the CurrentPage setter (store, repaint,
// OnPageChange, render) when its guard holds, and does nothing otherwise.

#include "KsPreview.h"

using namespace KsPlatform;

void TKsPreview::FirstPage()
{
    CheckNotPrinting();
    if (currentPage_ > 1) {
        SetCurrentPage(1);
        pagePaintBox_->Invalidate();
    }
}

void TKsPreview::PrevPage()
{
    CheckNotPrinting();
    if (currentPage_ > 1) {
        SetCurrentPage(currentPage_ - 1);
        pagePaintBox_->Invalidate();
    }
}

void TKsPreview::NextPage()
{
    CheckNotPrinting();
    if (PageCount() > currentPage_) {
        SetCurrentPage(currentPage_ + 1);
        pagePaintBox_->Invalidate();
    }
}

void TKsPreview::LastPage()
{
    CheckNotPrinting();
    if (PageCount() > currentPage_) {
        SetCurrentPage(PageCount());
        pagePaintBox_->Invalidate();
    }
}
