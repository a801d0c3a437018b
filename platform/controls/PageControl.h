#pragma once
// A page control: a strip of tabs, one for each tab sheet, over the page shown.

#include "KsPlatformExport.h"
#include "controls/Control.h"
#include "graphics/Graphics.h"

#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

namespace KsPlatform {

class TPageControl;

// One page of a page control, with its caption on the tab. Controls on it are placed
// by bounds in the sheet's client area.
class KS_PLATFORM_EXPORT TTabSheet : public TControlOf<QWidget> {
    Q_OBJECT
public:
    // The sheet joins the page control as its last page.
    explicit TTabSheet(TPageControl* pageControl);
    ~TTabSheet() override;

    QString Caption() const { return caption_; }
    void SetCaption(const QString& value);
    TPageControl* PageControl() const { return pageControl_; }
    int PageIndex() const;

private:
    friend class TPageControl;
    QString caption_;
    TPageControl* pageControl_;
};

// The tabs stand in as many rows as they need (MultiLine), each row widened to the
// full width; the row holding the active tab is the one next to the page, as on the
// classic desktop. With HotTrack the caption under the mouse shows in the highlight
// colour. TabFont is the font of the captions only; the sheets keep their parent's.
// A click on a tab or Ctrl+Tab / Ctrl+Shift+Tab changes the page and fires OnChange;
// setting ActivePage from code fires nothing.
class KS_PLATFORM_EXPORT TPageControl : public TControlOf<QWidget> {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const;  // EListError outside 0..PageCount-1
    TTabSheet* ActivePage() const { return active_; }
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool value);
    bool HotTrack() const { return hotTrack_; }
    void SetHotTrack(bool value) { hotTrack_ = value; }
    TFont* TabFont() const { return tabFont_.get(); }
    TNotifyEvent OnChange;

    // Where the tab of a page lies now, in the control's pixels (for a click).
    QRect TabRect(int index) const;
    int TabRows() const { return rowCount_; }
    // The page area below the tabs (the sheets fill it inside a frame).
    QRect DisplayRect() const;
    int HotTab() const { return hot_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class TTabSheet;
    void AddPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void Relayout();
    int TabAt(const QPoint& pos) const;
    void ChangeByUser(int index);
    QFont CaptionFont() const;
    std::vector<TTabSheet*> pages_;
    std::vector<QRect> tabRects_;
    TTabSheet* active_ = nullptr;
    bool multiLine_ = false;
    bool hotTrack_ = false;
    int hot_ = -1;
    int rowCount_ = 0;
    int stripHeight_ = 0;
    std::unique_ptr<TFont> tabFont_;
};

}  // namespace KsPlatform
