#pragma once
// TKsMargin: the settings of the dotted outline that marks the printer's printable
// area on the on-screen page. Published as the preview's Margins property. GUI thread
// only, as the preview that owns it.

#include "KsPreviewExport.h"
#include "base/Classes.h"
#include "graphics/Graphics.h"

#include <memory>

class TKsPreview;
class TKsMarginPrivate;

class KS_PREVIEW_EXPORT TKsMargin : public KsPlatform::TPersistent {
    Q_OBJECT
    Q_PROPERTY(KsPlatform::TColor MarginColor READ MarginColor WRITE SetMarginColor)
    Q_PROPERTY(bool ShowMargins READ ShowMargins WRITE SetShowMargins)
    Q_CLASSINFO("default:MarginColor", "12632256")
    Q_CLASSINFO("default:ShowMargins", "true")
public:
    // Preview is the owning preview (not owned), repainted when a setting changes.
    explicit TKsMargin(TKsPreview* Preview);
    ~TKsMargin() override;

    KsPlatform::TColor MarginColor() const;
    void SetMarginColor(KsPlatform::TColor Value);
    bool ShowMargins() const;
    void SetShowMargins(bool Value);

    TKsPreview* Preview();
    const TKsPreview* Preview() const;

private:
    friend class TKsMarginPrivate;
    std::unique_ptr<TKsMarginPrivate> d;
};
