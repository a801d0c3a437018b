#pragma once
// TKsPageCache: page pictures rendered for the continuous and facing views, kept by
// page number within a budget in bytes, the picture shown least recently dropped
// first. Not installed; used by the preview's view alone, on the GUI thread.

#include "graphics/Metafile.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

class TKsPageCache {
public:
    explicit TKsPageCache(size_t Budget) : budget_(Budget) {}

    // The picture of Page, marked as shown last; nullptr when it is not kept.
    const KsPlatform::TMetafile* Find(int32_t Page);
    // Keeps Picture for Page (replacing one kept before) and drops the pictures shown
    // least recently until the rest is within the budget. A picture larger than the
    // whole budget is kept alone, until the next Insert. The result stays valid until
    // the next Insert, Erase, Clear or SetBudget.
    const KsPlatform::TMetafile* Insert(int32_t Page, KsPlatform::TMetafile&& Picture);
    void Erase(int32_t Page);
    void Clear();
    size_t Budget() const { return budget_; }
    void SetBudget(size_t Budget);
    size_t Bytes() const { return bytes_; }
    size_t Count() const { return entries_.size(); }

    // What a picture holds in memory: its records with their texts, images and laid
    // out lines (shared parts counted as if owned).
    static size_t SizeOf(const KsPlatform::TMetafile& Picture);

private:
    struct TEntry {
        int32_t Page;
        KsPlatform::TMetafile Picture;
        size_t Bytes;
    };
    void Trim(size_t Keep);
    size_t budget_;
    size_t bytes_ = 0;
    std::list<TEntry> entries_;  // shown most recently first
    std::unordered_map<int32_t, std::list<TEntry>::iterator> index_;
};
