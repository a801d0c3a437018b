#pragma once
// The settings of one band (header or footer): one line of text with fields, its
// alignment, font, background brush and separating rule.

#include "Classes.h"
#include "Graphics.h"

#include <QString>

#include <memory>

class TKsPreview;

class TKsHeaderFooter : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(KsClasses::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(TBrush* Brush READ Brush WRITE SetBrush)
    Q_PROPERTY(TPen* Line READ Line WRITE SetLine)
    Q_PROPERTY(bool ShowLine READ ShowLine WRITE SetShowLine)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_CLASSINFO("default:ShowLine", "true")
    Q_CLASSINFO("default:Visible", "true")
public:
    // Preview is the owning preview (not owned), whose current page is re-rendered
    // when a setting of a visible band changes. Construction never renders.
    TKsHeaderFooter(TKsPreview* Preview, const QString& Text);
    ~TKsHeaderFooter() override;

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    QString Text() const { return text_; }
    void SetText(const QString& Value);
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* Value);  // copies, unless it is the band's own font
    TBrush* Brush() const { return brush_.get(); }
    void SetBrush(TBrush* Value);
    TPen* Line() const { return line_.get(); }
    void SetLine(TPen* Value);
    bool ShowLine() const { return showLine_; }
    void SetShowLine(bool Value);
    bool Visible() const { return visible_; }
    void SetVisible(bool Value);

    TKsPreview* Preview() const { return preview_; }

private:
    void Changed(QObject* Sender);  // re-renders when visible
    void Rerender();

    TAlignment alignment_ = taLeftJustify;
    QString text_;
    std::unique_ptr<TFont> font_;
    std::unique_ptr<TBrush> brush_;
    std::unique_ptr<TPen> line_;
    TKsPreview* preview_ = nullptr;
    bool showLine_ = true;
    bool visible_ = true;
};
