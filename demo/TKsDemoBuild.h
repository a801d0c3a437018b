#pragma once
// Small helpers the form's builders share: a control made on a parent with its
// component name and bounds, with its caption, and the few kinds every tab uses.

#include "controls/CheckBox.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/PageControl.h"
#include "controls/Panel.h"
#include "controls/SpeedButton.h"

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

// A control of class T with a caption (group boxes, speed buttons).
template <class T>
T* MakeCaptioned(QWidget* parent, const char* name, int32_t left, int32_t top, int32_t width, int32_t height,
                 const QString& caption)
{
    auto* control = Make<T>(parent, name, left, top, width, height);
    control->SetCaption(caption);
    return control;
}

inline KsPlatform::TGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption, int32_t left,
                                        int32_t top, int32_t width, int32_t height)
{
    return MakeCaptioned<KsPlatform::TGroupBox>(parent, name, left, top, width, height, caption);
}

inline KsPlatform::TSpeedButton* MakeButton(QWidget* parent, const char* name, int32_t left, int32_t top, int32_t width,
                                            int32_t height, const QString& caption)
{
    return MakeCaptioned<KsPlatform::TSpeedButton>(parent, name, left, top, width, height, caption);
}

inline KsPlatform::TCheckBox* MakeCheck(QWidget* parent, const char* name, int32_t left, int32_t top, int32_t width,
                                        const QString& caption, bool checked)
{
    auto* box = MakeCaptioned<KsPlatform::TCheckBox>(parent, name, left, top, width, 17, caption);
    box->SetChecked(checked);
    return box;
}

// A tab sheet of the option pages, named, with its caption.
inline KsPlatform::TTabSheet* MakeSheet(KsPlatform::TPageControl* pages, const char* name, const QString& caption)
{
    auto* sheet = new KsPlatform::TTabSheet(pages);
    sheet->SetName(QString::fromLatin1(name));
    sheet->SetCaption(caption);
    return sheet;
}

// A white sample panel, lowered, with an optional caption.
inline KsPlatform::TPanel* MakeSample(QWidget* parent, const char* name, int32_t left, int32_t top, int32_t width,
                                      int32_t height, const QString& caption)
{
    auto* panel = new KsPlatform::TPanel(parent);
    panel->SetName(QString::fromLatin1(name));
    panel->SetBounds(left, top, width, height);
    panel->SetBevelOuter(KsPlatform::bvLowered);
    panel->SetColor(KsPlatform::clWhite);
    panel->SetCaption(caption);
    return panel;
}

}  // namespace KsDemoBuild
