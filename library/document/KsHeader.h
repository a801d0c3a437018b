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

    KsPlatform::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(KsPlatform::TAlignment Value);
    QString Text() const { return text_; }
    void SetText(const QString& Value);
    // The band's own font, brush and rule, to be changed through; const from a const band.
    KsPlatform::TFont* Font() { return font_.get(); }
    const KsPlatform::TFont* Font() const { return font_.get(); }
    void SetFont(KsPlatform::TFont* Value);  // copies, unless it is the band's own font
    KsPlatform::TBrush* Brush() { return brush_.get(); }
    const KsPlatform::TBrush* Brush() const { return brush_.get(); }
    void SetBrush(KsPlatform::TBrush* Value);
    KsPlatform::TPen* Line() { return line_.get(); }
    const KsPlatform::TPen* Line() const { return line_.get(); }
    void SetLine(KsPlatform::TPen* Value);
    bool ShowLine() const { return showLine_; }
    void SetShowLine(bool Value);
    bool Visible() const { return visible_; }
    void SetVisible(bool Value);

    TKsPreview* Preview() { return preview_; }
    const TKsPreview* Preview() const { return preview_; }

private:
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
    void Changed(QObject* Sender);  // re-renders when visible
    // Re-renders; when the band cannot be drawn, restores the settings last drawn
    // and raises.
    void Rerender();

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
