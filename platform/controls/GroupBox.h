#pragma once
// A group box: a captioned frame around the controls placed on it.

#include "KsPlatformExport.h"
#include "controls/Control.h"

#include <QGroupBox>

namespace KsPlatform {

// Children are placed by bounds from the box's top-left corner, as on the classic
// platform (the caption and the frame lie inside those coordinates).
class KS_PLATFORM_EXPORT TGroupBox : public TControlOf<QGroupBox> {
    Q_OBJECT
public:
    explicit TGroupBox(QWidget* parent = nullptr);
    ~TGroupBox() override;

    QString Caption() const { return title(); }
    void SetCaption(const QString& value) { setTitle(value); }
};

}  // namespace KsPlatform
