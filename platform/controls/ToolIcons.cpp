// The preview window's tool icons: the theme's, or line art drawn at the size asked.

#include "controls/ToolIcons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPolygonF>

namespace KsPlatform {

namespace {

// Draws one icon on a 24 x 24 grid scaled into the rectangle asked for.
class TDrawnIconEngine : public QIconEngine {
public:
    explicit TDrawnIconEngine(TToolIcon icon) : icon_(icon) {}

    QIconEngine* clone() const override { return new TDrawnIconEngine(icon_); }
    QString key() const override { return QStringLiteral("KsDrawnToolIcon"); }

    // The palette is read on every paint and nothing is cached here, so a changed palette shows at
    // the next paint. The on/off state makes no difference to the drawing.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        QColor ink = palette.color(QPalette::Active, mode == QIcon::Selected ? QPalette::HighlightedText : QPalette::WindowText);
        if (mode == QIcon::Disabled) {
            // The palette's disabled text, or, where it is the same as the enabled one,
            // the text half-way to the window.
            const QColor disabled = palette.color(QPalette::Disabled, QPalette::WindowText);
            const QColor window = palette.color(QPalette::Active, QPalette::Window);
            // Each channel is averaged on its own: text at 0 on a window at 240 gives 120.
            ink = disabled != ink ? disabled
                                  : QColor((ink.red() + window.red()) / 2, (ink.green() + window.green()) / 2,
                                           (ink.blue() + window.blue()) / 2);
        }
        // The painter belongs to the caller, so its transform, pen, brush and render hints are put
        // back at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The grid stays square and centred in an oblong rectangle: 32 x 24 gives side 24 and 4
        // units free at the left and right.
        const qreal side = qMin(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        // Scaling after the translation keeps the offset in the caller's units. The pen width
        // scales too: at side 48 the factor is 2 and a 1.8 pen draws 3.6 wide.
        painter->scale(side / 24.0, side / 24.0);
        QPen pen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        Draw(*painter, ink);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap has undefined contents, and paint covers only the strokes, so the
        // background must be cleared first.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

private:
    // A solid arrowhead 12 units high whose direction follows from the two x values: a tip left of
    // the base points left, as 8 and 17 do for FirstPage. The brush is reset because the other
    // shapes drawn with this painter are outlines.
    static void Triangle(QPainter& p, const QColor& ink, qreal tipX, qreal baseX)
    {
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(baseX, 6), QPointF(tipX, 12), QPointF(baseX, 18)}));
        p.setBrush(Qt::NoBrush);
    }
    static void Sheet(QPainter& p, const QRectF& r) { p.drawRect(r); }
    static void Magnifier(QPainter& p, bool plus)
    {
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The handle starts just outside the rim: (14.5, 14.5) lies about 6.4 units from the
        // centre of a circle with radius 6.
        p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
        p.drawLine(QPointF(7, 10), QPointF(13, 10));
        if (plus) p.drawLine(QPointF(10, 7), QPointF(10, 13));
    }

    // Coordinates are grid units from 0 to 24, and paint has already set the pen. Only Triangle
    // needs the ink itself, for its fill.
    void Draw(QPainter& p, const QColor& ink) const
    {
        switch (icon_) {
        case TToolIcon::FirstPage:
            p.drawLine(QPointF(6, 6), QPointF(6, 18));
            Triangle(p, ink, 8, 17);
            break;
        case TToolIcon::PreviousPage: Triangle(p, ink, 7, 16); break;
        case TToolIcon::NextPage: Triangle(p, ink, 17, 8); break;
        case TToolIcon::LastPage:
            p.drawLine(QPointF(18, 6), QPointF(18, 18));
            Triangle(p, ink, 16, 7);
            break;
        case TToolIcon::ZoomOut: Magnifier(p, false); break;
        case TToolIcon::ZoomIn: Magnifier(p, true); break;
        case TToolIcon::FitWidth:
            Sheet(p, QRectF(6, 3, 12, 18));
            // The line runs 4 units past the sheet on both sides, and the open polylines form its
            // arrowheads.
            p.drawLine(QPointF(2, 12), QPointF(22, 12));
            p.drawPolyline(QPolygonF({QPointF(5, 9), QPointF(2, 12), QPointF(5, 15)}));
            p.drawPolyline(QPolygonF({QPointF(19, 9), QPointF(22, 12), QPointF(19, 15)}));
            break;
        case TToolIcon::WholePage:
            Sheet(p, QRectF(6, 3, 12, 18));
            p.drawLine(QPointF(9, 8), QPointF(15, 8));
            p.drawLine(QPointF(9, 12), QPointF(15, 12));
            p.drawLine(QPointF(9, 16), QPointF(13, 16));
            break;
        case TToolIcon::Portrait:
            Sheet(p, QRectF(6, 3, 12, 18));
            p.drawLine(QPointF(9, 7), QPointF(15, 7));
            break;
        case TToolIcon::Landscape:
            // The portrait sheet turned on its side, 18 x 12 instead of 12 x 18, about the same
            // centre (12, 12).
            Sheet(p, QRectF(3, 6, 18, 12));
            p.drawLine(QPointF(6, 9), QPointF(18, 9));
            break;
        case TToolIcon::Print:
            p.drawRect(QRectF(7, 3, 10, 6));             // the paper going in
            p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);  // the printer
            // No brush is set, so the outlines cross: the sheet begins at 14, inside the printer,
            // which ends at 17.
            p.drawRect(QRectF(7, 14, 10, 7));            // the sheet coming out
            break;
        // The small pages start at 3, 9.5 and 16, so the last one ends at 21, level with the large
        // sheet.
        case TToolIcon::Thumbnails:
            // A column of small pages beside a large one.
            for (int k = 0; k < 3; ++k) p.drawRect(QRectF(2.5, 3 + 6.5 * k, 4, 5));
            Sheet(p, QRectF(10, 3, 11, 18));
            break;
        case TToolIcon::SinglePage: Sheet(p, QRectF(7, 4, 10, 16)); break;
        case TToolIcon::Continuous:
            // Pages one under the other, cut by the view.
            Sheet(p, QRectF(7, 1.5, 10, 9));
            Sheet(p, QRectF(7, 13.5, 10, 9));
            break;
        case TToolIcon::Facing:
            // The sheets are 1 unit apart, less than the 1.8 pen, so their inner edges merge into
            // one thick spine.
            Sheet(p, QRectF(2.5, 5, 9, 14));
            Sheet(p, QRectF(12.5, 5, 9, 14));
            break;
        case TToolIcon::ExportPdf: {
            QPainterPath page;
            page.moveTo(5, 3);
            page.lineTo(14, 3);
            page.lineTo(19, 8);
            page.lineTo(19, 21);
            page.lineTo(5, 21);
            page.closeSubpath();
            p.drawPath(page);
            p.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(14, 8), QPointF(19, 8)}));
            p.drawLine(QPointF(12, 10), QPointF(12, 18));   // an arrow out of the page
            p.drawPolyline(QPolygonF({QPointF(9, 15), QPointF(12, 18), QPointF(15, 15)}));
            break;
        }
        }
    }

    TToolIcon icon_;
};

}  // namespace

QString ToolIconThemeName(TToolIcon Icon)
{
    switch (Icon) {
    case TToolIcon::FirstPage: return QStringLiteral("go-first");
    case TToolIcon::PreviousPage: return QStringLiteral("go-previous");
    case TToolIcon::NextPage: return QStringLiteral("go-next");
    case TToolIcon::LastPage: return QStringLiteral("go-last");
    case TToolIcon::ZoomOut: return QStringLiteral("zoom-out");
    case TToolIcon::ZoomIn: return QStringLiteral("zoom-in");
    case TToolIcon::FitWidth: return QStringLiteral("zoom-fit-width");
    case TToolIcon::WholePage: return QStringLiteral("zoom-fit-best");
    case TToolIcon::Portrait: return QStringLiteral("document-page-setup-portrait");
    case TToolIcon::Landscape: return QStringLiteral("document-page-setup-landscape");
    case TToolIcon::Print: return QStringLiteral("document-print");
    case TToolIcon::ExportPdf: return QStringLiteral("document-export");
    case TToolIcon::Thumbnails: return QStringLiteral("sidebar-show");
    case TToolIcon::SinglePage: return QStringLiteral("view-paged");
    case TToolIcon::Continuous: return QStringLiteral("view-continuous");
    case TToolIcon::Facing: return QStringLiteral("view-dual");
    }
    return QString();
}

// QIcon takes ownership of the engine.
QIcon DrawnToolIcon(TToolIcon Icon) { return QIcon(new TDrawnIconEngine(Icon)); }

QIcon ToolIcon(TToolIcon Icon)
{
    const QString name = ToolIconThemeName(Icon);
    // The theme is asked first because fromTheme gives a null icon for a name it lacks. The choice
    // is made anew on each call.
    if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return DrawnToolIcon(Icon);
}

}  // namespace KsPlatform
