#pragma once
// TKsReportWriter: flows a report down the pages of a preview. A cursor moves down the
// frame (the sheet inside the writer's margins, between the header and footer bands);
// paragraphs, rich text, tables from a model and blocks of the host's own drawing are
// placed at the cursor, and a new page starts (the preview's NewPage) whenever the next
// piece does not fit. What it draws is ordinary recorded commands (TextBox, TextOut,
// Rectangle, Line, StretchDraw in printer pixels), so the preview, printing, the PDF
// export and the page images show it as they show pages drawn by hand.
//
// Every block is kept, so Relayout can clear the preview and flow the same report again
// after a change of orientation or paper.
//
// Threads: the GUI thread only, as the preview.

#include "KsPreviewExport.h"
#include "KsTypes.h"
#include "base/Classes.h"
#include "graphics/Graphics.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAbstractItemModel;
class TKsPreview;
class TKsReportWriterPrivate;

// How a paragraph is set. Lengths are in the writer's measurement.
struct TKsParagraphFormat {
    KsPlatform::TAlignment Alignment = KsPlatform::taLeftJustify;
    double LeftIndent = 0;
    double RightIndent = 0;
    double SpaceBefore = 0;  // dropped at the top of a page
    double SpaceAfter = 0;
    // The fewest lines of a paragraph left at the foot of a page (orphans) and carried
    // to the head of the next (widows); at least 1, 2 by default.
    int32_t Orphans = 2;
    int32_t Widows = 2;
    // Never ends a page: it moves to the next page with the first lines of what follows.
    bool KeepWithNext = false;
    // Never broken across pages, unless it is taller than a page.
    bool KeepTogether = false;
};

// A table column's width: a fixed length, a share of what the fixed and fitted columns
// leave, or the width of its widest cell (header included) plus the padding.
enum class TKsColumnWidth : uint8_t { Fixed, Proportional, FitContent };

struct TKsTableColumn {
    TKsColumnWidth Kind = TKsColumnWidth::Proportional;
    double Value = 1;  // Fixed: the width; Proportional: the weight; FitContent: unused
    // Summed for the "carried over" and "brought forward" lines and the total: a number
    // in DisplayRole, or its text in the C locale (commas and blanks ignored, empty as 0),
    // in whole units of SumDecimals. A text that is no number raises EConvertError, a sum
    // beyond 64 bits EInvalidOp.
    bool Sum = false;
};

struct TKsTableFormat {
    // One entry a model column; columns without an entry are proportional, weight 1.
    std::vector<TKsTableColumn> Columns;
    bool HeaderRow = true;           // the model's horizontal header data as the first row
    bool RepeatHeader = true;        // again at the top of every page the table goes on to
    bool Grid = true;
    KsPlatform::TColor GridColor = KsPlatform::clBlack;
    KsPlatform::TColor HeaderBackground = KsPlatform::clSilver;
    bool Zebra = false;              // every second body row on ZebraColor
    KsPlatform::TColor ZebraColor = 0xF2F2F2;
    double Padding = 1;              // inside each cell, all round
    // With a summed column: "carried over" at the foot of every page the table leaves,
    // "brought forward" under the header of every page it goes on to, with the sums of
    // the rows so far, and a total row at its end.
    bool RunningSums = false;
    QString CarriedOverText = QStringLiteral("carried over");
    QString BroughtForwardText = QStringLiteral("brought forward");
    QString TotalText = QStringLiteral("total");
    int32_t SumDecimals = 2;
};

enum class TKsRichTextKind : uint8_t { Html, Markdown };

class KS_PREVIEW_EXPORT TKsReportWriter {
public:
    // Writes on Preview (not owned; it must outlive the writer), from the top of the
    // frame of its current page, in Measurement.
    explicit TKsReportWriter(TKsPreview* Preview, TKsMeasurement Measurement = ksMillimeters);
    ~TKsReportWriter();
    TKsReportWriter(const TKsReportWriter&) = delete;
    TKsReportWriter& operator=(const TKsReportWriter&) = delete;

    TKsPreview* Preview() const;
    TKsMeasurement Measurement() const;

    // Distances of the frame from the sheet's edges (20 mm each by default), never less
    // than the printer's unprintable margins; at the top and bottom the frame also
    // keeps BandGap (3 mm) clear of a visible header's or footer's rule. Applied from
    // the next page (and by Relayout).
    void SetMargins(double Left, double Top, double Right, double Bottom);
    void SetBandGap(double Gap);

    // The frame of the page in progress and the cursor, from the sheet's top-left corner.
    double FrameLeft() const;
    double FrameRight() const;
    double FrameTop() const;
    double FrameBottom() const;
    double CursorY() const;
    // Height left between the cursor and the frame's bottom, less the blocks still kept
    // waiting for what follows them (KeepWithNext).
    double RemainingHeight() const;

    // Plain text in the canvas font (as set now), wrapped at the frame's width less the
    // indents as TextBox wraps it, broken between lines across pages.
    void Paragraph(const QString& Text, const TKsParagraphFormat& Format = {});
    // A paragraph that never ends a page and is never broken.
    void Heading(const QString& Text, TKsParagraphFormat Format = {});
    // HTML or Markdown laid out by Qt's QTextDocument at the frame's width, drawn line
    // by line (see KsReportRichText.cpp for what is drawn), broken between lines.
    void RichText(const QString& Text, TKsRichTextKind Kind = TKsRichTextKind::Html);
    // An image rich text shows under Name (<img src="Name">), for the blocks after it.
    void AddImage(const QString& Name, const QImage& Image);
    // The model's rows and columns (DisplayRole, TextAlignmentRole, FontRole,
    // ForegroundRole, BackgroundRole; the horizontal header data as the header row),
    // read once, when called: later changes of the model do not reach the report.
    void Table(const QAbstractItemModel* Model, const TKsTableFormat& Format = {});
    // A block of the host's own drawing, Height high, kept on one page: Draw is called
    // with the preview and the block's top (in the measurement) to draw it there.
    void Block(double Height, std::function<void(TKsPreview* Preview, double Top)> Draw);
    // Vertical space; dropped at the top of a page.
    void Space(double Height);
    // An explicit page break: the next block starts on a new page.
    void PageBreak();
    // Everything between the two is kept on one page, unless taller than a page.
    void BeginKeepTogether();
    void EndKeepTogether();
    // Draws what is still kept waiting (a KeepWithNext block at the end, an open
    // keep-together group). Call it when the report is complete.
    void Finish();

    // Clears the preview and flows every block again, for the preview's orientation and
    // paper as they are now: the same commands as a fresh writer given the same blocks.
    void Relayout();
    // With On, the writer flows the report again by itself (Relayout) when the preview's
    // sheet turns or changes size, as after the dialog's portrait and landscape tools:
    // queued after the change, so that it runs from the event loop; what it raises goes
    // to Application->HandleException. Off by default.
    void SetRelayoutOnTurn(bool On);
    bool RelayoutOnTurn() const;

private:
    friend class TKsReportWriterPrivate;
    std::unique_ptr<TKsReportWriterPrivate> d;
};
