// TKsReportWriter: the cursor, the frame, the page breaks and keeping. The blocks are in
// KsReportBlocks.cpp (paragraphs and the plain ones), KsReportTable.cpp and
// KsReportRichText.cpp.
#include "KsReportWriter.h"
#include "KsReportWriter_p.h"

#include "base/GuiThread.h"
#include "base/SysUtils.h"
#include "controls/Controls.h"
#include "controls/Forms.h"
#include "KsMeasurements.h"

#include <algorithm>
#include <utility>

using namespace KsPlatform;

// Flows a report down the pages of a preview as a chain of blocks. Public calls wrap their content
// in a block and hand it to Submit, which records a step and passes the block to Place; Place puts
// it in an open group, lets it wait in pending_, or draws it through FlowPending and Run. All
// drawing works in printer pixels on the shared state_ and frame_, and a dry run moves the same
// cursor without output. Start must set the frame before the first block, Finish draws what still
// waits, and Relayout replays the recorded steps on a cleared preview.
TKsReportFont TKsReportFont::Of(const TFont* Font)
{
    return TKsReportFont{Font->Name(), Font->Size(), Font->Color(), Font->Style()};
}

namespace {

// Text for a TextBox taken literally: its '&' would otherwise mark a shortcut letter.
QString Literal(const QString& Text)
{
    // "R&D" becomes "R&&D", which a TextBox shows as "R&D" again. Measuring and drawing must both
    // go through here, or their line breaks could differ.
    QString result = Text;
    result.replace(QLatin1Char('&'), QLatin1String("&&"));
    return result;
}

// The preview's canvas settings, put back however a block's drawing ends.
class TCanvasSettingsGuard {
public:
    // Copies the values, not the canvas objects, since the blocks change those same font, brush
    // and pen objects in place.
    explicit TCanvasSettingsGuard(TKsPreview* Preview)
        : preview_(Preview), font_(TKsReportFont::Of(Preview->CanvasFont())),
          brushColor_(Preview->CanvasBrush()->Color()), brushStyle_(Preview->CanvasBrush()->Style()),
          penColor_(Preview->CanvasPen()->Color()), penWidth_(Preview->CanvasPen()->Width()),
          penStyle_(Preview->CanvasPen()->Style())
    {
    }
    // Runs on a normal end and on an exception alike, so a block that throws does not leave its
    // font or colors to the host.
    ~TCanvasSettingsGuard()
    {
        TFont* font = preview_->CanvasFont();
        font->SetName(font_.Name);
        font->SetSize(font_.Size);
        font->SetColor(font_.Color);
        font->SetStyle(font_.Style);
        preview_->CanvasBrush()->SetColor(brushColor_);
        preview_->CanvasBrush()->SetStyle(brushStyle_);
        preview_->CanvasPen()->SetColor(penColor_);
        preview_->CanvasPen()->SetWidth(penWidth_);
        preview_->CanvasPen()->SetStyle(penStyle_);
    }
    // A copy would write the saved settings back a second time, possibly over newer ones.
    TCanvasSettingsGuard(const TCanvasSettingsGuard&) = delete;
    TCanvasSettingsGuard& operator=(const TCanvasSettingsGuard&) = delete;

private:
    TKsPreview* preview_;
    TKsReportFont font_;
    TColor brushColor_;
    TBrushStyle brushStyle_;
    TColor penColor_;
    int32_t penWidth_;
    TPenStyle penStyle_;
};

}  // namespace

// ---- the private side ---------------------------------------------------------------

TKsReportWriterPrivate::TKsReportWriterPrivate(TKsReportWriter* Q, TKsPreview* Preview, TKsMeasurement Measurement)
    : q(Q), preview_(Preview), measurement_(Measurement)
{
    // Checked before the printer handle is asked for below, which already goes through the
    // preview.
    if (!Preview) throw EInvalidOp(QStringLiteral("A report writer needs a preview"));
    // 20 mm margins and a 3 mm gap to the bands, in the writer's measurement.
    const HDC dc = preview_->PrinterObject()->Handle();
    // The defaults start in millimetres and pass through printer pixels, so a writer in inches
    // stores about 0.79 for 20 mm, give or take the rounding to a whole pixel.
    marginLeft_ = marginTop_ = marginRight_ = marginBottom_ = FromPixels(MmToPixels(20, dc));
    bandGap_ = FromPixels(MmToPixels(3, dc));
}

// Turns a length in the writer's measurement into whole printer pixels. The printer's handle is
// asked for on each call, so the result follows the printer as it is now.
int64_t TKsReportWriterPrivate::ToPixels(double Value) const
{
    switch (measurement_) {
    case ksMillimeters:
        return MmToPixels(Value, preview_->PrinterObject()->Handle());
    case ksInches:
        return InchesToPixels(Value, preview_->PrinterObject()->Handle());
    case ksPixels:
    default:
        return RoundToInt32(static_cast<Extended>(Value));
    }
}

double TKsReportWriterPrivate::FromPixels(int64_t Pixels) const
{
    // Narrowed before the unit is chosen, so every measurement works on the same 32-bit value.
    const int32_t value = CheckedInt32(Pixels);
    switch (measurement_) {
    case ksMillimeters:
        return PixelsToMm(value, preview_->PrinterObject()->Handle());
    case ksInches:
        return PixelsToInches(value, preview_->PrinterObject()->Handle());
    case ksPixels:
    default:
        return value;
    }
}

// Takes the tighter of the printer's limits, the writer's margins and the visible bands on each
// side. With a top margin of 472 pixels, a header 500 high and a gap of 71, the top becomes
// max(472, 571) = 571.
void TKsReportWriterPrivate::ComputeFrame()
{
    const int64_t sheetWidth = RoundToInt32(preview_->PhysicalPageWidth(ksPixels));
    const int64_t sheetHeight = RoundToInt32(preview_->PhysicalPageHeight(ksPixels));
    TFrame f;
    f.Left = std::max<int64_t>(preview_->LeftMargin(), ToPixels(marginLeft_));
    f.Right = sheetWidth - std::max<int64_t>(preview_->RightMargin(), ToPixels(marginRight_));
    f.Top = std::max<int64_t>(preview_->TopMargin(), ToPixels(marginTop_));
    f.Bottom = sheetHeight - std::max<int64_t>(preview_->BottomMargin(), ToPixels(marginBottom_));
    const int64_t gap = ToPixels(bandGap_);
    if (preview_->Header()->Visible())
        f.Top = std::max<int64_t>(f.Top, RoundToInt32(preview_->HeaderHeight(ksPixels)) + gap);
    if (preview_->Footer()->Visible())
        f.Bottom = std::min<int64_t>(f.Bottom, sheetHeight - RoundToInt32(preview_->FooterHeight(ksPixels)) - gap);
    // The new frame is built in a local and stored only after this test, so a throw leaves the
    // previous frame_ intact. Relayout counts on that.
    if (f.Right <= f.Left || f.Bottom <= f.Top)
        throw EInvalidOp(QStringLiteral("The report has no room on the page: the margins and bands leave no frame"));
    frame_ = f;
}

void TKsReportWriterPrivate::Reframe()
{
    // Once something is placed, the page keeps its frame to the end; new margins then wait for
    // NewPage or Relayout to compute the frame.
    if (!state_.AtTop) return;
    ComputeFrame();
    state_.Y = frame_.Top;
}

// Puts the flow at the top of the preview's last page. The sheet size is stored here for
// SheetChanged to compare with later.
void TKsReportWriterPrivate::Start()
{
    sheetWidth_ = RoundToInt32(preview_->PhysicalPageWidth(ksPixels));
    sheetHeight_ = RoundToInt32(preview_->PhysicalPageHeight(ksPixels));
    state_ = TState{};
    state_.Page = preview_->PageCount();
    ComputeFrame();
    state_.Y = frame_.Top;
    state_.AtTop = true;
}

void TKsReportWriterPrivate::NewPage()
{
    // A dry run only counts the page up and keeps the present frame_, so pages it passes are
    // measured with the frame of the page in progress.
    if (dry_) {
        ++state_.Page;
    } else {
        preview_->NewPage();
        state_.Page = preview_->PageCount();
        // Computed for each real page, which is how margins or bands changed in mid-page take
        // effect.
        ComputeFrame();
    }
    state_.Y = frame_.Top;
    state_.AtTop = true;
}

// Flows the blocks with drawing off and returns where the cursor would end. The result is copied
// before the locals are destroyed, so the caller gets the end state while state_ and dry_ go back
// to what they were, also after an exception.
TKsReportWriterPrivate::TState TKsReportWriterPrivate::Measure(const std::vector<std::shared_ptr<TKsReportBlock>>& Blocks)
{
    const TState saved = state_;
    const bool wasDry = dry_;
    struct TRestore {
        TKsReportWriterPrivate& w;
        TState state;
        bool dry;
        ~TRestore()
        {
            w.state_ = state;
            w.dry_ = dry;
        }
    } restore{*this, saved, wasDry};
    // Even a dry run sets fonts on the canvas to lay out text, so the settings are guarded here
    // too.
    TCanvasSettingsGuard guard(preview_);
    dry_ = true;
    for (const auto& block : Blocks) block->Flow(*this);
    return state_;
}

// Writes only the properties that differ. The canvas stays changed afterwards; the guard in Run or
// Measure puts the host's font back.
void TKsReportWriterPrivate::UseFont(const TKsReportFont& Font)
{
    TFont* font = preview_->CanvasFont();
    if (font->Name() != Font.Name) font->SetName(Font.Name);
    if (font->Size() != Font.Size) font->SetSize(Font.Size);
    if (font->Color() != Font.Color) font->SetColor(Font.Color);
    if (font->Style() != Font.Style) font->SetStyle(Font.Style);
}

void TKsReportWriterPrivate::TextBox(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, const QString& Text,
                                     TAlignment Alignment)
{
    // Draws in whatever font the canvas has, so the caller selects it first with UseFont.
    if (dry_ || Text.isEmpty()) return;
    preview_->CanvasBrush()->SetStyle(bsClear);  // the text alone, over what lies below
    preview_->TextBox(double(X1), double(Y1), double(X2), double(Y2), Literal(Text), Alignment, ksPixels, false);
}

void TKsReportWriterPrivate::FillBox(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, TColor Color)
{
    if (dry_) return;
    preview_->CanvasBrush()->SetStyle(bsSolid);
    preview_->CanvasBrush()->SetColor(Color);
    // Without a clear pen the rectangle would get an outline in the color of the last line drawn.
    preview_->CanvasPen()->SetStyle(psClear);
    preview_->Rectangle(double(X1), double(Y1), double(X2), double(Y2), ksPixels, false);
}

void TKsReportWriterPrivate::Line(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, TColor Color)
{
    if (dry_) return;
    preview_->CanvasPen()->SetStyle(psSolid);
    preview_->CanvasPen()->SetColor(Color);
    // A rule a fifth of a millimetre wide, whatever the printer's resolution.
    preview_->CanvasPen()->SetWidth(std::max(1, MmToPixels(0.2, preview_->PrinterObject()->Handle())));
    preview_->Line(double(X1), double(Y1), double(X2), double(Y2), ksPixels, false);
}

TTextLines TKsReportWriterPrivate::LayoutLines(const TKsReportFont& Font, const QString& Text, int64_t Width,
                                               TAlignment Alignment)
{
    UseFont(Font);
    // The width is raised to at least 1, so a column or indent that leaves nothing, or less than
    // nothing, still gives a valid layout call.
    return preview_->TextBoxLayout(Literal(Text), CheckedInt32(std::max<int64_t>(Width, 1)), Alignment);
}

// Measures a font once and keeps the result. The reference points into fontMetrics_ and is good
// only until the next call that adds an entry; LineHeight and Ascent copy their number out at
// once.
const std::pair<int64_t, int64_t>& TKsReportWriterPrivate::FontMetrics(const TKsReportFont& Font)
{
    for (const auto& entry : fontMetrics_)
        if (entry.first == Font) return entry.second;
    UseFont(Font);
    // A single digit in a very wide box cannot wrap, so the first line holds the whole
    // measurement. Cell top 3, baseline 40 and bottom 50 would give a height of 47 and an ascent
    // of 37.
    const TTextLines lines = preview_->TextBoxLayout(QStringLiteral("0"), INT32_MAX / 2, taLeftJustify);
    const TTextLines::Line& line = lines.Lines.front();
    // Holds at most 32 fonts; the one added first leaves first.
    if (fontMetrics_.size() >= 32) fontMetrics_.erase(fontMetrics_.begin());
    fontMetrics_.push_back({Font, {int64_t(line.Cell.Bottom) - line.Cell.Top, int64_t(line.Baseline) - line.Cell.Top}});
    return fontMetrics_.back().second;
}

int64_t TKsReportWriterPrivate::LineHeight(const TKsReportFont& Font) { return FontMetrics(Font).first; }

int64_t TKsReportWriterPrivate::Ascent(const TKsReportFont& Font) { return FontMetrics(Font).second; }

// The one place where a block is flowed for real. The page is selected before the guard is made,
// so the guard saves the settings in force after the switch.
void TKsReportWriterPrivate::Run(TKsReportBlock& Block)
{
    // Commands go to the current page: the page the flow is on.
    if (!dry_ && preview_->CurrentPage() != state_.Page) preview_->SetCurrentPage(state_.Page);
    TCanvasSettingsGuard guard(preview_);
    Block.Flow(*this);
}

// Draws the waiting blocks, first moving to a new page if they would be parted from Next. Finish
// passes null, as nothing follows that they could be kept with.
void TKsReportWriterPrivate::FlowPending(TKsReportBlock* Next)
{
    if (pending_.empty()) return;
    // At the top of a page a move gains nothing, as the next page would start the same way.
    if (Next && !state_.AtTop) {
        const TState start = state_;
        const TState after = Measure(pending_);
        bool move = after.Page != start.Page;
        if (!move) {
            // The kept blocks fit: is there room for the first piece of what follows?
            const TState saved = state_;
            // Next is asked from the position after the waiting blocks. With the frame's bottom at
            // 1000 and the cursor at 900, a heading of 60 leaves room for 40; if Next needs 50 for
            // its first piece, the heading moves to the new page with it.
            state_ = after;
            dry_ = true;
            int64_t first = 0;
            try {
                TCanvasSettingsGuard guard(preview_);
                first = Next->FirstHeight(*this);
            } catch (...) {
                // Both are put back before the exception leaves, or the writer would go on
                // counting pages without drawing.
                state_ = saved;
                dry_ = false;
                throw;
            }
            move = Room() < first;
            state_ = saved;
            dry_ = false;
        }
        if (move) NewPage();
    }
    // Taken out of pending_ before the first one is drawn, so a block that throws does not leave
    // the list to be drawn again.
    std::vector<std::shared_ptr<TKsReportBlock>> blocks = std::move(pending_);
    pending_.clear();
    for (const auto& block : blocks) Run(*block);
}

// Decides where a block goes. An open group is asked first, so inside a group KeepWithNext does
// not reach pending_; the block waits in the innermost group until that closes.
void TKsReportWriterPrivate::Place(const std::shared_ptr<TKsReportBlock>& Block)
{
    if (!groups_.empty()) {
        groups_.back().push_back(Block);
        return;
    }
    if (Block->KeepWithNext()) {
        pending_.push_back(Block);
        return;
    }
    FlowPending(Block.get());
    Run(*Block);
}

void TKsReportWriterPrivate::Submit(std::shared_ptr<TKsReportBlock> Block)
{
    AssertGuiThread("TKsReportWriter");
    // A replay must not record its own steps, or the report would double with every Relayout.
    if (!replaying_) steps_.push_back({TStep::Block, Block});
    Place(Block);
}

// Groups nest: each call opens a new innermost one, and nothing in it is drawn before its
// EndGroup.
void TKsReportWriterPrivate::BeginGroup()
{
    if (!replaying_) steps_.push_back({TStep::Begin, nullptr});
    groups_.emplace_back();
}

void TKsReportWriterPrivate::EndGroup()
{
    if (groups_.empty()) throw EInvalidOp(QStringLiteral("EndKeepTogether without BeginKeepTogether"));
    if (!replaying_) steps_.push_back({TStep::End, nullptr});
    std::vector<std::shared_ptr<TKsReportBlock>> blocks = std::move(groups_.back());
    // The group is removed before Place, so the finished group block lands in the enclosing group
    // or on the page, not in itself.
    groups_.pop_back();
    Place(MakeGroupBlock(std::move(blocks)));
}

void TKsReportWriterPrivate::Finish()
{
    if (!replaying_) steps_.push_back({TStep::Finish, nullptr});
    const bool wasReplaying = replaying_;
    // For steps Begin, Block, Finish no End is recorded. An added End would be replayed after
    // Finish had already closed the group, and EndGroup would throw.
    replaying_ = true;  // the groups closed here are closed again by replaying Finish
    try {
        while (!groups_.empty()) EndGroup();
    } catch (...) {
        replaying_ = wasReplaying;
        throw;
    }
    // Restored to the earlier value and not to false, since Finish also runs in the middle of a
    // Relayout.
    replaying_ = wasReplaying;
    FlowPending(nullptr);
    // The page the report ends on, shown with what was drawn on it.
    if (preview_->CurrentPage() != state_.Page)
        preview_->SetCurrentPage(state_.Page);
    else
        preview_->RenderPage(true);
}

// Runs from the event loop after a layout pass and flows again only if the sheet's pixel size
// differs from the one Start stored.
void TKsReportWriterPrivate::SheetChanged()
{
    CallReported(
        [this] {
            // watched_ turns null when the preview is destroyed, which the plain preview_ pointer
            // would not show.
            if (!watched_ || preview_->PrintingJob()) return;
            if (RoundToInt32(preview_->PhysicalPageWidth(ksPixels)) == sheetWidth_ &&
                RoundToInt32(preview_->PhysicalPageHeight(ksPixels)) == sheetHeight_)
                return;
            q->Relayout();
        },
        [](const std::exception& error) { Application->HandleException(error); });
}

// ---- the public side ----------------------------------------------------------------

TKsReportWriter::TKsReportWriter(TKsPreview* Preview, TKsMeasurement Measurement)
    : d(std::make_unique<TKsReportWriterPrivate>(this, Preview, Measurement))
{
    AssertGuiThread("TKsReportWriter");
    d->Start();
}

// Draws nothing: blocks still waiting or in an open group are dropped unless Finish was called.
TKsReportWriter::~TKsReportWriter() = default;

TKsPreview* TKsReportWriter::Preview() const { return d->preview_; }

TKsMeasurement TKsReportWriter::Measurement() const { return d->measurement_; }

void TKsReportWriter::SetMargins(double Left, double Top, double Right, double Bottom)
{
    d->marginLeft_ = Left;
    d->marginTop_ = Top;
    d->marginRight_ = Right;
    d->marginBottom_ = Bottom;
    d->Reframe();
}

void TKsReportWriter::SetBandGap(double Gap)
{
    d->bandGap_ = Gap;
    d->Reframe();
}

double TKsReportWriter::FrameLeft() const { return d->FromPixels(d->frame_.Left); }
double TKsReportWriter::FrameRight() const { return d->FromPixels(d->frame_.Right); }
double TKsReportWriter::FrameTop() const { return d->FromPixels(d->frame_.Top); }
double TKsReportWriter::FrameBottom() const { return d->FromPixels(d->frame_.Bottom); }
double TKsReportWriter::CursorY() const { return d->FromPixels(d->state_.Y); }

double TKsReportWriter::RemainingHeight() const
{
    // Waiting blocks have not moved the real cursor, so their end is found by a dry run. If they
    // would run on to another page, nothing is left on this one.
    int64_t bottom = d->state_.Y;
    if (!d->pending_.empty()) {
        const TKsReportWriterPrivate::TState after = d->Measure(d->pending_);
        if (after.Page != d->state_.Page) return 0;
        bottom = after.Y;
    }
    return d->FromPixels(std::max<int64_t>(0, d->frame_.Bottom - bottom));
}

void TKsReportWriter::Paragraph(const QString& Text, const TKsParagraphFormat& Format)
{
    // The font is read at the call, so changing the canvas font later affects only later blocks,
    // also when the report is flowed again.
    d->Submit(MakeParagraphBlock(Text, Format, TKsReportFont::Of(d->preview_->CanvasFont())));
}

void TKsReportWriter::Heading(const QString& Text, TKsParagraphFormat Format)
{
    // Format is a copy, so the caller's own format keeps its flags.
    Format.KeepWithNext = true;
    Format.KeepTogether = true;
    Paragraph(Text, Format);
}

void TKsReportWriter::RichText(const QString& Text, TKsRichTextKind Kind)
{
    d->Submit(MakeRichTextBlock(Text, Kind, TKsReportFont::Of(d->preview_->CanvasFont()), d->images_));
}

void TKsReportWriter::AddImage(const QString& Name, const QImage& Image)
{
    for (TKsReportImage& image : d->images_)
        if (image.Name == Name) {
            image.Image = Image;
            return;
        }
    d->images_.push_back({Name, Image});
}

void TKsReportWriter::Table(const QAbstractItemModel* Model, const TKsTableFormat& Format)
{
    d->Submit(MakeTableBlock(Model, Format, TKsReportFont::Of(d->preview_->CanvasFont())));
}

void TKsReportWriter::Block(double Height, std::function<void(TKsPreview*, double)> Draw)
{
    d->Submit(MakeHostBlock(Height, std::move(Draw)));
}

void TKsReportWriter::Space(double Height) { d->Submit(MakeSpaceBlock(Height)); }

void TKsReportWriter::PageBreak() { d->Submit(MakePageBreakBlock()); }

void TKsReportWriter::BeginKeepTogether() { d->BeginGroup(); }

void TKsReportWriter::EndKeepTogether() { d->EndGroup(); }

void TKsReportWriter::Finish() { d->Finish(); }

void TKsReportWriter::SetRelayoutOnTurn(bool On)
{
    if (On == bool(d->turnWatch_)) return;
    if (!On) {
        // The watcher is the connection's context object: destroying it ends the connection and
        // discards a check already queued. The writer's own destruction does the same.
        d->turnWatch_.reset();
        return;
    }
    d->turnWatch_ = std::make_unique<QObject>();
    d->watched_ = d->preview_;
    // A layout pass follows every turn; the check runs after it, from the event loop.
    QObject::connect(d->preview_, &TKsPreview::zoomChanged, d->turnWatch_.get(), [this] { d->SheetChanged(); },
                     Qt::QueuedConnection);
}

bool TKsReportWriter::RelayoutOnTurn() const { return bool(d->turnWatch_); }

void TKsReportWriter::Relayout()
{
    AssertGuiThread("TKsReportWriter::Relayout");
    d->ComputeFrame();  // a sheet without room for the report raises before the pages go
    d->preview_->Clear();
    // Blocks waiting here are also in steps_, so clearing them loses nothing; left in place they
    // would be drawn twice.
    d->pending_.clear();
    d->groups_.clear();
    d->Start();
    d->replaying_ = true;
    struct TEndReplay {
        bool& flag;
        // Clears the flag even if a block throws during the replay, so blocks submitted later are
        // recorded again.
        ~TEndReplay() { flag = false; }
    } endReplay{d->replaying_};
    const std::vector<TKsReportWriterPrivate::TStep> steps = d->steps_;
    for (const TKsReportWriterPrivate::TStep& step : steps) {
        switch (step.Kind) {
        case TKsReportWriterPrivate::TStep::Block:
            // Goes straight to Place with the same block objects, which still hold the text and
            // font they were given.
            d->Place(step.Item);
            break;
        case TKsReportWriterPrivate::TStep::Begin:
            d->BeginGroup();
            break;
        case TKsReportWriterPrivate::TStep::End:
            d->EndGroup();
            break;
        case TKsReportWriterPrivate::TStep::Finish:
            d->Finish();
            break;
        }
    }
}
