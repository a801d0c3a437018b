// Page navigation: each step goes through the CurrentPage setter (store, repaint,
// OnPageChange, render) when its guard holds, and does nothing otherwise.

#include "KsPreview.h"

using namespace KsPlatform;

void TKsPreview::FirstPage()
{
    if (currentPage_ > 1) {
        SetCurrentPage(1);
        pagePaintBox_->Invalidate();
    }
}

void TKsPreview::PrevPage()
{
    if (currentPage_ > 1) {
        SetCurrentPage(currentPage_ - 1);
        pagePaintBox_->Invalidate();
    }
}

void TKsPreview::NextPage()
{
    if (PageCount() > currentPage_) {
        SetCurrentPage(currentPage_ + 1);
        pagePaintBox_->Invalidate();
    }
}

void TKsPreview::LastPage()
{
    if (PageCount() > currentPage_) {
        SetCurrentPage(PageCount());
        pagePaintBox_->Invalidate();
    }
}
