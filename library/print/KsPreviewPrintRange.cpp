// The print range (which pages a job sends) and the document's title.

#include "KsPreview.h"
#include "KsPreview_p.h"

#include "base/SysUtils.h"

#include <algorithm>

using namespace KsPlatform;

// Keeps the choice of pages for a print job and turns it into a list of 1-based page numbers. The
// setters store the choice and refuse while a job runs; PrintedPages resolves it against the page
// count at the moment of the call. Print takes the list once, at its start.
TKsPrintRange TKsPreview::PrintRange() const { return d->printRange_; }

void TKsPreview::SetPrintRange(TKsPrintRange Value)
{
    d->CheckNotPrinting();
    d->printRange_ = Value;
}

int32_t TKsPreview::PrintFromPage() const { return d->printFrom_; }
int32_t TKsPreview::PrintToPage() const { return d->printTo_; }

void TKsPreview::SetPrintPages(int32_t From, int32_t To)
{
    // Both checks come before the first write, so a refused range leaves the earlier one in force.
    d->CheckNotPrinting();
    if (From < 1 || To < From)
        throw EListError(tr("The print range %1 to %2 is not a range of pages: the first page is "
                            "1 or later and the last is not before it")
                             .arg(From)
                             .arg(To));
    d->printFrom_ = From;
    d->printTo_ = To;
    d->printRange_ = ksPageRange;
}

std::vector<int32_t> TKsPreview::PrintedPages() const
{
    const int32_t count = PageCount();
    int32_t first = 1;
    int32_t last = count;
    switch (d->printRange_) {
    case ksAllPages: break;
    case ksCurrentPage: first = last = d->currentPage_; break;
    case ksPageRange:
        if (d->printFrom_ > count)
            throw EListError(tr("The print range %1 to %2 starts after the last page: the document "
                                "has %3 pages")
                                 .arg(d->printFrom_)
                                 .arg(d->printTo_)
                                 .arg(count));
        first = d->printFrom_;
        // A range that runs past the end is cut: 3 to 99 in a document of 10 pages gives 3 to 10.
        last = std::min(d->printTo_, count);
        break;
    }
    std::vector<int32_t> pages;
    // With ksAllPages an empty document arrives here as 1 to 0 and yields an empty list.
    if (first < 1 || last < first) return pages;  // no page at all
    pages.reserve(size_t(last - first + 1));
    for (int32_t page = first; page <= last; ++page) pages.push_back(page);
    return pages;
}

QString TKsPreview::Title() const { return d->title_; }

void TKsPreview::SetTitle(const QString& Value)
{
    d->CheckNotPrinting();
    d->title_ = Value;
}
