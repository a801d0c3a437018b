#pragma once
// The state of the margin-outline settings behind TKsMargin. Not installed.

#include "KsMargins.h"

class TKsMarginPrivate {
public:
    explicit TKsMarginPrivate(TKsPreview* Preview) : preview_(Preview) {}

    void Changed();                 // repaints the preview and the page on it
    void CheckNotPrinting() const;  // EPrinter while a job of the preview runs

    KsPlatform::TColor marginColor_ = KsPlatform::clSilver;
    TKsPreview* preview_ = nullptr;
    bool showMargins_ = true;
};
