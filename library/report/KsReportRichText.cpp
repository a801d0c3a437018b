// TKsReportWriter's rich text: HTML or Markdown laid out by QTextDocument at the
// printer's resolution, its lines drawn through the preview's commands.
//
// Drawn: every laid-out line's text runs where the layout puts them, in their font
// family, point size (rounded to whole points), bold, italic, underline and strike-out,
// and their foreground colour; a character background as a filled box behind its run;
// the markers of lists (disc, circle, square as bullets; numbered and lettered ones as
// their text); images (<img>, from AddImage) stretched to the size the layout gave them.
// Table cells' texts are drawn where the layout puts them.
// Not drawn: block and frame backgrounds and borders, table borders and cell
// backgrounds, horizontal rules, text outlines, shadows and letter spacing; super- and
// subscripts sit on the line's baseline. A run is drawn with the preview's own text
// measuring, so its width can differ from Qt's by a little; each run starts where Qt
// placed it.
#include "KsReportWriter.h"
#include "KsReportWriter_p.h"

#include "base/SysUtils.h"
#include "graphics/Picture.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace KsPlatform;

namespace {

TColor ColorOf(const QColor& Color) { return TColor(Color.red() | (Color.green() << 8) | (Color.blue() << 16)); }

class TRichTextBlock final : public TKsReportBlock {
public:
    TRichTextBlock(const QString& Text, TKsRichTextKind Kind, const TKsReportFont& Font,
                   const TKsReportImages& Images)
        : text_(Text), kind_(Kind), font_(Font), images_(Images)
    {
    }

    int64_t FirstHeight(TKsReportWriterPrivate& W) override
    {
        Layout(W);
        return lines_.empty() ? 0 : lines_.front().Bottom;
    }

    void Flow(TKsReportWriterPrivate& W) override
    {
        Layout(W);
        int64_t base = W.state_.Y, shift = 0, lowest = 0;
        for (size_t i = 0; i < lines_.size(); ++i) {
            const TLine& line = lines_[i];
            const bool breakable = line.Top >= lowest;  // nothing above reaches into this line
            if (breakable && base + (line.Bottom - shift) > W.frame_.Bottom && (line.Top > shift || !W.state_.AtTop)) {
                W.NewPage();
                base = W.state_.Y;
                shift = line.Top;
            }
            for (const TItem& item : line.Items) Draw(W, item, base - shift);
            lowest = std::max(lowest, line.Bottom);
            W.state_.Y = std::max(W.state_.Y, base + line.Bottom - shift);
            W.state_.AtTop = false;
        }
    }

private:
    struct TItem {
        enum TKind : uint8_t { Run, Image, Fill } Kind = Run;
        int64_t X = 0, Y = 0, W = 0, H = 0;  // the document's pixels; Y the top of the text cell
        QString Text;
        TKsReportFont Font;
        TColor Color = 0;
        std::shared_ptr<TPicture> Picture;
    };
    struct TLine {
        int64_t Top = 0, Bottom = 0;
        std::vector<TItem> Items;
    };

    static TKsReportFont FontOf(const QTextCharFormat& Format, const TKsReportFont& Base)
    {
        const QFont f = Format.font();
        TKsReportFont font = Base;
        font.Name = f.family();
        if (f.pointSizeF() > 0) font.Size = RoundToInt32(Extended(f.pointSizeF()));
        TFontStyles style;
        if (f.bold()) style |= fsBold;
        if (f.italic()) style |= fsItalic;
        if (f.underline() || Format.fontUnderline()) style |= fsUnderline;
        if (f.strikeOut()) style |= fsStrikeOut;
        font.Style = style;
        if (Format.foreground().style() != Qt::NoBrush) font.Color = ColorOf(Format.foreground().color());
        return font;
    }

    static QString ListMarker(const QTextBlock& Block)
    {
        QTextList* list = Block.textList();
        if (!list) return {};
        switch (list->format().style()) {
        case QTextListFormat::ListDisc:
            return QString(QChar(0x2022));
        case QTextListFormat::ListCircle:
            return QString(QChar(0x25E6));
        case QTextListFormat::ListSquare:
            return QString(QChar(0x25AA));
        default:
            return list->itemText(Block);
        }
    }

    void Layout(TKsReportWriterPrivate& W)
    {
        const int64_t width = W.Width();
        if (width == width_) return;
        QTextDocument doc;
        doc.setDocumentMargin(0);
        QFont base(font_.Name);
        base.setPointSize(std::max(1, font_.Size));
        base.setBold(font_.Style.testFlag(fsBold));
        base.setItalic(font_.Style.testFlag(fsItalic));
        // As the platform measures text: no hinting, no kerning.
        base.setHintingPreference(QFont::PreferNoHinting);
        base.setKerning(false);
        doc.setDefaultFont(base);
        // Laid out at the printer's resolution.
        QImage device(1, 1, QImage::Format_ARGB32);
        const int ppi = W.preview_->PrinterPixelsPerInch();
        device.setDotsPerMeterX(int(std::lround(ppi / 0.0254)));
        device.setDotsPerMeterY(int(std::lround(ppi / 0.0254)));
        doc.documentLayout()->setPaintDevice(&device);
        for (const TKsReportImage& image : images_)
            doc.addResource(QTextDocument::ImageResource, QUrl(image.Name), image.Image);
        if (kind_ == TKsRichTextKind::Markdown)
            doc.setMarkdown(text_);
        else
            doc.setHtml(text_);
        doc.setTextWidth(qreal(width));
        (void)doc.size();  // the layout is lazy: this finishes it

        lines_.clear();
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            QTextLayout* tl = block.layout();
            if (!tl || tl->lineCount() == 0) continue;
            // The layout's position within the document (frames and table cells included);
            // its lines lie relative to it.
            const QPointF origin = layout->blockBoundingRect(block).topLeft();
            for (int i = 0; i < tl->lineCount(); ++i) {
                const QTextLine line = tl->lineAt(i);
                const QRectF rect = line.rect().translated(origin);
                TLine out;
                out.Top = std::llround(rect.top());
                out.Bottom = std::llround(rect.bottom());
                const qreal baseline = rect.top() + line.ascent();
                if (i == 0) AddMarker(W, block, origin.x() + line.x(), baseline, out);
                AddRuns(W, doc, block, line, origin, baseline, out);
                lines_.push_back(std::move(out));
            }
        }
        std::stable_sort(lines_.begin(), lines_.end(), [](const TLine& a, const TLine& b) { return a.Top < b.Top; });
        width_ = width;
    }

    void AddMarker(TKsReportWriterPrivate& W, const QTextBlock& Block, qreal Left, qreal Baseline, TLine& Out)
    {
        const QString marker = ListMarker(Block);
        if (marker.isEmpty()) return;
        const TKsReportFont font = FontOf(Block.charFormat(), font_);
        W.UseFont(font);
        const int64_t markerWidth = std::llround(W.preview_->TextWidth(marker + QLatin1Char(' '), ksPixels));
        TItem item;
        item.Text = marker;
        item.Font = font;
        item.X = std::llround(Left) - markerWidth;
        item.Y = std::llround(Baseline) - W.Ascent(font);
        Out.Items.push_back(std::move(item));
    }

    void AddRuns(TKsReportWriterPrivate& W, QTextDocument& Doc, const QTextBlock& Block, const QTextLine& Line,
                 QPointF Origin, qreal Baseline, TLine& Out)
    {
        const int lineStart = Line.textStart(), lineEnd = Line.textStart() + Line.textLength();
        for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const int fragmentStart = fragment.position() - Block.position();
            const int start = std::max(lineStart, fragmentStart);
            const int end = std::min(lineEnd, fragmentStart + fragment.length());
            if (start >= end) continue;
            const QTextCharFormat format = fragment.charFormat();
            const qreal x0 = Origin.x() + Line.cursorToX(start);
            const qreal x1 = Origin.x() + Line.cursorToX(end);
            if (format.isImageFormat()) {
                const QTextImageFormat image = format.toImageFormat();
                const QImage picture = Doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
                if (picture.isNull() || picture.width() == 0) continue;
                TItem item;
                item.Kind = TItem::Image;
                item.X = std::llround(x0);
                item.W = std::max<int64_t>(1, std::llround(x1 - x0));
                item.H = std::max<int64_t>(1, item.W * picture.height() / picture.width());
                item.Y = std::llround(Baseline) - item.H;
                item.Picture = std::make_shared<TPicture>();
                item.Picture->SetGraphic(std::make_unique<TBitmap>(picture));
                Out.Items.push_back(std::move(item));
                continue;
            }
            QString text = fragment.text().mid(start - fragmentStart, end - start);
            text.remove(QChar::LineSeparator);
            text.remove(QChar::ObjectReplacementCharacter);
            text.remove(QChar::ParagraphSeparator);
            while (text.endsWith(QLatin1Char(' '))) text.chop(1);  // nothing to see
            const TKsReportFont font = FontOf(format, font_);
            if (format.background().style() != Qt::NoBrush) {
                TItem fill;
                fill.Kind = TItem::Fill;
                fill.X = std::llround(x0);
                fill.W = std::llround(x1 - x0);
                fill.Y = Out.Top;
                fill.H = Out.Bottom - Out.Top;
                fill.Color = ColorOf(format.background().color());
                Out.Items.push_back(std::move(fill));
            }
            if (text.trimmed().isEmpty()) continue;
            TItem item;
            item.Text = text;
            item.Font = font;
            item.X = std::llround(x0);
            item.Y = std::llround(Baseline) - W.Ascent(font);
            Out.Items.push_back(std::move(item));
        }
    }

    void Draw(TKsReportWriterPrivate& W, const TItem& Item, int64_t Offset)
    {
        if (!W.Drawing()) return;
        const double x = double(W.frame_.Left + Item.X), y = double(Offset + Item.Y);
        switch (Item.Kind) {
        case TItem::Run:
            W.UseFont(Item.Font);
            W.preview_->CanvasBrush()->SetStyle(bsClear);
            W.preview_->TextOut(x, y, Item.Text, ksPixels, false);
            break;
        case TItem::Fill:
            W.FillBox(int64_t(x), int64_t(y), int64_t(x) + Item.W, int64_t(y) + Item.H, Item.Color);
            break;
        case TItem::Image:
            W.preview_->StretchDraw(KsPlatform::Rect(CheckedInt32(int64_t(x)), CheckedInt32(int64_t(y)),
                                                     CheckedInt32(int64_t(x) + Item.W), CheckedInt32(int64_t(y) + Item.H)),
                                    Item.Picture.get(), ksPixels, false);
            break;
        }
    }

    QString text_;
    TKsRichTextKind kind_;
    TKsReportFont font_;
    TKsReportImages images_;
    int64_t width_ = -1;
    std::vector<TLine> lines_;
};

}  // namespace

std::shared_ptr<TKsReportBlock> MakeRichTextBlock(const QString& Text, TKsRichTextKind Kind, const TKsReportFont& Font,
                                                  const TKsReportImages& Images)
{
    return std::make_shared<TRichTextBlock>(Text, Kind, Font, Images);
}
