#include "KsHeader.h"

#include "KsPreview.h"

using namespace KsPlatform;

TKsHeaderFooter::TKsHeaderFooter(TKsPreview* Preview, const QString& Text)
    : text_(Text),
      font_(std::make_unique<TFont>()),
      brush_(std::make_unique<TBrush>()),
      line_(std::make_unique<TPen>()),
      preview_(Preview)
{
    font_->SetName(QStringLiteral("Times New Roman"));
    font_->SetSize(14);
    font_->SetStyle(TFontStyles());
    font_->SetColor(clBlack);
    brush_->SetColor(clWhite);
    brush_->SetStyle(bsClear);
    line_->SetColor(clBlack);
    line_->SetStyle(psSolid);
    line_->SetWidth(1);
    // Connected only now, so that setting the defaults above never renders.
    font_->OnChange = [this](QObject* Sender) { Changed(Sender); };
    brush_->OnChange = [this](QObject* Sender) { Changed(Sender); };
    line_->OnChange = [this](QObject* Sender) { Changed(Sender); };
}

TKsHeaderFooter::~TKsHeaderFooter()
{
    font_->OnChange = nullptr;
    brush_->OnChange = nullptr;
    line_->OnChange = nullptr;
}

void TKsHeaderFooter::Rerender()
{
    if (preview_) preview_->RenderPage(true);
}

void TKsHeaderFooter::Changed(QObject*)
{
    if (visible_) Rerender();
}

void TKsHeaderFooter::SetAlignment(TAlignment Value)
{
    if (Value == alignment_) return;
    alignment_ = Value;
    if (visible_) Rerender();
}

void TKsHeaderFooter::SetText(const QString& Value)
{
    if (Value == text_) return;
    text_ = Value;
    if (visible_) Rerender();
}

void TKsHeaderFooter::SetFont(TFont* Value)
{
    if (Value && Value != font_.get()) font_->Assign(Value);
}

void TKsHeaderFooter::SetBrush(TBrush* Value)
{
    if (Value && Value != brush_.get()) brush_->Assign(Value);
}

void TKsHeaderFooter::SetLine(TPen* Value)
{
    if (Value && Value != line_.get()) line_->Assign(Value);
}

void TKsHeaderFooter::SetShowLine(bool Value)
{
    if (Value == showLine_) return;
    showLine_ = Value;
    if (visible_) Rerender();
}

void TKsHeaderFooter::SetVisible(bool Value)
{
    if (Value == visible_) return;
    visible_ = Value;
    Rerender();  // shown or hidden, the page changes
}
