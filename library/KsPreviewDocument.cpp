// The page store: pages, the command list with its per-page index, the current page.

#include "KsPreview.h"

using namespace KsPlatform;

int32_t TKsPreview::NewPage()
{
    // Asked first: a printer that cannot be queried appends nothing.
    const int32_t width = RoundToInt32(PhysicalPageWidth(ksPixels));
    const int32_t height = RoundToInt32(PhysicalPageHeight(ksPixels));
    auto page = std::make_unique<TMetafile>();
    page->SetWidth(width);
    page->SetHeight(height);
    currentMetafile_ = page.get();
    pages_.push_back(std::move(page));
    pageCommands_.emplace_back();
    const int32_t n = PageCount();

    SetCurrentPage(n);
    RenderPage(true);
    Fire(OnNewPage, this);
    return n;
}

void TKsPreview::ClearPages()
{
    commands_.clear();  // each record frees its text, font name and picture
    pageCommands_.clear();
    pages_.clear();
    currentMetafile_ = nullptr;
}

void TKsPreview::Clear()
{
    // The new page needs the sheet size; ask before anything is thrown away.
    PhysicalPageWidth(ksPixels);
    PhysicalPageHeight(ksPixels);
    ClearPages();
    NewPage();
    Fire(OnClear, this);
    Fire(OnPageChange, this);
}

void TKsPreview::SetCurrentPage(int32_t Value)
{
    if (Value == currentPage_) return;
    if (Value < 1 || Value > PageCount()) RaiseListIndexError(int64_t(Value) - 1);
    currentPage_ = Value;
    pagePaintBox_->Invalidate();
    Fire(OnPageChange, this);
    RenderPage(true);
}

const std::vector<size_t>& TKsPreview::PageCommands(int32_t PageNo) const
{
    if (PageNo < 1 || PageNo > static_cast<int32_t>(pageCommands_.size())) RaiseListIndexError(int64_t(PageNo) - 1);
    return pageCommands_[PageNo - 1];
}
