// The page store: pages, the command list with its per-page index, the current page.

#include "KsPreview.h"
#include "base/GuiThread.h"

using namespace KsPlatform;

int32_t TKsPreview::NewPage()
{
    AssertGuiThread("TKsPreview::NewPage");
    CheckNotPrinting();
    // Asked first: a printer that cannot be queried appends nothing.
    const int32_t width = RoundToInt32(PhysicalPageWidth(ksPixels));
    const int32_t height = RoundToInt32(PhysicalPageHeight(ksPixels));
    auto page = std::make_unique<TMetafile>();
    page->SetWidth(width);
    page->SetHeight(height);
    // Room first, so the page and its index go in together.
    if (pages_.size() == pages_.capacity()) pages_.reserve(std::max<size_t>(8, 2 * pages_.capacity()));
    store_.AddPage();
    TMetafile* const previousMetafile = currentMetafile_;
    const int32_t previousPage = currentPage_;
    currentMetafile_ = page.get();
    pages_.push_back(std::move(page));
    const int32_t n = PageCount();

    try {
        SetCurrentPage(n);
        RenderPage(true);
    } catch (...) {
        // The page could not be shown: it goes again, with anything a handler drew on
        // it, and the page before stays.
        currentPage_ = previousPage;
        currentMetafile_ = previousMetafile;
        if (store_.RemoveLastPage()) pages_.pop_back();
        throw;
    }
    Fire(OnNewPage, this);
    emit pageCountChanged(n);
    return n;
}

void TKsPreview::ClearPages()
{
    store_.Clear();  // every record with its text and picture, and the state table
    pages_.clear();
    currentMetafile_ = nullptr;
}

void TKsPreview::Clear()
{
    AssertGuiThread("TKsPreview::Clear");
    CheckNotPrinting();
    // The new page needs the sheet size; ask before anything is thrown away.
    RoundToInt32(PhysicalPageWidth(ksPixels));
    RoundToInt32(PhysicalPageHeight(ksPixels));
    // The old document is kept aside until the new page stands, so that a failure on
    // the way gives it back whole.
    TKsCommandStore commands;
    commands.Swap(store_);
    TPageList::TStore pages = std::move(pages_);
    TMetafile* const metafile = currentMetafile_;
    const int32_t current = currentPage_;
    ClearPages();
    try {
        NewPage();
    } catch (...) {
        store_.Swap(commands);
        pages_ = std::move(pages);
        currentMetafile_ = metafile;
        currentPage_ = current;
        throw;
    }
    // The old document goes, and the memory it held goes back to the system: small
    // records freed in their millions stay with the allocator otherwise.
    commands.Clear();
    pages = TPageList::TStore();
    ReleaseFreedMemory();
    Fire(OnClear, this);
    Fire(OnPageChange, this);
    emit pageChanged(currentPage_);
}

void TKsPreview::SetCurrentPage(int32_t Value)
{
    AssertGuiThread("TKsPreview::SetCurrentPage");
    CheckNotPrinting();
    if (Value == currentPage_) return;
    if (Value < 1 || Value > PageCount()) RaiseListIndexError(int64_t(Value) - 1);
    // The printer is asked before the page changes, so that one that cannot answer
    // leaves the document on the page it shows.
    RoundToInt32(PhysicalPageWidth(ksPixels));
    RoundToInt32(PhysicalPageHeight(ksPixels));
    const int32_t previous = currentPage_;
    currentPage_ = Value;
    try {
        pagePaintBox_->Invalidate();
        Fire(OnPageChange, this);
        emit pageChanged(currentPage_);
        RenderPage(true);
    } catch (...) {
        // The page could not be drawn (out of memory, or a handler that raised): the
        // document goes back to the page it shows, and says so if it said otherwise.
        const bool told = currentPage_ == Value;
        currentPage_ = previous;
        if (told && previous >= 1) {
            try {
                Fire(OnPageChange, this);
                emit pageChanged(currentPage_);
            } catch (...) {
            }
        }
        throw;
    }
}

TKsPageCommands TKsPreview::PageCommands(int32_t PageNo) const { return store_.PageCommands(PageNo); }
