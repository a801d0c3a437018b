#pragma once
// The state of a header or footer band behind TKsHeaderFooter. Not installed.

#include "KsHeader.h"

#include <QString>

#include <memory>

class TKsHeaderFooterPrivate {
public:
    TKsHeaderFooterPrivate(TKsHeaderFooter* Q, TKsPreview* Preview, const QString& Text);
    ~TKsHeaderFooterPrivate();

    // Everything the band draws with, kept as last drawn so that a setting the page
    // cannot be drawn with is taken back.
    struct TSettings {
        KsPlatform::TAlignment Alignment;
        QString Text;
        KsPlatform::TFontData Font;
        KsPlatform::TBrushData Brush;
        KsPlatform::TPenData Line;
        bool ShowLine;
        bool Visible;
    };
    // EPrinter "Printing in progress" while a job of the preview runs.
    void CheckNotPrinting() const;
    TSettings Settings() const;
    void Restore(const TSettings& Settings);
    void Changed();  // re-renders when visible
    // Re-renders; when the band cannot be drawn, restores the settings last drawn
    // and raises.
    void Rerender();

    TKsHeaderFooter* q;
    KsPlatform::TAlignment alignment_ = KsPlatform::taLeftJustify;
    QString text_;
    std::unique_ptr<KsPlatform::TFont> font_;
    std::unique_ptr<KsPlatform::TBrush> brush_;
    std::unique_ptr<KsPlatform::TPen> line_;
    TKsPreview* preview_ = nullptr;
    bool showLine_ = true;
    bool visible_ = true;
    bool restoring_ = false;
    TSettings accepted_;
};
