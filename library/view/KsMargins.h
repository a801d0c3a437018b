#pragma once
// TKsMargin: the settings of the dotted outline that marks the printer's printable
// area on the on-screen page. Published as the preview's Margins property. GUI thread
// only, as the preview that owns it.

#include "KsPreviewExport.h"
#include "base/Classes.h"
#include "graphics/Graphics.h"

class TKsPreview;

class KS_PREVIEW_EXPORT TKsMargin : public KsPlatform::TPersistent {
    Q_OBJECT
    Q_PROPERTY(KsPlatform::TColor MarginColor READ MarginColor WRITE SetMarginColor)
    Q_PROPERTY(bool ShowMargins READ ShowMargins WRITE SetShowMargins)
    Q_CLASSINFO("default:MarginColor", "12632256")
    Q_CLASSINFO("default:ShowMargins", "true")
public:
    // Preview is the owning preview (not owned), repainted when a setting changes.
    explicit TKsMargin(TKsPreview* Preview);

    KsPlatform::TColor MarginColor() const { return marginColor_; }
    void SetMarginColor(KsPlatform::TColor Value);
    void SetMarginColor(Qt::GlobalColor Value);
    void SetMarginColor(const QColor& Value);
    template <class T>
        requires KsPlatform::NotAColor<T>
    void SetMarginColor(T) = delete;
    bool ShowMargins() const { return showMargins_; }
    void SetShowMargins(bool Value);

    TKsPreview* Preview() { return preview_; }
    const TKsPreview* Preview() const { return preview_; }

private:
    void Changed();  // repaints the preview and the page on it
    void CheckNotPrinting() const;  // EPrinter while a job of the preview runs

    KsPlatform::TColor marginColor_ = KsPlatform::clSilver;
    TKsPreview* preview_ = nullptr;
    bool showMargins_ = true;
};
