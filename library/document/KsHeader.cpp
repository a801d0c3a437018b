/*
 * Keeps the settings of a header or footer band and has the preview render the page again when a
 * visible band changes. Plain values arrive through the setters, which call Changed; edits to the
 * band's font, brush or line reach it through their OnChange handlers. Changed passes a visible
 * band on to Rerender, and accepted_ holds the last settings that were taken, so a failed
 * rendering or a change during a print job can be rolled back.
 */
#include "KsHeader.h"
#include "KsHeader_p.h"

#include "KsPreview.h"
#include "base/SysUtils.h"

using namespace KsPlatform;

TKsHeaderFooterPrivate::TKsHeaderFooterPrivate(TKsHeaderFooter* Q, TKsPreview* Preview, const QString& Text)
    : q(Q),
      text_(Text),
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
    font_->OnChange = [this](QObject*) { Changed(); };
    brush_->OnChange = [this](QObject*) { Changed(); };
    line_->OnChange = [this](QObject*) { Changed(); };
    // The first change may already fail, so there must be a state to go back to from the start.
    accepted_ = Settings();
}

// The handlers capture this, so they are disconnected before the members they use are destroyed.
TKsHeaderFooterPrivate::~TKsHeaderFooterPrivate()
{
    font_->OnChange = nullptr;
    brush_->OnChange = nullptr;
    line_->OnChange = nullptr;
}

TKsHeaderFooterPrivate::TSettings TKsHeaderFooterPrivate::Settings() const
{
    return {alignment_, text_, font_->Data(), brush_->Data(), line_->Data(), showLine_, visible_};
}

void TKsHeaderFooterPrivate::Restore(const TSettings& Settings)
{
    // With the flag set, Changed and Rerender return at once, so handlers fired by SetData cannot
    // render half-restored settings.
    restoring_ = true;
    alignment_ = Settings.Alignment;
    text_ = Settings.Text;
    font_->SetData(Settings.Font);
    brush_->SetData(Settings.Brush);
    line_->SetData(Settings.Line);
    showLine_ = Settings.ShowLine;
    visible_ = Settings.Visible;
    restoring_ = false;
}

void TKsHeaderFooterPrivate::Rerender()
{
    if (restoring_) return;
    // Taken before rendering, so that accepted_ records the settings the rendering started from.
    TSettings drawn = Settings();
    if (preview_) {
        try {
            preview_->RenderPageFor(q);
        } catch (...) {
            // A setting the band cannot be drawn with is taken back; the page keeps the
            // picture it shows.
            Restore(accepted_);
            throw;
        }
    }
    accepted_ = std::move(drawn);
}

// Setters call this before they touch a value, so a refusal leaves nothing to restore, unlike in
// Changed, where the edit has already happened.
void TKsHeaderFooterPrivate::CheckNotPrinting() const
{
    if (preview_ && preview_->PrintingJob()) RaisePrintingInProgress();
}

void TKsHeaderFooterPrivate::Changed()
{
    if (restoring_) return;
    // The band's own font, brush or line changed while a job of the preview runs: taken
    // back, and refused.
    if (preview_ && preview_->PrintingJob()) {
        Restore(accepted_);
        RaisePrintingInProgress();
    }
    // A hidden band's settings are accepted undrawn. If its text goes from A to B while hidden and
    // SetVisible(true) then fails, the band returns to hidden with text B.
    if (visible_)
        Rerender();
    else
        accepted_ = Settings();
}

TKsHeaderFooter::TKsHeaderFooter(TKsPreview* Preview, const QString& Text)
    : d(std::make_unique<TKsHeaderFooterPrivate>(this, Preview, Text))
{
}

TKsHeaderFooter::~TKsHeaderFooter() = default;

TAlignment TKsHeaderFooter::Alignment() const { return d->alignment_; }
QString TKsHeaderFooter::Text() const { return d->text_; }
TFont* TKsHeaderFooter::Font() { return d->font_.get(); }
const TFont* TKsHeaderFooter::Font() const { return d->font_.get(); }
TBrush* TKsHeaderFooter::Brush() { return d->brush_.get(); }
const TBrush* TKsHeaderFooter::Brush() const { return d->brush_.get(); }
TPen* TKsHeaderFooter::Line() { return d->line_.get(); }
const TPen* TKsHeaderFooter::Line() const { return d->line_.get(); }
bool TKsHeaderFooter::ShowLine() const { return d->showLine_; }
bool TKsHeaderFooter::Visible() const { return d->visible_; }
TKsPreview* TKsHeaderFooter::Preview() { return d->preview_; }
const TKsPreview* TKsHeaderFooter::Preview() const { return d->preview_; }

void TKsHeaderFooter::SetAlignment(TAlignment Value)
{
    // Comes before the comparison, so even an unchanged value is refused during a job.
    d->CheckNotPrinting();
    if (Value == d->alignment_) return;
    d->alignment_ = Value;
    d->Changed();
}

void TKsHeaderFooter::SetText(const QString& Value)
{
    d->CheckNotPrinting();
    if (Value == d->text_) return;
    d->text_ = Value;
    d->Changed();
}

void TKsHeaderFooter::SetFont(TFont* Value)
{
    d->CheckNotPrinting();
    // Value is assigned into the band's own font, not kept; null or that same font changes
    // nothing. Rendering is left to the OnChange handler.
    if (Value && Value != d->font_.get()) d->font_->Assign(Value);
}

void TKsHeaderFooter::SetBrush(TBrush* Value)
{
    d->CheckNotPrinting();
    if (Value && Value != d->brush_.get()) d->brush_->Assign(Value);
}

void TKsHeaderFooter::SetLine(TPen* Value)
{
    d->CheckNotPrinting();
    if (Value && Value != d->line_.get()) d->line_->Assign(Value);
}

void TKsHeaderFooter::SetShowLine(bool Value)
{
    d->CheckNotPrinting();
    if (Value == d->showLine_) return;
    d->showLine_ = Value;
    d->Changed();
}

void TKsHeaderFooter::SetVisible(bool Value)
{
    d->CheckNotPrinting();
    if (Value == d->visible_) return;
    d->visible_ = Value;
    // Changed would not do for hiding: visible_ is already false, so it would only record the
    // settings and leave the band on the page.
    d->Rerender();  // shown or hidden, the page changes
}
