/*
 * Maps a list of strings onto the text blocks of a Qt plain text edit and back.
 */
#include "controls/Memo.h"

#include "controls/Edit.h"

#include <QScrollBar>
#include <QTextBlock>

namespace KsPlatform {

TMemo::TMemo(QWidget* parent) : TControlOf<QPlainTextEdit>(parent, 185, 89)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ApplyBackgroundColor(viewport(), color_);
}

TMemo::~TMemo() = default;

QStringList TMemo::Lines() const
{
    QStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) lines << block.text();
    // A Qt document holds at least one block, so an empty memo would read as one empty line. A
    // list of one empty string therefore also reads back as no lines.
    if (lines.size() == 1 && lines.first().isEmpty()) lines.clear();
    return lines;
}

void TMemo::SetLines(const QStringList& lines) { setPlainText(lines.join(QLatin1Char('\n'))); }

void TMemo::AddLine(const QString& line) { appendPlainText(line); }

void TMemo::SetBorderStyle(TBorderStyle value)
{
    borderStyle_ = value;
    setFrameShape(value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TMemo::SetColor(TColor value)
{
    color_ = value;
    // The text is drawn on the viewport, a child widget, so it needs the colour too.
    ApplyBackgroundColor(viewport(), value);
    ApplyBackgroundColor(this, value);
}

void TMemo::SetVerticalScrollBar(bool value)
{
    setVerticalScrollBarPolicy(value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

}  // namespace KsPlatform
