#pragma once
// TKsThumbnailStrip: a column of small pictures of a preview's pages, each with its
// number, the current page highlighted; a click makes that page current, and the
// strip scrolls to keep the current page in sight. It stands beside a TKsPreview
// (a dialog docks it; a host may place it anywhere).
//
// Only the thumbnails in view are drawn, and not during the first paint: that shows
// each page in view as an empty sheet, and the pictures follow from the event loop,
// each drawn from the page's records at thumbnail size (never a full-size page scaled
// down). A document of any length opens with the strip at the cost of the pages in
// view. Drawn thumbnails are kept, at most CacheLimit of them (about 50 KB each at
// the default width), the ones farthest from the view given up first.
//
// Threads: a widget, used on the GUI thread only, as the preview it shows.

#include "KsPreviewExport.h"
#include "KsPreview.h"

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <memory>

class TKsThumbnailStripPrivate;

class KS_PREVIEW_EXPORT TKsThumbnailStrip : public QWidget {
    Q_OBJECT
public:
    // Preview: the preview shown (not owned; the strip goes blank when it is destroyed).
    TKsThumbnailStrip(TKsPreview* Preview, QWidget* Parent);
    ~TKsThumbnailStrip() override;

    TKsPreview* Preview() const;
    // The width of a thumbnail in pixels, 96 unless set (32 .. 512); its height
    // follows the sheet's proportions.
    int32_t ThumbnailWidth() const;
    void SetThumbnailWidth(int32_t Value);
    static constexpr int32_t kDefaultCacheLimit = 200;
    int32_t CacheLimit() const;
    void SetCacheLimit(int32_t Value);  // at least 1

    // Where page Page's thumbnail (with its number) lies, in the strip's coordinates at
    // the present scroll position; an empty rectangle outside 1 .. PageCount.
    QRect PageRect(int32_t Page) const;
    // The page whose thumbnail (or number) is at Point of the strip; 0 for none.
    int32_t PageAt(QPoint Point) const;
    // The first and last page with any part in view; 0 when none is.
    int32_t FirstVisiblePage() const;
    int32_t LastVisiblePage() const;
    // Whether page Page's picture is drawn and kept; how many pictures this strip has
    // drawn since it was made, and how many it keeps.
    bool HasThumbnail(int32_t Page) const;
    uint64_t ThumbnailsDrawn() const;
    int32_t ThumbnailsKept() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TKsThumbnailStripPrivate;
    std::unique_ptr<TKsThumbnailStripPrivate> d;
};
