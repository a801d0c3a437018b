#pragma once
// The settings of one band (header or footer): one line of text with fields, its
// alignment, font, background brush and separating rule. GUI thread only, as the
// preview that owns it.

#include "KsPreviewExport.h"
#include "base/Classes.h"
#include "graphics/Graphics.h"

#include <QString>

#include <memory>

class TKsPreview;
class TKsHeaderFooterPrivate;

class KS_PREVIEW_EXPORT TKsHeaderFooter : public KsPlatform::TPersistent {
    Q_OBJECT
    Q_PROPERTY(KsPlatform::KsClasses::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(KsPlatform::TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(KsPlatform::TBrush* Brush READ Brush WRITE SetBrush)
    Q_PROPERTY(KsPlatform::TPen* Line READ Line WRITE SetLine)
    Q_PROPERTY(bool ShowLine READ ShowLine WRITE SetShowLine)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_CLASSINFO("default:ShowLine", "true")
    // The band's brush starts clear (a solid one is then written too).
    Q_CLASSINFO("default:Brush.Style", "bsClear")
    Q_CLASSINFO("default:Visible", "true")
public:
    // Preview is the owning preview (not owned), whose current page is re-rendered
    // when a setting of a visible band changes. Construction never renders.
    TKsHeaderFooter(TKsPreview* Preview, const QString& Text);
    ~TKsHeaderFooter() override;

    KsPlatform::TAlignment Alignment() const;
    void SetAlignment(KsPlatform::TAlignment Value);
    QString Text() const;
    void SetText(const QString& Value);
    // The band's own font, brush and rule, to be changed through; const from a const band.
    KsPlatform::TFont* Font();
    const KsPlatform::TFont* Font() const;
    void SetFont(KsPlatform::TFont* Value);  // copies, unless it is the band's own font
    KsPlatform::TBrush* Brush();
    const KsPlatform::TBrush* Brush() const;
    void SetBrush(KsPlatform::TBrush* Value);
    KsPlatform::TPen* Line();
    const KsPlatform::TPen* Line() const;
    void SetLine(KsPlatform::TPen* Value);
    bool ShowLine() const;
    void SetShowLine(bool Value);
    bool Visible() const;
    void SetVisible(bool Value);

    TKsPreview* Preview();
    const TKsPreview* Preview() const;

private:
    friend class TKsHeaderFooterPrivate;
    std::unique_ptr<TKsHeaderFooterPrivate> d;
};
