// Construction, destruction, the step after streaming and the simple settings.

#include "KsPreview.h"
#include "KsPreview_p.h"
#include "base/GuiThread.h"

#include "KsHeader.h"
#include "KsMargins.h"
#include "streaming/Streaming.h"

#include <QScrollBar>

#include <algorithm>

using namespace KsPlatform;

TKsPreviewPrivate::TKsPreviewPrivate(TKsPreview* Q) : q(Q) {}
// Defined here, where KsMargins.h is included, so that the pointer to TKsMargin deletes a complete
// type.
TKsPreviewPrivate::~TKsPreviewPrivate() = default;

// Builds the state first (bands, margins, drawing tools, printer), then the panel and paint box,
// and the first page last, since NewPage sizes it to the printer's sheet.
TKsPreview::TKsPreview(QWidget* Owner) : TScrollBox(Owner), d(std::make_unique<TKsPreviewPrivate>(this))
{
    AssertGuiThread("TKsPreview::TKsPreview");
    d->creating_ = true;
    d->header_ = std::make_unique<TKsHeaderFooter>(this, QStringLiteral("<header>"));
    d->footer_ = std::make_unique<TKsHeaderFooter>(this, QStringLiteral("<footer>"));
    d->margins_ = std::make_unique<TKsMargin>(this);
    d->canvasBrush_ = std::make_unique<TBrush>();
    d->canvasFont_ = std::make_unique<TFont>();
    d->canvasFont_->SetName(QStringLiteral("Times New Roman"));
    d->canvasFont_->SetSize(12);
    d->canvasPen_ = std::make_unique<TPen>();
    // The page list and the command list start empty. The preview takes no controls
    // of a host: its only content is the page panel below.
    SetHeight(325);
    SetWidth(242);
    d->shadowWidth_ = 3;
    d->showShadow_ = true;
    VertScrollBar()->SetTracking(true);
    HorzScrollBar()->SetTracking(true);
    d->orientation_ = ksPortrait;
    // The application's printer is borrowed, not owned. The two enums number the orientations in
    // opposite ways (ksPortrait is 1, poPortrait is 0), so the printer's value is given by name; a
    // cast would turn the sheet.
    d->printer_ = KsPlatform::Printer();
    d->printer_->SetOrientation(poPortrait);
    d->collate_ = true;
    d->copies_ = 1;
    d->printProgressBox_ = true;
    d->zoom_ = 25;
    d->zoomIncrement_ = 10;
    d->allowMouseZoom_ = true;

    d->pagePanel_ = new TPanel(this);
    d->pagePanel_->SetBounds(0, 0, 250, 338);
    d->pagePanel_->SetParentColor(true);
    // The panel's border is the gutter, so this value and gutterWidth_ below must agree.
    d->pagePanel_->SetBorderWidth(20);
    d->pagePanel_->SetParentControl(this);
    d->gutterWidth_ = 20;
    // The starting values of published settings are repeated in the class's Q_CLASSINFO defaults,
    // and 800 also in WriteOrder; change them together.
    d->minZoom_ = 10;
    d->maxZoom_ = 800;

    d->pagePaintBox_ = new TPaintBox(d->pagePanel_);
    d->pagePaintBox_->SetAlign(alClient);
    // The four handlers capture this and the destructor clears them before it deletes the paint
    // box.
    d->pagePaintBox_->OnPaint = [this](QObject* Sender) {
        PaintPage(Sender);
        d->PaintFindHighlights();  // on screen only, over the page
    };
    d->pagePaintBox_->OnMouseUp = [this](QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
        PageMouseUp(Sender, Button, Shift, X, Y);
    };
    d->pagePaintBox_->OnMouseDown = [this](QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                        int32_t Y) { PageMouseDown(Sender, Button, Shift, X, Y); };
    d->pagePaintBox_->OnMouseMove = [this](QObject* Sender, TShiftState Shift, int32_t X, int32_t Y) {
        PageMouseMove(Sender, Shift, X, Y);
    };
    // The multi-page views follow the view's scrolls (the page at the centre becomes
    // current); a fit that a job held back is made when the job is over.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { d->FollowScroll(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { d->FollowScroll(); });
    connect(this, &TKsPreview::printFinished, this, [this] {
        if (!d->fitAfterJob_) return;
        // Cleared before the fit, so one held-back resize leads to one fit, even if ApplyFit
        // raises.
        d->fitAfterJob_ = false;
        CallGuarded([this] { d->ApplyFit(); });
    });
    // Ends before NewPage, so handlers reached from the first page already read Creating() as
    // false.
    d->creating_ = false;

    NewPage();
    d->currentPage_ = 1;
}

TKsPreview::~TKsPreview()
{
    // The scrolls that taking the page panel down makes are nothing to follow.
    QObject::disconnect(verticalScrollBar(), nullptr, this, nullptr);
    QObject::disconnect(horizontalScrollBar(), nullptr, this, nullptr);
    // The bands and margins hold a pointer to this preview, so they are released here, while the
    // preview and d are still whole, rather than with d's own destruction.
    d->canvasBrush_.reset();
    d->canvasFont_.reset();
    d->canvasPen_.reset();
    d->header_.reset();
    d->footer_.reset();
    d->margins_.reset();
    if (d->pagePaintBox_) {
        d->pagePaintBox_->OnPaint = nullptr;
        d->pagePaintBox_->OnMouseUp = nullptr;
        d->pagePaintBox_->OnMouseDown = nullptr;
        d->pagePaintBox_->OnMouseMove = nullptr;
    }
    // The paint box was created with the panel as its owner, so it goes first. Each pointer is
    // nulled after its delete, so that nothing later in the teardown finds a dangling one.
    delete d->pagePaintBox_;
    d->pagePaintBox_ = nullptr;
    delete d->pagePanel_;
    d->pagePanel_ = nullptr;
    ClearPages();
}

void TKsPreview::Loaded()
{
    TScrollBox::Loaded();
    // SetZoom counts as a zoom set by hand and would end a fit mode, so a fit goes through
    // ApplyFit. Without one, SetZoom is given the value already stored: it runs a full layout pass
    // even then, and clamps to the limits just read.
    if (d->fitMode_ != ksFitNone)
        d->ApplyFit();
    else
        SetZoom(d->zoom_);
}

// Makes at most one layout pass. A running job comes first and prevents it, then a lasting fit
// mode, then a single fit asked for before the show, and last the plain pass at the current zoom.
// A preview already laid out, with no fit waiting, is left as it is.
void TKsPreview::FirstShow()
{
    // Shown for the first time during a job: the job lays the view out when it ends,
    // for the sheet the printer then has.
    if (d->printingJob_) return;
    // A fit mode fits the size the view is shown at; otherwise the first pass.
    if (d->fitMode_ != ksFitNone) {
        d->ApplyFit();
    } else if (d->fitAtShow_ != ksFitNone) {
        // ZoomToPageWidth or ZoomToWholePage before the first show, and no zoom since:
        // fitted to the size the view is shown at.
        const int32_t z = d->LargestFittingZoom(d->fitAtShow_ == ksFitWholePage);
        // The request holds for one show only, unlike fitMode_, which stays and is applied again
        // later.
        d->fitAtShow_ = ksFitNone;
        d->ApplyLayout(d->PlanLayout(z, d->gutterWidth_, d->shadowWidth_));
    } else if (!d->laidOut_) {
        SetZoom(d->zoom_);
    }
}

// Tries a value without applying it: PlanLayout and CheckPrinterFontSize are called for what they
// raise, and the plan is dropped.
void TKsPreview::CheckProperty(const QString& Name, const QVariant& Value) const
{
    // The new value is planned together with the other two settings as they stand. With zoom 25
    // and shadow 3, a GutterWidth of 40 is tried as PlanLayout(25, 40, 3); a value equal to the
    // current one needs no trial.
    if (Name == QLatin1String("GutterWidth") && Value.toInt() != d->gutterWidth_) d->PlanLayout(d->zoom_, Value.toInt(), d->shadowWidth_);
    if (Name == QLatin1String("ShadowWidth") && Value.toInt() != d->shadowWidth_) d->PlanLayout(d->zoom_, d->gutterWidth_, Value.toInt());
    if (Name == QLatin1String("Zoom")) d->PlanLayout(Value.toInt(), d->gutterWidth_, d->shadowWidth_);
    // A band font the printer cannot scale would make every render of the page fail.
    for (const TKsHeaderFooter* band : {d->header_.get(), d->footer_.get()}) {
        // Gives the dotted prefix of the band's font, so the names tested below are, for example,
        // "Header.Font.Size" and "Footer.Font.Height".
        const QString font = (band == d->header_.get() ? QStringLiteral("Header") : QStringLiteral("Footer")) +
                             QStringLiteral(".Font.");
        if (Name == font + QLatin1String("Size")) d->CheckPrinterFontSize(Value.toInt());
        if (Name == font + QLatin1String("Height")) {
            // The check takes a point size, so a height is converted by a scratch copy of the
            // band's font. Setting it on the band's own font would change the band and set off its
            // OnChange.
            TFont probe;
            probe.SetData(band->Font()->Data());
            probe.SetHeight(Value.toInt());
            d->CheckPrinterFontSize(probe.Size());
        }
    }
}

// For limits such as 900 and 1000, a reader starting from the default maximum of 800 would cut
// MinZoom down to 800. With MinZoom at index 6 and MaxZoom at 7, the move puts MaxZoom at 6 and
// MinZoom at 7, so the maximum is raised first.
QStringList TKsPreview::WriteOrder(const QStringList& Names) const
{
    constexpr int32_t kDefaultMaxZoom = 800;
    QStringList order = Names;
    const qsizetype min = order.indexOf(QLatin1String("MinZoom"));
    const qsizetype max = order.indexOf(QLatin1String("MaxZoom"));
    // indexOf gives -1 for an absent name, so the test holds only when both names are present and
    // MinZoom comes first; otherwise the order is returned unchanged.
    if (d->minZoom_ > kDefaultMaxZoom && min >= 0 && max > min) order.move(max, min);
    return order;
}

QVariant TKsPreview::WrittenValue(const QString& Name, const QVariant& Value) const
{
    if (Name != QLatin1String("Zoom")) return Value;
    // std::clamp requires a lower bound no greater than the upper one, which the inner max
    // guarantees should the limits cross. With MinZoom 50, MaxZoom 30 and zoom 25 the bounds
    // become 50 and 50, and 50 is written.
    return std::clamp(d->zoom_, d->minZoom_, std::max(d->minZoom_, d->maxZoom_));
}

void TKsPreview::SetShadowColor(TColor Value)
{
    // Checked before the comparison, so during a job even an equal value is refused.
    d->CheckNotPrinting();
    if (Value == d->shadowColor_) return;
    d->shadowColor_ = Value;
    // The shadow is painted on screen around the sheet, so a repaint is enough and the page is not
    // rendered again.
    d->pagePaintBox_->Invalidate();
}

void TKsPreview::SetShowShadow(bool Value)
{
    d->CheckNotPrinting();
    if (Value == d->showShadow_) return;
    d->showShadow_ = Value;
    d->pagePaintBox_->Invalidate();
}

void TKsPreview::SetMargins(TKsMargin* Value)
{
    d->CheckNotPrinting();
    // The preview keeps the object it created; another one lends its settings.
    if (!Value || Value == d->margins_.get()) return;
    // Copying keeps the margins object in place, so pointers handed out by Margins() stay valid.
    // The settings are copied one by one: a new one in TKsMargin has to be added here too.
    d->margins_->SetMarginColor(Value->MarginColor());
    d->margins_->SetShowMargins(Value->ShowMargins());
}

// ---- the getters and the simple settings ------------------------------------------

int32_t TKsPreview::PageCount() const { return static_cast<int32_t>(d->pages_.size()); }
int32_t TKsPreview::CurrentPage() const { return d->currentPage_; }
// Pages and Commands return small views made on the spot; they read the live lists.
TKsPreview::TPageList TKsPreview::Pages() const { return TPageList(this); }
TKsPreview::TCommandList TKsPreview::Commands() const { return TCommandList(d->store_); }
const KsPlatform::TMetafile* TKsPreview::CurrentMetafile() const { return d->currentMetafile_; }
KsPlatform::TPen* TKsPreview::CanvasPen() { return d->canvasPen_.get(); }
const KsPlatform::TPen* TKsPreview::CanvasPen() const { return d->canvasPen_.get(); }
KsPlatform::TBrush* TKsPreview::CanvasBrush() { return d->canvasBrush_.get(); }
const KsPlatform::TBrush* TKsPreview::CanvasBrush() const { return d->canvasBrush_.get(); }
KsPlatform::TFont* TKsPreview::CanvasFont() { return d->canvasFont_.get(); }
const KsPlatform::TFont* TKsPreview::CanvasFont() const { return d->canvasFont_.get(); }
TKsHeaderFooter* TKsPreview::Header() { return d->header_.get(); }
const TKsHeaderFooter* TKsPreview::Header() const { return d->header_.get(); }
TKsHeaderFooter* TKsPreview::Footer() { return d->footer_.get(); }
const TKsHeaderFooter* TKsPreview::Footer() const { return d->footer_.get(); }
KsPlatform::TPrinter* TKsPreview::PrinterObject() { return d->printer_; }
const KsPlatform::TPrinter* TKsPreview::PrinterObject() const { return d->printer_; }
int32_t TKsPreview::Zoom() const { return d->zoom_; }
int32_t TKsPreview::MinZoom() const { return d->minZoom_; }
int32_t TKsPreview::MaxZoom() const { return d->maxZoom_; }
int32_t TKsPreview::GutterWidth() const { return d->gutterWidth_; }
int32_t TKsPreview::ShadowWidth() const { return d->shadowWidth_; }
TKsOrientation TKsPreview::Orientation() const { return d->orientation_; }
int32_t TKsPreview::ZoomIncrement() const { return d->zoomIncrement_; }
// Setters of this one-line form only store the value and neither repaint nor lay out.
void TKsPreview::SetZoomIncrement(int32_t Value) { d->CheckNotPrinting(); d->zoomIncrement_ = Value; }
KsPlatform::TColor TKsPreview::ShadowColor() const { return d->shadowColor_; }
bool TKsPreview::ShowShadow() const { return d->showShadow_; }
TKsMargin* TKsPreview::Margins() { return d->margins_.get(); }
const TKsMargin* TKsPreview::Margins() const { return d->margins_.get(); }
QString TKsPreview::About() const { return d->about_; }
void TKsPreview::SetAbout(const QString& Value) { d->CheckNotPrinting(); d->about_ = Value; }
bool TKsPreview::AllowMouseZoom() const { return d->allowMouseZoom_; }
void TKsPreview::SetAllowMouseZoom(bool Value) { d->CheckNotPrinting(); d->allowMouseZoom_ = Value; }
TKsPagesPerSheet TKsPreview::PagesPerSheet() const { return d->pagesPerSheet_; }
void TKsPreview::SetPagesPerSheet(TKsPagesPerSheet Value) { d->CheckNotPrinting(); d->pagesPerSheet_ = Value; }
bool TKsPreview::ReversePrintOrder() const { return d->reversePrintOrder_; }
void TKsPreview::SetReversePrintOrder(bool Value) { d->CheckNotPrinting(); d->reversePrintOrder_ = Value; }
bool TKsPreview::PrintProgressBox() const { return d->printProgressBox_; }
void TKsPreview::SetPrintProgressBox(bool Value) { d->CheckNotPrinting(); d->printProgressBox_ = Value; }
int32_t TKsPreview::Copies() const { return d->copies_; }
// Stored without a range check: a count below 1 is kept, and Print then does nothing.
void TKsPreview::SetCopies(int32_t Value) { d->CheckNotPrinting(); d->copies_ = Value; }
bool TKsPreview::Collate() const { return d->collate_; }
void TKsPreview::SetCollate(bool Value) { d->CheckNotPrinting(); d->collate_ = Value; }
bool TKsPreview::Creating() const { return d->creating_; }
KsPlatform::TPanel* TKsPreview::PagePanel() { return d->pagePanel_; }
const KsPlatform::TPanel* TKsPreview::PagePanel() const { return d->pagePanel_; }
KsPlatform::TPaintBox* TKsPreview::PagePaintBox() { return d->pagePaintBox_; }
const KsPlatform::TPaintBox* TKsPreview::PagePaintBox() const { return d->pagePaintBox_; }
bool TKsPreview::PrintingJob() const { return d->printingJob_; }
TKsCommandStore& TKsPreview::CommandStore() { return d->store_; }
const TKsCommandStore& TKsPreview::CommandStore() const { return d->store_; }
KsPlatform::TMetafileCanvas* TKsPreview::RecordingCanvas() { return d->recordingCanvas_.get(); }
const KsPlatform::TMetafileCanvas* TKsPreview::RecordingCanvas() const { return d->recordingCanvas_.get(); }

size_t TKsPreview::TPageList::size() const { return preview_->d->pages_.size(); }
// Does no range check of its own, so Index must be below size(). The pointer is lent; the page
// list keeps ownership.
const TMetafile* TKsPreview::TPageList::operator[](size_t Index) const { return preview_->d->pages_[Index].get(); }

namespace {

// The constant exists for its initialiser, which runs during static initialisation and registers a
// factory under the class name, so a preview can be created from that name alone.
const bool kRegistered = [] {
    RegisterComponentClass(QStringLiteral("TKsPreview"),
                           [](QWidget* Owner) -> QObject* { return new TKsPreview(Owner); });
    return true;
}();

}  // namespace
