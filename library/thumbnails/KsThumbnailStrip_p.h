#pragma once
// TKsThumbnailStripPrivate: the strip's state, its geometry and its kept pictures. Not
// installed.

#include "KsThumbnailStrip.h"

#include "controls/PaintBox.h"
#include "graphics/Picture.h"

#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

class TKsThumbnailStripPrivate {
public:
    explicit TKsThumbnailStripPrivate(TKsThumbnailStrip* Q, TKsPreview* Preview);

    TKsThumbnailStrip* const q;
    QPointer<TKsPreview> preview;
    KsPlatform::TPaintBox* box = nullptr;  // the view, a child of the strip
    QScrollBar* bar = nullptr;             // a child of the strip
    QTimer drawTimer;                      // draws the missing pictures in view, after a paint

    int32_t thumbWidth = 96;
    int32_t thumbHeight = 136;
    int32_t sheetWidth = 0;  // the sheet the geometry was made for, printer pixels
    int32_t sheetHeight = 0;
    int32_t pageCount = 0;
    int32_t cacheLimit = TKsThumbnailStrip::kDefaultCacheLimit;
    uint64_t drawn = 0;

    // What a picture was drawn from: it is drawn again when any of it changes.
    struct TStamp {
        size_t Records = 0;
        int32_t PageCount = 0;
        uint64_t Bands = 0;
        friend bool operator==(const TStamp&, const TStamp&) = default;
    };
    struct TThumb {
        std::unique_ptr<KsPlatform::TBitmap> Picture;
        TStamp Stamp;
    };
    std::unordered_map<int32_t, TThumb> kept;

    static constexpr int32_t kPad = 8;     // above and beside a thumbnail
    static constexpr int32_t kLabel = 18;  // the line of the page number
    int32_t RowHeight() const { return kPad + thumbHeight + kLabel; }
    int32_t ViewHeight() const { return box ? box->Height() : 0; }
    int32_t Scroll() const { return bar ? bar->value() : 0; }
    // A page's thumbnail (without the number) in view coordinates.
    QRect ThumbRect(int32_t Page) const;
    int32_t FirstInView() const;
    int32_t LastInView() const;

    // The sheet's proportions and the page count, asked of the preview; a new sheet
    // drops every kept picture, fewer pages the ones beyond.
    void Relayout();
    void UpdateBar();
    TStamp StampOf(int32_t Page) const;
    bool Fresh(int32_t Page) const;
    void Paint();
    // Draws the missing pictures in view for about a frame's time, then shows them;
    // goes on at the next turn of the event loop while some are missing.
    void DrawMissing();
    void Keep(int32_t Page, std::unique_ptr<KsPlatform::TBitmap> Picture);
    void Evict(size_t Room);  // down to Room pictures, the farthest from the view first
    void ShowCurrent();  // scrolls the current page's thumbnail into view
    void Click(int32_t X, int32_t Y);
};
