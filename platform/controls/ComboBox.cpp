#include "controls/ComboBox.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace KsPlatform {

TComboBox::TComboBox(QWidget* parent) : TControlOf<QComboBox>(parent, 145, 21)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // No inline completion from the items: the text is what was typed or written.
    setCompleter(nullptr);
    // Typing: every edit of the line by the user. Choosing: an item picked from the
    // list, which writes the line without a textEdited signal.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Changed(); });
    connect(this, &QComboBox::activated, this, [this] { Changed(); });
}

TComboBox::~TComboBox() = default;

void TComboBox::Changed()
{
    if (silent_) return;
    CallGuarded([this] { Fire(OnChange, this); });
}

QStringList TComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i) items << itemText(i);
    return items;
}

void TComboBox::SetItems(const QStringList& items)
{
    const QString text = currentText();
    const QSignalBlocker block(this);
    silent_ = true;
    clear();
    addItems(items);
    setEditText(text);
    silent_ = false;
}

void TComboBox::SetText(const QString& value)
{
    if (value == currentText()) return;
    const QSignalBlocker block(this);
    silent_ = true;
    setEditText(value);
    lineEdit()->setCursorPosition(int(value.size()));  // typing goes on at the end
    silent_ = false;
}

int TComboBox::ItemIndex() const { return findText(currentText(), Qt::MatchExactly); }

void TComboBox::SetItemIndex(int value)
{
    const QSignalBlocker block(this);
    silent_ = true;
    if (value >= 0 && value < count()) {
        setCurrentIndex(value);
        setEditText(itemText(value));
    } else {
        setEditText(QString());
    }
    silent_ = false;
}

}  // namespace KsPlatform
