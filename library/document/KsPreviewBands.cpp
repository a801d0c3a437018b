// Header and footer bands: field expansion, drawing and the band heights.

#include "KsPreview.h"
#include "KsPreview_p.h"

#include "base/SysUtils.h"
#include "KsMeasurements.h"

#include <QDateTime>

#include <functional>

using namespace KsPlatform;

namespace {

// Replaces every occurrence of Token, formatting the value anew for each one; each
// search starts again at the beginning.
void ReplaceToken(QString& Text, const QString& Token, const std::function<QString()>& Value)
{
    for (qsizetype at = Text.indexOf(Token); at >= 0; at = Text.indexOf(Token)) {
        Text.remove(at, Token.size());
        Text.insert(at, Value());
    }
}

}  // namespace

QString TKsPreview::ExpandTokens(int32_t PageNo, const QString& Text) const
{
    // Every token opens with a brace: most texts have none and are shown as they are.
    if (!Text.contains(u'{')) return Text;
    QString result = Text;
    ReplaceToken(result, QStringLiteral("{DATE}"), [] {
        return FormatDateTime(QStringLiteral("dd-mmm-yyyy"), QDateTime::currentDateTime());
    });
    ReplaceToken(result, QStringLiteral("{TIME}"), [] {
        return FormatDateTime(QStringLiteral("hh:nn"), QDateTime::currentDateTime());
    });
    ReplaceToken(result, QStringLiteral("{PAGE}"), [PageNo] { return QString::number(PageNo); });
    ReplaceToken(result, QStringLiteral("{NUMPAGES}"), [this] { return QString::number(PageCount()); });
    return result;
}

int32_t TKsPreviewPrivate::BandTextLeft(TCanvas* Canvas, TAlignment Alignment, const QString& Text) const
{
    const int32_t textWidth = Canvas->TextWidth(Text);
    switch (Alignment) {
    case taRightJustify:
        // Ends at the right edge of the printable area.
        return CheckedInt32(int64_t(RoundToInt32(q->PrintableWidth(ksPixels))) + q->LeftMargin() - textWidth);
    case taCenter:
        // Centred on the whole sheet, not on the printable area.
        return CheckedInt32((int64_t(RoundToInt32(q->PhysicalPageWidth(ksPixels))) - textWidth) / 2);
    default:
        return q->LeftMargin();
    }
}

void TKsPreview::DrawHeader()
{
    TCanvas* canvas = d->recordingCanvas_.get();
    const TKsHeaderFooter* band = d->header_.get();
    int32_t x = LeftMargin();
    canvas->SetFont(band->Font());
    canvas->SetBrush(band->Brush());
    canvas->SetPen(band->Line());
    ScalePrinterFont(canvas, d->printer_);
    const QString text = ExpandTokens(d->currentPage_, band->Text());
    x = d->BandTextLeft(canvas, band->Alignment(), text);
    const int32_t cellHeight = canvas->TextHeight(QStringLiteral("0"));
    const int32_t top = TopMargin();
    canvas->TextOut(x, top, text);
    if (band->ShowLine()) {
        const int32_t rule = CheckedInt32(int64_t(top) + cellHeight);
        canvas->MoveTo(LeftMargin(), rule);
        canvas->LineTo(CheckedInt32(int64_t(RoundToInt32(PhysicalPageWidth(ksPixels))) - RightMargin()), rule);
    }
}

void TKsPreview::DrawFooter()
{
    TCanvas* canvas = d->recordingCanvas_.get();
    const TKsHeaderFooter* band = d->footer_.get();
    int32_t x = LeftMargin();
    // Nine properties only: character set, pitch and pen mode stay as the canvas has them.
    canvas->Font()->SetColor(band->Font()->Color());
    canvas->Font()->SetSize(band->Font()->Size());
    canvas->Font()->SetName(band->Font()->Name());
    canvas->Font()->SetStyle(band->Font()->Style());
    canvas->Brush()->SetColor(band->Brush()->Color());
    canvas->Brush()->SetStyle(band->Brush()->Style());
    canvas->Pen()->SetColor(band->Line()->Color());
    canvas->Pen()->SetWidth(band->Line()->Width());
    canvas->Pen()->SetStyle(band->Line()->Style());
    ScalePrinterFont(canvas, d->printer_);
    const QString text = ExpandTokens(d->currentPage_, band->Text());
    x = d->BandTextLeft(canvas, band->Alignment(), text);
    const int32_t cellHeight = canvas->TextHeight(QStringLiteral("0"));
    const int32_t y = CheckedInt32(int64_t(RoundToInt32(PhysicalPageHeight(ksPixels))) -
                                   (int64_t(BottomMargin()) + cellHeight));
    canvas->TextOut(x, y, text);
    if (band->ShowLine()) {
        canvas->MoveTo(LeftMargin(), y);
        canvas->LineTo(CheckedInt32(int64_t(RoundToInt32(PhysicalPageWidth(ksPixels))) - RightMargin()), y);
    }
}

double TKsPreviewPrivate::BandHeight(const TKsHeaderFooter* Band, int32_t Margin, TKsMeasurement Measurement) const
{
    const TKsPrinterTurn turn(*this);  // in this preview's orientation
    TCanvas* canvas = printer_->Canvas();
    const TFontData saved = canvas->Font()->Data();
    int32_t cellHeight = 0;
    try {
        // The printer canvas adapts the font to the printer's vertical resolution.
        canvas->SetFont(Band->Font());
        cellHeight = canvas->TextHeight(QStringLiteral("0"));
    } catch (...) {
        canvas->Font()->SetData(saved);
        throw;
    }
    canvas->Font()->SetData(saved);
    return ConvertPixels(CheckedInt32(int64_t(cellHeight) + Margin), Measurement);
}

double TKsPreview::HeaderHeight(TKsMeasurement Measurement) const
{
    return d->BandHeight(d->header_.get(), TopMargin(), Measurement);
}

double TKsPreview::FooterHeight(TKsMeasurement Measurement) const
{
    return d->BandHeight(d->footer_.get(), BottomMargin(), Measurement);
}

namespace {

// The preview keeps its own bands; another band only lends its settings.
void CopyBandSettings(TKsHeaderFooter* target, const TKsHeaderFooter* source)
{
    target->SetAlignment(source->Alignment());
    target->SetText(source->Text());
    // Into the band's own objects, as its setters do (SetAlignment above has already
    // refused a change during a print job).
    target->Font()->Assign(source->Font());
    target->Brush()->Assign(source->Brush());
    target->Line()->Assign(source->Line());
    target->SetShowLine(source->ShowLine());
    target->SetVisible(source->Visible());
}

}  // namespace

void TKsPreview::SetHeader(TKsHeaderFooter* Value)
{
    d->CheckNotPrinting();
    if (Value && Value != d->header_.get()) CopyBandSettings(d->header_.get(), Value);
}

void TKsPreview::SetFooter(TKsHeaderFooter* Value)
{
    d->CheckNotPrinting();
    if (Value && Value != d->footer_.get()) CopyBandSettings(d->footer_.get(), Value);
}
