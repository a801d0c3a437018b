/*
 * Keeps the settings of one band and has the page rendered again when they change. A setter first
 * refuses during a print job, then stores a differing value and goes on to Changed, or in
 * SetVisible straight to Rerender. Edits made directly on the font, brush or line reach Changed
 * through their OnChange callbacks. accepted_ is the last snapshot taken as good, which Restore
 * puts back when a render throws or a job is running.
 */
#include "KsHeader.h"

#include "KsPreview.h"
#include "base/SysUtils.h"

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
    // The defaults are the first state to fall back on, should the very first change fail to
    // render.
    accepted_ = Settings();
}

TKsHeaderFooter::~TKsHeaderFooter()
{
    // The callbacks capture this, so they are cleared before the members go.
    font_->OnChange = nullptr;
    brush_->OnChange = nullptr;
    line_->OnChange = nullptr;
}

TKsHeaderFooter::TSettings TKsHeaderFooter::Settings() const
{
    return {alignment_, text_, font_->Data(), brush_->Data(), line_->Data(), showLine_, visible_};
}

void TKsHeaderFooter::Restore(const TSettings& Settings)
{
    // While the flag is set, Changed and Rerender return at once, so changes announced by the
    // SetData calls below neither render a half-restored band nor recurse.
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

void TKsHeaderFooter::Rerender()
{
    if (restoring_) return;
    TSettings drawn = Settings();
    if (preview_) {
        try {
            preview_->RenderPageFor(this);
        } catch (...) {
            // A setting the band cannot be drawn with is taken back; the page keeps the
            // picture it shows.
            Restore(accepted_);
            throw;
        }
    }
    accepted_ = std::move(drawn);
}

void TKsHeaderFooter::CheckNotPrinting() const
{
    if (preview_ && preview_->PrintingJob()) RaisePrintingInProgress();
}

void TKsHeaderFooter::Changed(QObject*)
{
    if (restoring_) return;
    // The band's own font, brush or line changed while a job of the preview runs: taken
    // back, and refused.
    if (preview_ && preview_->PrintingJob()) {
        // An edit made on the font, brush or line has already happened when its callback runs, so
        // CheckNotPrinting cannot stop it beforehand; it has to be undone.
        Restore(accepted_);
        RaisePrintingInProgress();
    }
    // Settings of a hidden band are accepted without a trial render. If SetVisible(true) then
    // fails to draw them, the snapshot restored still has visible_ false, so the band is hidden
    // again.
    if (visible_)
        Rerender();
    else
        accepted_ = Settings();
}

void TKsHeaderFooter::SetAlignment(TAlignment Value)
{
    CheckNotPrinting();
    if (Value == alignment_) return;
    alignment_ = Value;
    Changed(this);
}

void TKsHeaderFooter::SetText(const QString& Value)
{
    CheckNotPrinting();
    if (Value == text_) return;
    text_ = Value;
    Changed(this);
}

void TKsHeaderFooter::SetFont(TFont* Value)
{
    CheckNotPrinting();
    // Changed is not called here: the copy announces itself through font_->OnChange.
    if (Value && Value != font_.get()) font_->Assign(Value);
}

void TKsHeaderFooter::SetBrush(TBrush* Value)
{
    CheckNotPrinting();
    if (Value && Value != brush_.get()) brush_->Assign(Value);
}

void TKsHeaderFooter::SetLine(TPen* Value)
{
    CheckNotPrinting();
    if (Value && Value != line_.get()) line_->Assign(Value);
}

void TKsHeaderFooter::SetShowLine(bool Value)
{
    CheckNotPrinting();
    if (Value == showLine_) return;
    showLine_ = Value;
    Changed(this);
}

void TKsHeaderFooter::SetVisible(bool Value)
{
    CheckNotPrinting();
    if (Value == visible_) return;
    visible_ = Value;
    // Going through Changed would skip the render for a band just hidden and leave it on the page.
    Rerender();  // shown or hidden, the page changes
}
