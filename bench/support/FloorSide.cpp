// The floor: the least a preview can do for a step, one blit of a ready image.

#include "PreviewSide.h"

#include <QColor>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

// Draws a grey image with a white sheet once, in the constructor, so that a paint only copies
// pixels. The opaque attribute obliges paintEvent to cover the whole exposed area, which holds
// while the widget is no larger than the image.
class FloorWidget : public QWidget {
public:
    FloorWidget()
    {
        // Nothing under the image: Qt neither fills the background nor asks the parent.
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(kWidth, kHeight);
        image_ = QImage(kWidth, kHeight, QImage::Format_RGB32);
        image_.fill(QColor(128, 128, 128));
        QPainter painter(&image_);
        painter.fillRect(QRect(20, 20, kWidth - 60, kHeight - 60), Qt::white);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // Source and target are the same rectangle, so a partial repaint copies just that part.
        painter.drawImage(event->rect(), image_, event->rect());
    }

private:
    QImage image_;
};

// Pages and zoom change nothing in the picture; a step only requests a repaint, which happens once
// events are processed. Build must come before the steps, and again after Close, because they use
// widget_ unchecked.
class FloorSide : public PreviewSide {
public:
    const char* Name() const override { return "floor"; }

    void Build(int /*pages*/, int /*zoomPercent*/) override
    {
        widget_ = std::make_unique<FloorWidget>();
        widget_->setWindowTitle(QStringLiteral("floor"));
        widget_->show();
        page_ = 1;
    }
    void NextPage() override
    {
        ++page_;
        widget_->update();
    }
    void SetZoom(int /*percent*/) override { widget_->update(); }
    void PrintToFile(const QString& /*file*/) override {}

    void FirstPage() override
    {
        page_ = 1;
        widget_->update();
    }
    int CurrentPage() const override { return page_; }
    QWidget* Widget() const override { return widget_.get(); }
    // Matches the white rectangle in the image, as does the corner below; change them together.
    double SheetWidthOnScreen() const override { return kWidth - 60; }
    QPoint SheetCornerOnScreen() const override { return QPoint(20, 20); }
    QString PrinterSummary() const override { return QStringLiteral("none"); }
    void Close() override { widget_.reset(); }

private:
    std::unique_ptr<FloorWidget> widget_;
    int page_ = 1;
};

}  // namespace

std::unique_ptr<PreviewSide> MakeFloorSide() { return std::make_unique<FloorSide>(); }
