// TKsReportWriter's tables: a model's rows and columns, read once, flowed row by row
// with the header row repeated, rows kept whole, and running sums carried over.
#include "KsReportWriter.h"
#include "KsReportWriter_p.h"

#include "base/SysUtils.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace KsPlatform;

namespace {

// Turns an item model into a table block that measures itself and prints across pages. The
// constructor copies cells and header into TCell records, and everything later works from those.
// Layout derives column edges and row heights for the current width, and both FirstHeight and Flow
// call it before using them. Flow then walks the rows, and for each one either draws it whole,
// carries to a new page first, or splits it. Sums are held as scaled 64-bit integers in running_,
// which grows only after a row is drawn, so the lines printed at a page break cover just the rows
// above it.
TColor ColorOf(const QColor& Color)
{
    // Red goes in the lowest byte, then green, then blue, and alpha is dropped. For example, red
    // 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    return TColor(Color.red() | (Color.green() << 8) | (Color.blue() << 16));
}

// Reads a colour role that may hold a brush or a plain colour. An empty result means the model
// gave no usable colour, and the caller then keeps its own default.
std::optional<TColor> ColorOf(const QVariant& Value)
{
    if (!Value.isValid()) return std::nullopt;
    if (Value.canConvert<QBrush>()) {
        const QBrush brush = Value.value<QBrush>();
        // A brush without a style paints nothing, so its colour is not taken and the plain colour
        // is tried next.
        if (brush.style() != Qt::NoBrush) return ColorOf(brush.color());
    }
    if (Value.canConvert<QColor>()) {
        const QColor color = Value.value<QColor>();
        if (color.isValid()) return ColorOf(color);
    }
    return std::nullopt;
}

// One cell as copied from the model, with its font already resolved. It holds no model index, so
// it stays valid after the model changes.
struct TCell {
    QString Text;
    TAlignment Alignment = taLeftJustify;
    TKsReportFont Font;
    // Empty means the row's background, if there is one, shows through.
    std::optional<TColor> Background;
    QVariant Value;  // DisplayRole, for the sums
};

// Builds a header or body cell from its role values, with Base filling in whatever the model
// leaves out.
TCell ReadCell(const QVariant& Display, const QVariant& Align, const QVariant& Font, const QVariant& Foreground,
               const QVariant& Background, const TKsReportFont& Base)
{
    TCell cell;
    cell.Text = Display.toString();
    cell.Value = Display;
    if (Align.isValid()) {
        const int a = Align.toInt();
        // Right wins over centre when both flags are set; everything else, vertical flags
        // included, stays left.
        if (a & Qt::AlignRight)
            cell.Alignment = taRightJustify;
        else if (a & Qt::AlignHCenter)
            cell.Alignment = taCenter;
    }
    cell.Font = Base;
    // A model font replaces the name and the whole style, so a header cell with its own non-bold
    // font loses the bold of Base. The colour still comes from Base, as a QFont has none.
    if (Font.isValid() && Font.canConvert<QFont>()) {
        const QFont f = Font.value<QFont>();
        cell.Font.Name = f.family();
        // A QFont sized in pixels reports a point size of -1, and the size of Base is then kept.
        if (f.pointSizeF() > 0) cell.Font.Size = RoundToInt32(Extended(f.pointSizeF()));
        TFontStyles style;
        if (f.bold()) style |= fsBold;
        if (f.italic()) style |= fsItalic;
        if (f.underline()) style |= fsUnderline;
        if (f.strikeOut()) style |= fsStrikeOut;
        cell.Font.Style = style;
    }
    if (const std::optional<TColor> fg = ColorOf(Foreground)) cell.Font.Color = *fg;
    cell.Background = ColorOf(Background);
    return cell;
}

[[noreturn]] void RaiseSumOverflow(const QVariant& Value)
{
    throw EInvalidOp(QStringLiteral("'%1' does not fit a 64-bit sum").arg(Value.toString()));
}

// A decimal text as whole units of its Decimals-th decimal, exactly: digits beyond them
// round half to even. False when the text is no plain decimal number.
bool ScaledDecimal(QStringView Text, int32_t Decimals, int64_t& Result, const QVariant& Value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < Text.size() && (Text[i] == QLatin1Char('-') || Text[i] == QLatin1Char('+'))) negative = Text[i++] == QLatin1Char('-');
    int64_t units = 0;
    // Staying at -1 until the point is seen also makes a second point fail the digit test, so
    // "1.2.3" is rejected.
    int32_t decimals = -1;  // digits taken after the point; -1 before it
    int digits = 0;
    int firstDropped = -1;
    bool droppedMore = false;  // a non-zero digit after the first dropped one
    for (; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('.') && decimals < 0) {
            decimals = 0;
            continue;
        }
        // The second test turns away digits of other scripts, for which subtracting '0' would give
        // a wrong value.
        if (!c.isDigit() || c.unicode() > '9') return false;
        ++digits;
        const int digit = c.unicode() - '0';
        // Once enough decimals are taken, further digits only steer the rounding: the first
        // dropped one is kept, and the rest only matter if one is non-zero. With Decimals 0 this
        // starts right after the point.
        if (decimals >= Decimals) {
            if (firstDropped < 0)
                firstDropped = digit;
            else if (digit != 0)
                droppedMore = true;
            continue;
        }
        // Both steps are checked, since a long digit string can pass 64 bits at either one.
        if (__builtin_mul_overflow(units, int64_t(10), &units) || __builtin_add_overflow(units, int64_t(digit), &units))
            RaiseSumOverflow(Value);
        if (decimals >= 0) ++decimals;
    }
    // Rejects a lone sign or point, which would otherwise count as zero.
    if (digits == 0) return false;
    // Pads missing decimals with zeros: "7.5" with Decimals 2 arrives as 75 with one decimal taken
    // and becomes 750.
    for (int32_t d = std::max(decimals, 0); d < Decimals; ++d)
        if (__builtin_mul_overflow(units, int64_t(10), &units)) RaiseSumOverflow(Value);
    // With Decimals 2, "2.345" stays 234 because 234 is even, "2.355" goes from 235 to 236, and
    // "2.3451" goes to 235 because a non-zero digit follows the 5. The sign is applied afterwards,
    // so negative values round the same way.
    if (firstDropped > 5 || (firstDropped == 5 && (droppedMore || units % 2 == 1)))
        if (__builtin_add_overflow(units, int64_t(1), &units)) RaiseSumOverflow(Value);
    Result = negative ? -units : units;
    return true;
}

// A sum kept in whole units of the last decimal, in 64 bits: EInvalidOp beyond them.
int64_t Scaled(const QVariant& Value, int32_t Decimals)
{
    // A missing value or blank text adds nothing to the sum instead of raising an error.
    if (!Value.isValid()) return 0;
    Extended v = 0;
    if (Value.typeId() == QMetaType::QString) {
        QString text = Value.toString().trimmed();
        // Commas and spaces are taken as grouping, not as a decimal mark: "1,234.50" with two
        // decimals becomes 123450.
        text.remove(QLatin1Char(','));
        text.remove(QLatin1Char(' '));
        if (text.isEmpty()) return 0;
        int64_t exact = 0;
        // Plain decimal text is done here without floating point. Other forms, such as "1e3", go
        // on to the conversion below, and text that is no number at all raises EConvertError.
        if (ScaledDecimal(text, Decimals, exact, Value)) return exact;
        bool ok = false;
        v = Extended(QLocale::c().toDouble(text, &ok));
        if (!ok) throw EConvertError(QStringLiteral("'%1' is not a number to sum").arg(Value.toString()));
    } else {
        bool ok = false;
        v = Extended(Value.toDouble(&ok));
        if (!ok) throw EConvertError(QStringLiteral("'%1' is not a number to sum").arg(Value.toString()));
    }
    const Extended scaled = v * std::pow(10.0L, Extended(Decimals));
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too. The limit of 2^62 keeps the rounded result well inside 64 bits.
    if (!(std::fabs(scaled) < 0x1p62L)) RaiseSumOverflow(Value);
    return std::llrint(scaled);
}

// The reverse of Scaled for printing. With two decimals, -5 has magnitude 5, splits into 0 and 5,
// and prints as "-0.05"; the zero padding keeps it from reading "-0.5".
QString FormatScaled(int64_t Value, int32_t Decimals)
{
    const bool negative = Value < 0;
    // Negating in unsigned arithmetic also works for the lowest 64-bit value, which has no
    // positive counterpart in int64_t.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(Value) : uint64_t(Value);
    uint64_t unit = 1;
    for (int32_t i = 0; i < Decimals; ++i) unit *= 10;
    QString text = QString::number(magnitude / unit);
    if (Decimals > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % unit, Decimals, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

// A table that owns copies of its cells and can be flowed more than once: the layout is redone
// only when the width changes, and the sums restart with each Flow.
class TTableBlock final : public TKsReportBlock {
public:
    TTableBlock(const QAbstractItemModel* Model, const TKsTableFormat& Format, const TKsReportFont& Font)
        : format_(Format), font_(Font)
    {
        // At most nine decimals, so the power of ten in FormatScaled stays far from overflowing.
        format_.SumDecimals = std::clamp(format_.SumDecimals, 0, 9);
        // Without a model cols_ stays 0, and FirstHeight and Flow both return at once on that.
        if (!Model) return;
        // A snapshot: the flow reads only these copies, so a model that changes later
        // (or while the pages are made, from a handler) cannot tear the table.
        cols_ = std::max(0, Model->columnCount());
        const int rows = cols_ > 0 ? std::max(0, Model->rowCount()) : 0;
        if (format_.HeaderRow && cols_ > 0) {
            TKsReportFont bold = font_;
            bold.Style |= fsBold;
            for (int c = 0; c < cols_; ++c)
                header_.push_back(ReadCell(Model->headerData(c, Qt::Horizontal, Qt::DisplayRole),
                                           Model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole),
                                           Model->headerData(c, Qt::Horizontal, Qt::FontRole),
                                           Model->headerData(c, Qt::Horizontal, Qt::ForegroundRole),
                                           Model->headerData(c, Qt::Horizontal, Qt::BackgroundRole), bold));
        }
        cells_.reserve(size_t(rows) * size_t(cols_));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols_; ++c) {
                const QModelIndex index = Model->index(r, c);
                cells_.push_back(ReadCell(index.data(Qt::DisplayRole), index.data(Qt::TextAlignmentRole),
                                          index.data(Qt::FontRole), index.data(Qt::ForegroundRole),
                                          index.data(Qt::BackgroundRole), font_));
            }
        rows_ = rows;
        // Collected in ascending order, so summed_.front() is the leftmost summed column, which
        // DrawSumLine relies on. Column formats beyond the model's columns are ignored.
        for (int c = 0; c < cols_; ++c)
            if (c < int(format_.Columns.size()) && format_.Columns[size_t(c)].Sum) summed_.push_back(c);
        // True only with at least one summed column, which is what makes summed_.front() valid
        // wherever sums_ is tested first.
        sums_ = format_.RunningSums && !summed_.empty();
    }

    // The least height worth starting with: header, first row and a sum line together. Flow uses
    // the same figure, so a header is not left alone at the foot of a page when a new page can
    // avoid it.
    int64_t FirstHeight(TKsReportWriterPrivate& W) override
    {
        if (cols_ == 0) return 0;
        Layout(W);
        return headerHeight_ + (rows_ > 0 ? rowHeights_[0] : 0) + (sums_ ? sumHeight_ : 0);
    }

    void Flow(TKsReportWriterPrivate& W) override
    {
        if (cols_ == 0) return;
        Layout(W);
        // Cleared on each run, or a second Flow would add to the totals of the first.
        running_.assign(summed_.size(), 0);
        // Space held back under every row for the sum line that follows, be it the carried-over
        // one or the total.
        const int64_t reserve = sums_ ? sumHeight_ : 0;
        if (!W.state_.AtTop && W.Room() < FirstHeight(W)) W.NewPage();
        DrawHeader(W);
        bool rowsOnPage = false;
        for (int r = 0; r < rows_; ++r) {
            const int64_t h = rowHeights_[size_t(r)];
            // With 100 pixels left, a row of 80 and a sum line of 25 need 105, so the page is
            // closed first. The rowsOnPage test stops a row that fits no page from causing one
            // empty page after another.
            if (rowsOnPage && h + reserve > W.Room()) {
                Carry(W);
                rowsOnPage = false;
            }
            if (!rowsOnPage && h + reserve > W.Room()) {
                SplitRow(W, r);  // taller than what a page holds under the header
            } else {
                DrawRow(W, r, h);
                W.Advance(h);
            }
            rowsOnPage = true;
            // Must come after the row is placed: Carry prints running_, and a row that moves to
            // the next page may not be counted in the sum on the page before.
            AddToSums(r);
        }
        if (sums_) {
            DrawSumLine(W, format_.TotalText);
            W.Advance(sumHeight_);
        }
    }

private:
    const TCell& At(int r, int c) const { return cells_[size_t(r) * size_t(cols_) + size_t(c)]; }

    void Layout(TKsReportWriterPrivate& W)
    {
        // All values below depend on the width alone once the cells are copied, so an unchanged
        // width keeps them.
        const int64_t width = W.Width();
        if (width == width_) return;
        pad_ = W.ToPixels(format_.Padding);
        // Column widths: fixed, then fitted to content, then the rest shared by weight.
        std::vector<int64_t> widths(static_cast<size_t>(cols_), 0);
        std::vector<double> weights(static_cast<size_t>(cols_), 0);
        int64_t used = 0;
        double weight = 0;
        std::vector<int> fitted;
        for (int c = 0; c < cols_; ++c) {
            const TKsTableColumn column = c < int(format_.Columns.size()) ? format_.Columns[size_t(c)] : TKsTableColumn{};
            switch (column.Kind) {
            case TKsColumnWidth::Fixed:
                widths[size_t(c)] = std::max<int64_t>(0, W.ToPixels(column.Value));
                used += widths[size_t(c)];
                break;
            case TKsColumnWidth::FitContent: {
                int64_t widest = 0;
                auto measure = [&](const TCell& cell) {
                    if (cell.Text.isEmpty()) return;
                    // The huge line width keeps text from wrapping, so the longest unwrapped line
                    // decides the column.
                    const TTextLines lines = W.LayoutLines(cell.Font, cell.Text, INT32_MAX / 2, taLeftJustify);
                    for (const TTextLines::Line& line : lines.Lines)
                        widest = std::max<int64_t>(widest, int64_t(line.Cell.Right) - line.Cell.Left);
                };
                if (!header_.empty()) measure(header_[size_t(c)]);
                for (int r = 0; r < rows_; ++r) measure(At(r, c));
                // CellWidth takes the padding off again, which leaves the text one pixel more than
                // its widest line.
                widths[size_t(c)] = widest + 2 * pad_ + 1;
                used += widths[size_t(c)];
                fitted.push_back(c);
                break;
            }
            case TKsColumnWidth::Proportional:
            default:
                weights[size_t(c)] = std::max(0.0, column.Value);
                weight += weights[size_t(c)];
                break;
            }
        }
        // Fitted columns that do not fit give way, in proportion to their widths.
        int64_t fittedWidth = 0;
        for (int c : fitted) fittedWidth += widths[size_t(c)];
        // Fixed columns keep their widths. With width 1000, fixed 400 and fitted 600 and 300, room
        // is 600 and the fitted ones become 600 * 600 / 900 = 400 and 200. The division rounds
        // down, so they never exceed the room.
        if (used > width && fittedWidth > 0) {
            const int64_t fixedWidth = used - fittedWidth;
            const int64_t room = std::max<int64_t>(0, width - fixedWidth);
            used = fixedWidth;
            for (int c : fitted) {
                widths[size_t(c)] = widths[size_t(c)] * room / fittedWidth;
                used += widths[size_t(c)];
            }
        }
        const int64_t rest = std::max<int64_t>(0, width - used);
        // A rest of 800 with weights 1 and 3 gives 200 and 600. Columns of zero weight are
        // skipped, which also avoids dividing by a zero total.
        for (int c = 0; c < cols_; ++c)
            if (weights[size_t(c)] > 0) widths[size_t(c)] = int64_t(Extended(rest) * weights[size_t(c)] / weight);
        // Running left edges with one extra entry for the right border: widths 400, 200, 400 give
        // 0, 400, 600, 1000.
        edges_.assign(size_t(cols_) + 1, 0);
        for (int c = 0; c < cols_; ++c) edges_[size_t(c) + 1] = edges_[size_t(c)] + widths[size_t(c)];

        // Keeps a row of empty cells one text line high.
        const int64_t minimum = W.LineHeight(font_) + 2 * pad_;
        headerHeight_ = header_.empty() ? 0 : RowHeight(W, header_.data(), minimum);
        rowHeights_.resize(size_t(rows_));
        for (int r = 0; r < rows_; ++r) rowHeights_[size_t(r)] = RowHeight(W, &cells_[size_t(r) * size_t(cols_)], minimum);
        TKsReportFont bold = font_;
        bold.Style |= fsBold;
        // Measured in bold because DrawSumLine draws in bold.
        sumHeight_ = W.LineHeight(bold) + 2 * pad_;
        width_ = width;
    }

    // Text width inside the padding, kept at 1 or more for columns narrower than their padding.
    // Measuring, splitting and drawing all use it, so lines break alike in each.
    int64_t CellWidth(int c) const { return std::max<int64_t>(1, edges_[size_t(c) + 1] - edges_[size_t(c)] - 2 * pad_); }

    // The tallest cell decides: three lines of 20 pixels with padding 4 make 68.
    int64_t RowHeight(TKsReportWriterPrivate& W, const TCell* Row, int64_t Minimum)
    {
        int64_t h = Minimum;
        for (int c = 0; c < cols_; ++c) {
            const TCell& cell = Row[c];
            if (cell.Text.isEmpty()) continue;
            const int64_t lines = int64_t(W.LayoutLines(cell.Font, cell.Text, CellWidth(c), cell.Alignment).Lines.size());
            h = std::max(h, lines * W.LineHeight(cell.Font) + 2 * pad_);
        }
        return h;
    }

    int64_t X(TKsReportWriterPrivate& W, int c) const { return W.frame_.Left + edges_[size_t(c)]; }

    // Backgrounds, texts and the grid of one row from the cursor, Height high.
    void DrawCells(TKsReportWriterPrivate& W, const TCell* Row, int64_t Height, std::optional<TColor> RowBackground,
                   const std::vector<QString>* Texts = nullptr)
    {
        // Callers advance the cursor themselves whether or not anything is drawn, so page breaks
        // fall in the same places either way.
        if (!W.Drawing()) return;
        const int64_t y = W.state_.Y;
        // All backgrounds go down before the texts and the grid, so that no neighbour's fill
        // covers them.
        for (int c = 0; c < cols_; ++c) {
            const TCell& cell = Row[c];
            const std::optional<TColor> background = cell.Background ? cell.Background : RowBackground;
            if (background) W.FillBox(X(W, c), y, X(W, c + 1), y + Height, *background);
        }
        for (int c = 0; c < cols_; ++c) {
            const TCell& cell = Row[c];
            // SplitRow passes Texts to draw part of a row, while fonts, alignments and backgrounds
            // still come from Row.
            const QString& text = Texts ? (*Texts)[size_t(c)] : cell.Text;
            if (text.isEmpty()) continue;
            W.UseFont(cell.Font);
            W.TextBox(X(W, c) + pad_, y + pad_, X(W, c) + pad_ + CellWidth(c), y + Height - pad_, text, cell.Alignment);
        }
        DrawGrid(W, y, Height);
    }

    void DrawGrid(TKsReportWriterPrivate& W, int64_t Y, int64_t Height)
    {
        if (!format_.Grid || !W.Drawing()) return;
        const int64_t left = X(W, 0), right = X(W, cols_);
        W.Line(left, Y, right, Y, format_.GridColor);
        W.Line(left, Y + Height, right, Y + Height, format_.GridColor);
        for (int c = 0; c <= cols_; ++c) W.Line(X(W, c), Y, X(W, c), Y + Height, format_.GridColor);
    }

    void DrawHeader(TKsReportWriterPrivate& W)
    {
        if (header_.empty()) return;
        DrawCells(W, header_.data(), headerHeight_, format_.HeaderBackground);
        W.Advance(headerHeight_);
    }

    std::optional<TColor> RowBackground(int r) const
    {
        // Goes by the row's index in the table, not its place on the page, so striping runs on
        // across pages and the pieces of a split row match.
        if (format_.Zebra && r % 2 == 1) return format_.ZebraColor;
        return std::nullopt;
    }

    void DrawRow(TKsReportWriterPrivate& W, int r, int64_t Height)
    {
        DrawCells(W, &cells_[size_t(r) * size_t(cols_)], Height, RowBackground(r));
    }

    // "carried over" at the foot, a new page, the header and "brought forward" again.
    void Carry(TKsReportWriterPrivate& W)
    {
        if (sums_) {
            DrawSumLine(W, format_.CarriedOverText);
            W.Advance(sumHeight_);
        }
        // running_ does not change between the two sum lines, so both pages show the same figures.
        W.NewPage();
        if (format_.RepeatHeader) DrawHeader(W);
        if (sums_) {
            DrawSumLine(W, format_.BroughtForwardText);
            W.Advance(sumHeight_);
        }
    }

    // A row taller than a page below the header: each cell's lines go on page by page.
    void SplitRow(TKsReportWriterPrivate& W, int r)
    {
        const TCell* row = &cells_[size_t(r) * size_t(cols_)];
        std::vector<std::vector<QString>> lines(static_cast<size_t>(cols_));
        // For each column, the first line not yet drawn; columns with smaller fonts can run ahead
        // of the others.
        std::vector<size_t> next(static_cast<size_t>(cols_), 0);
        for (int c = 0; c < cols_; ++c) {
            if (row[c].Text.isEmpty()) continue;
            for (const TTextLines::Line& line :
                 W.LayoutLines(row[c].Font, row[c].Text, CellWidth(c), row[c].Alignment).Lines) {
                QString text;
                for (const TTextLines::Run& run : line.Runs) text += run.Text;
                lines[size_t(c)].push_back(text);
            }
        }
        const int64_t reserve = sums_ ? sumHeight_ : 0;
        while (true) {
            const int64_t room = W.Room() - reserve - 2 * pad_;
            std::vector<QString> texts(static_cast<size_t>(cols_));
            int64_t height = 0;
            bool left = false;
            for (int c = 0; c < cols_; ++c) {
                const int64_t lh = W.LineHeight(row[c].Font);
                // With room 100 and line height 30 three lines are taken. At least one is taken
                // even when none fits, or the loop would never end.
                const size_t take = size_t(std::max<int64_t>(1, room / lh));
                QStringList piece;
                size_t& at = next[size_t(c)];
                for (size_t i = 0; i < take && at < lines[size_t(c)].size(); ++i, ++at) piece << lines[size_t(c)][at];
                texts[size_t(c)] = piece.join(QLatin1Char('\n'));
                height = std::max(height, int64_t(piece.size()) * lh);
                if (at < lines[size_t(c)].size()) left = true;
            }
            // The last piece is only as high as its lines need, so later rows can follow on the
            // same page.
            height += 2 * pad_;
            DrawCells(W, row, height, RowBackground(r), &texts);
            W.Advance(height);
            if (!left) break;
            // The sums printed here leave out the row being split, as it is added only after its
            // last piece.
            Carry(W);
        }
    }

    // Each value is rounded to SumDecimals before it is added, so the total is the sum of rounded
    // values. Cells are converted only when sums are on; otherwise text in a summed column raises
    // no error.
    void AddToSums(int r)
    {
        if (!sums_) return;
        for (size_t i = 0; i < summed_.size(); ++i) {
            const int64_t add = Scaled(At(r, summed_[i]).Value, format_.SumDecimals);
            int64_t total = 0;
            if (__builtin_add_overflow(running_[i], add, &total))
                throw EInvalidOp(QStringLiteral("The sum of column %1 does not fit 64 bits").arg(summed_[i] + 1));
            running_[i] = total;
        }
    }

    // A line with Label before the first summed column and the sums so far in theirs.
    void DrawSumLine(TKsReportWriterPrivate& W, const QString& Label)
    {
        if (!W.Drawing()) return;
        TKsReportFont bold = font_;
        bold.Style |= fsBold;
        const int64_t y = W.state_.Y;
        W.UseFont(bold);
        const int first = summed_.front();
        // The label fills the space left of the first summed column. If that is column 0 there is
        // no such space, and the label goes in front of its figure instead.
        if (first > 0)
            W.TextBox(X(W, 0) + pad_, y + pad_, X(W, first) - pad_, y + sumHeight_ - pad_, Label, taRightJustify);
        for (size_t i = 0; i < summed_.size(); ++i) {
            const int c = summed_[i];
            W.TextBox(X(W, c) + pad_, y + pad_, X(W, c) + pad_ + CellWidth(c), y + sumHeight_ - pad_,
                      (first == 0 && i == 0 ? Label + QLatin1Char(' ') : QString()) +
                          FormatScaled(running_[i], format_.SumDecimals),
                      taRightJustify);
        }
        // Only the bottom and the outer sides are ruled, with no column lines to cut through the
        // label.
        if (format_.Grid) {
            W.Line(X(W, 0), y + sumHeight_, X(W, cols_), y + sumHeight_, format_.GridColor);
            W.Line(X(W, 0), y, X(W, 0), y + sumHeight_, format_.GridColor);
            W.Line(X(W, cols_), y, X(W, cols_), y + sumHeight_, format_.GridColor);
        }
    }

    TKsTableFormat format_;
    TKsReportFont font_;
    int cols_ = 0;
    int rows_ = 0;
    std::vector<TCell> header_;
    std::vector<TCell> cells_;  // rows_ x cols_, row by row
    std::vector<int> summed_;
    bool sums_ = false;
    // Parallel to summed_, in units of the last decimal: 12.34 with two decimals is held as 1234.
    std::vector<int64_t> running_;
    // The layout for width_.
    int64_t width_ = -1;
    int64_t pad_ = 0;
    std::vector<int64_t> edges_;
    int64_t headerHeight_ = 0;
    int64_t sumHeight_ = 0;
    std::vector<int64_t> rowHeights_;
};

}  // namespace

// The model is read in full during this call and not kept, so it need not outlive it; a null model
// gives a block that takes no space.
std::shared_ptr<TKsReportBlock> MakeTableBlock(const QAbstractItemModel* Model, const TKsTableFormat& Format,
                                               const TKsReportFont& Font)
{
    return std::make_shared<TTableBlock>(Model, Format, Font);
}
