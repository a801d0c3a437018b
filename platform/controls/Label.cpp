/*
 * Keeps a Qt label's bounds matched to its text. Caption, wrap, AutoSize and font changes end in
 * AdjustSize, which measures the text and sets the bounds unless AutoSize is off.
 */
#include "controls/Label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>

namespace KsPlatform {

TLabel::TLabel(QWidget* parent) : TControlOf<QLabel>(parent, 65, 13)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // AdjustSize measures the bare text, so a margin or indent would leave the bounds too small
    // for it.
    setMargin(0);
    setIndent(0);
    SetAlignment(taLeftJustify);
    AdjustSize();
}

TLabel::~TLabel() = default;

void TLabel::SetCaption(const QString& value)
{
    setText(value);
    AdjustSize();
}

void TLabel::SetAutoSize(bool value)
{
    autoSize_ = value;
    AdjustSize();
}

void TLabel::SetAlignment(TAlignment value)
{
    alignment_ = value;
    Qt::Alignment flags = Qt::AlignTop;
    switch (value) {
    case taLeftJustify: flags |= Qt::AlignLeft; break;
    case taRightJustify: flags |= Qt::AlignRight; break;
    case taCenter: flags |= Qt::AlignHCenter; break;
    }
    setAlignment(flags);
}

void TLabel::SetWordWrap(bool value)
{
    setWordWrap(value);
    AdjustSize();
}

void TLabel::AdjustSize()
{
    if (!autoSize_) return;
    const QFontMetrics metrics(font());
    if (wordWrap()) {
        // The current width is the wrap width, at least 1, and only the height is taken from the
        // result; 100000 just leaves room for many lines.
        const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(1, Width()), 100000), Qt::TextWordWrap, text());
        SetBounds(Left(), Top(), Width(), needed.height());
        return;
    }
    SetBounds(Left(), Top(), metrics.horizontalAdvance(text()), metrics.height());
}

void TLabel::changeEvent(QEvent* event)
{
    // The font reaches the label from its parent too, so the size follows here.
    if (event->type() == QEvent::FontChange) AdjustSize();
    QLabel::changeEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        CallGuarded([this] { Fire(OnClick, this); });
}

}  // namespace KsPlatform
