#pragma once
// Small helpers the form's builders share: a control made on a parent with its
// component name and bounds, and a label with its caption.

#include "controls/Label.h"

#include <QString>

namespace KsDemoBuild {

// A control of class T on a parent, named, at its bounds (a negative size keeps the
// control's own).
template <class T>
T* Make(QWidget* parent, const char* name, int32_t left, int32_t top, int32_t width = -1, int32_t height = -1)
{
    auto* control = new T(parent);
    control->SetName(QString::fromLatin1(name));
    control->SetBounds(left, top, width < 0 ? control->Width() : width, height < 0 ? control->Height() : height);
    return control;
}

inline KsPlatform::TLabel* MakeLabel(QWidget* parent, const char* name, int32_t left, int32_t top, const QString& caption)
{
    auto* label = Make<KsPlatform::TLabel>(parent, name, left, top);
    label->SetCaption(caption);
    return label;
}

}  // namespace KsDemoBuild
