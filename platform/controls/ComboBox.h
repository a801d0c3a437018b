#pragma once
// An editable drop-down combo box.

#include "KsPlatformExport.h"
#include "controls/Control.h"

#include <QComboBox>
#include <QStringList>

namespace KsPlatform {

// An edit with a drop-down list of items (the classic csDropDown style). OnChange runs
// when the user changes the text: by typing (every keystroke) or by choosing an item
// from the list. Text and ItemIndex written from code raise no OnChange, so a handler
// may write the box's text without calling itself.
class KS_PLATFORM_EXPORT TComboBox : public TControlOf<QComboBox> {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr);
    ~TComboBox() override;

    QStringList Items() const;
    void SetItems(const QStringList& items);  // the text stays as it is
    QString Text() const { return currentText(); }
    void SetText(const QString& value);
    int ItemIndex() const;  // the item equal to the text, -1 for none
    void SetItemIndex(int value);
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int value) { setMaxVisibleItems(value); }
    TNotifyEvent OnChange;

private:
    void Changed();
    bool silent_ = false;
};

}  // namespace KsPlatform
