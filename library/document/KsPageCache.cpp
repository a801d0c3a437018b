// The page pictures of the multi-page views, kept within a byte budget.

#include "KsPageCache_p.h"

#include "graphics/TextFormat.h"

using namespace KsPlatform;

namespace {

// Counts capacity, not length, since reserved room takes memory too.
size_t TextBytes(const QString& Text) { return size_t(Text.capacity()) * sizeof(QChar); }

size_t LinesBytes(const TTextLines& Lines)
{
    size_t bytes = sizeof(TTextLines) + TextBytes(Lines.Source) + Lines.Lines.capacity() * sizeof(TTextLines::Line);
    for (const TTextLines::Line& line : Lines.Lines) {
        bytes += line.Runs.capacity() * sizeof(TTextLines::Run) + line.Underlines.capacity() * sizeof(TRect);
        for (const TTextLines::Run& run : line.Runs) bytes += TextBytes(run.Text);
    }
    return bytes;
}

}  // namespace

size_t TKsPageCache::SizeOf(const TMetafile& Picture)
{
    size_t bytes = sizeof(TMetafile) + Picture.Records().capacity() * sizeof(TMetaRecord);
    for (const TMetaRecord& rec : Picture.Records()) {
        bytes += TextBytes(rec.Text) + TextBytes(rec.Font.Name);
        if (!rec.Image.isNull()) bytes += size_t(rec.Image.sizeInBytes());
        // A nested picture is weighed in full by recursion, at every level.
        if (rec.Nested) bytes += SizeOf(*rec.Nested);
        if (rec.Lines) bytes += LinesBytes(*rec.Lines);
    }
    return bytes;
}

const TMetafile* TKsPageCache::Find(int32_t Page)
{
    const auto it = index_.find(Page);
    if (it == index_.end()) return nullptr;
    // Splicing relinks the node without moving it, so the iterator in index_ stays valid.
    entries_.splice(entries_.begin(), entries_, it->second);
    return &it->second->Picture;
}

const TMetafile* TKsPageCache::Insert(int32_t Page, TMetafile&& Picture)
{
    // Takes the old picture's bytes off the total before the new ones are added.
    Erase(Page);
    // Weighed before the move empties Picture; the entry keeps the figure so that exactly this
    // amount is subtracted later.
    const size_t size = SizeOf(Picture);
    entries_.push_front(TEntry{Page, std::move(Picture), size});
    index_[Page] = entries_.begin();
    bytes_ += size;
    // Keeping one entry protects the new front, whose address is returned.
    Trim(1);
    return &entries_.front().Picture;
}

void TKsPageCache::Erase(int32_t Page)
{
    const auto it = index_.find(Page);
    if (it == index_.end()) return;
    bytes_ -= it->second->Bytes;
    entries_.erase(it->second);
    index_.erase(it);
}

void TKsPageCache::Clear()
{
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

void TKsPageCache::SetBudget(size_t Budget)
{
    budget_ = Budget;
    // With nothing protected, even the picture shown last can go.
    Trim(0);
}

// Drops from the back, the least recently shown. With a budget of 100 and weights 50, 30 and 40
// from the front, the 40 goes and 80 remain.
void TKsPageCache::Trim(size_t Keep)
{
    // The Keep pictures shown last stay whatever they weigh.
    while (entries_.size() > Keep && bytes_ > budget_) {
        bytes_ -= entries_.back().Bytes;
        // The page number is read from the entry, so the index is cleared before the entry is
        // popped.
        index_.erase(entries_.back().Page);
        entries_.pop_back();
    }
}
