// Construction, destruction, the step after streaming and the simple settings.

#include "KsPreview.h"
#include "base/GuiThread.h"

#include "KsHeader.h"
#include "KsMargins.h"
#include "streaming/Streaming.h"

#include <algorithm>

using namespace KsPlatform;

TKsPreview::TKsPreview(QWidget* Owner) : TScrollBox(Owner)
{
    AssertGuiThread("TKsPreview::TKsPreview");
    creating_ = true;
    header_ = std::make_unique<TKsHeaderFooter>(this, QStringLiteral("<header>"));
    footer_ = std::make_unique<TKsHeaderFooter>(this, QStringLiteral("<footer>"));
    margins_ = std::make_unique<TKsMargin>(this);
    canvasBrush_ = std::make_unique<TBrush>();
    canvasFont_ = std::make_unique<TFont>();
    canvasFont_->SetName(QStringLiteral("Times New Roman"));
    canvasFont_->SetSize(12);
    canvasPen_ = std::make_unique<TPen>();
    // The page list and the command list start empty. The preview takes no controls
    // of a host: its only content is the page panel below.
    SetHeight(325);
    SetWidth(242);
    shadowWidth_ = 3;
    showShadow_ = true;
    VertScrollBar()->SetTracking(true);
    HorzScrollBar()->SetTracking(true);
    orientation_ = ksPortrait;
    printer_ = KsPlatform::Printer();
    printer_->SetOrientation(poPortrait);
    collate_ = true;
    copies_ = 1;
    printProgressBox_ = true;
    zoom_ = 25;
    zoomIncrement_ = 10;
    allowMouseZoom_ = true;

    pagePanel_ = new TPanel(this);
    pagePanel_->SetBounds(0, 0, 250, 338);
    pagePanel_->SetParentColor(true);
    pagePanel_->SetBorderWidth(20);
    pagePanel_->SetParentControl(this);
    gutterWidth_ = 20;
    minZoom_ = 10;
    maxZoom_ = 800;

    pagePaintBox_ = new TPaintBox(pagePanel_);
    pagePaintBox_->SetAlign(alClient);
    pagePaintBox_->OnPaint = [this](QObject* Sender) { PaintPage(Sender); };
    pagePaintBox_->OnMouseUp = [this](QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
        PageMouseUp(Sender, Button, Shift, X, Y);
    };
    pagePaintBox_->OnMouseDown = [this](QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                        int32_t Y) { PageMouseDown(Sender, Button, Shift, X, Y); };
    pagePaintBox_->OnMouseMove = [this](QObject* Sender, TShiftState Shift, int32_t X, int32_t Y) {
        PageMouseMove(Sender, Shift, X, Y);
    };
    creating_ = false;

    NewPage();
    currentPage_ = 1;
}

TKsPreview::~TKsPreview()
{
    canvasBrush_.reset();
    canvasFont_.reset();
    canvasPen_.reset();
    header_.reset();
    footer_.reset();
    margins_.reset();
    if (pagePaintBox_) {
        pagePaintBox_->OnPaint = nullptr;
        pagePaintBox_->OnMouseUp = nullptr;
        pagePaintBox_->OnMouseDown = nullptr;
        pagePaintBox_->OnMouseMove = nullptr;
    }
    delete pagePaintBox_;
    pagePaintBox_ = nullptr;
    delete pagePanel_;
    pagePanel_ = nullptr;
    ClearPages();
}

void TKsPreview::Loaded()
{
    TScrollBox::Loaded();
    SetZoom(zoom_);
}

void TKsPreview::FirstShow()
{
    // Shown for the first time during a job: the job lays the view out when it ends,
    // for the sheet the printer then has.
    if (!laidOut_ && !printingJob_) SetZoom(zoom_);
}

void TKsPreview::CheckProperty(const QString& Name, const QVariant& Value) const
{
    if (Name == QLatin1String("GutterWidth") && Value.toInt() != gutterWidth_) PlanLayout(zoom_, Value.toInt(), shadowWidth_);
    if (Name == QLatin1String("ShadowWidth") && Value.toInt() != shadowWidth_) PlanLayout(zoom_, gutterWidth_, Value.toInt());
    if (Name == QLatin1String("Zoom")) PlanLayout(Value.toInt(), gutterWidth_, shadowWidth_);
    // A band font the printer cannot scale would make every render of the page fail.
    for (const TKsHeaderFooter* band : {header_.get(), footer_.get()}) {
        const QString font = (band == header_.get() ? QStringLiteral("Header") : QStringLiteral("Footer")) +
                             QStringLiteral(".Font.");
        if (Name == font + QLatin1String("Size")) CheckPrinterFontSize(Value.toInt());
        if (Name == font + QLatin1String("Height")) {
            TFont probe;
            probe.SetData(band->Font()->Data());
            probe.SetHeight(Value.toInt());
            CheckPrinterFontSize(probe.Size());
        }
    }
}

QStringList TKsPreview::WriteOrder(const QStringList& Names) const
{
    constexpr int32_t kDefaultMaxZoom = 800;
    QStringList order = Names;
    const qsizetype min = order.indexOf(QLatin1String("MinZoom"));
    const qsizetype max = order.indexOf(QLatin1String("MaxZoom"));
    if (minZoom_ > kDefaultMaxZoom && min >= 0 && max > min) order.move(max, min);
    return order;
}

QVariant TKsPreview::WrittenValue(const QString& Name, const QVariant& Value) const
{
    if (Name != QLatin1String("Zoom")) return Value;
    return std::clamp(zoom_, minZoom_, std::max(minZoom_, maxZoom_));
}

void TKsPreview::SetShadowColor(TColor Value)
{
    CheckNotPrinting();
    if (Value == shadowColor_) return;
    shadowColor_ = Value;
    pagePaintBox_->Invalidate();
}

void TKsPreview::SetShowShadow(bool Value)
{
    CheckNotPrinting();
    if (Value == showShadow_) return;
    showShadow_ = Value;
    pagePaintBox_->Invalidate();
}

void TKsPreview::SetMargins(TKsMargin* Value)
{
    CheckNotPrinting();
    // The preview keeps the object it created; another one lends its settings.
    if (!Value || Value == margins_.get()) return;
    margins_->SetMarginColor(Value->MarginColor());
    margins_->SetShowMargins(Value->ShowMargins());
}

namespace {

const bool kRegistered = [] {
    RegisterComponentClass(QStringLiteral("TKsPreview"),
                           [](QWidget* Owner) -> QObject* { return new TKsPreview(Owner); });
    return true;
}();

}  // namespace
