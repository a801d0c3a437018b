// The page store: pages, the command list with its per-page index, the current page.

#include "KsPreview.h"
#include "KsPreview_p.h"
#include "base/GuiThread.h"

using namespace KsPlatform;

int32_t TKsPreview::NewPage()
{
    AssertGuiThread("TKsPreview::NewPage");
    d->CheckNotPrinting();
    // Asked first: a printer that cannot be queried appends nothing.
    const int32_t width = RoundToInt32(PhysicalPageWidth(ksPixels));
    const int32_t height = RoundToInt32(PhysicalPageHeight(ksPixels));
    auto page = std::make_unique<TMetafile>();
    page->SetWidth(width);
    page->SetHeight(height);
    // Room first, so the page and its index go in together.
    if (d->pages_.size() == d->pages_.capacity()) d->pages_.reserve(std::max<size_t>(8, 2 * d->pages_.capacity()));
    d->store_.AddPage();
    TMetafile* const previousMetafile = d->currentMetafile_;
    const int32_t previousPage = d->currentPage_;
    d->currentMetafile_ = page.get();
    d->pages_.push_back(std::move(page));
    const int32_t n = PageCount();

    try {
        SetCurrentPage(n);
        RenderPage(true);
    } catch (...) {
        // The page could not be shown: it goes again, with anything a handler drew on
        // it, and the page before stays.
        d->currentPage_ = previousPage;
        d->currentMetafile_ = previousMetafile;
        if (d->store_.RemoveLastPage()) d->pages_.pop_back();
        throw;
    }
    d->PagesChanged();  // the multi-page views take the new page in
    Fire(OnNewPage, this);
    emit pageCountChanged(n);
    return n;
}

void TKsPreview::ClearPages()
{
    d->store_.Clear();  // every record with its text and picture, and the state table
    d->pages_.clear();
    d->currentMetafile_ = nullptr;
}

void TKsPreview::Clear()
{
    AssertGuiThread("TKsPreview::Clear");
    d->CheckNotPrinting();
    // The new page needs the sheet size; ask before anything is thrown away.
    RoundToInt32(PhysicalPageWidth(ksPixels));
    RoundToInt32(PhysicalPageHeight(ksPixels));
    // The old document is kept aside until the new page stands, so that a failure on
    // the way gives it back whole.
    TKsCommandStore commands;
    commands.Swap(d->store_);
    decltype(d->pages_) pages = std::move(d->pages_);
    TMetafile* const metafile = d->currentMetafile_;
    const int32_t current = d->currentPage_;
    ClearPages();
    try {
        NewPage();
    } catch (...) {
        d->store_.Swap(commands);
        d->pages_ = std::move(pages);
        d->currentMetafile_ = metafile;
        d->currentPage_ = current;
        throw;
    }
    // The old document goes, and the memory it held goes back to the system: small
    // records freed in their millions stay with the allocator otherwise.
    commands.Clear();
    pages = decltype(d->pages_)();
    ReleaseFreedMemory();
    Fire(OnClear, this);
    Fire(OnPageChange, this);
    emit pageChanged(d->currentPage_);
}

void TKsPreview::SetCurrentPage(int32_t Value)
{
    AssertGuiThread("TKsPreview::SetCurrentPage");
    d->CheckNotPrinting();
    if (Value == d->currentPage_) return;
    if (Value < 1 || Value > PageCount()) RaiseListIndexError(int64_t(Value) - 1);
    // The printer is asked before the page changes, so that one that cannot answer
    // leaves the document on the page it shows.
    RoundToInt32(PhysicalPageWidth(ksPixels));
    RoundToInt32(PhysicalPageHeight(ksPixels));
    const int32_t previous = d->currentPage_;
    // The current page shows its own picture; a cached one would go stale under drawing.
    d->pageCache_.Erase(Value);
    d->currentPage_ = Value;
    try {
        d->pagePaintBox_->Invalidate();
        Fire(OnPageChange, this);
        emit pageChanged(d->currentPage_);
        // Only the page changes: the other pages' pictures stay good.
        d->quietRender_ = true;
        RenderPage(true);
        d->quietRender_ = false;
    } catch (...) {
        d->quietRender_ = false;
        // The page could not be drawn (out of memory, or a handler that raised): the
        // document goes back to the page it shows, and says so if it said otherwise.
        const bool told = d->currentPage_ == Value;
        d->currentPage_ = previous;
        if (told && previous >= 1) {
            try {
                Fire(OnPageChange, this);
                emit pageChanged(d->currentPage_);
            } catch (...) {
            }
        }
        throw;
    }
    // In the multi-page views the page comes into sight, unless the view brought it.
    if (d->StripView() && !d->followingScroll_) d->ScrollToPage(Value);
}

TKsPageCommands TKsPreview::PageCommands(int32_t PageNo) const { return d->store_.PageCommands(PageNo); }
