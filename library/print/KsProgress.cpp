// The print progress form: its design, StartProgress, StepProgress and Cancel.

#include "KsProgress.h"

#include "graphics/Canvas.h"
#include "graphics/Picture.h"

#include <memory>

using namespace KsPlatform;

TfrmProgress* frmProgress = nullptr;

namespace {

// The 24 x 24 printer on the form, drawn here: a grey printer with a sheet coming out
// of its top, the paper slot, and a green lamp, on white.
std::unique_ptr<TBitmap> PrinterPicture()
{
    auto bitmap = std::make_unique<TBitmap>(24, 24);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Pen()->SetColor(clBlack);
    // The sheet behind the printer, with two lines of print.
    canvas->Brush()->SetColor(clWhite);
    canvas->Rectangle(6, 1, 18, 12);
    canvas->Pen()->SetColor(clNavy);
    canvas->MoveTo(8, 4);
    canvas->LineTo(16, 4);
    canvas->MoveTo(8, 7);
    canvas->LineTo(14, 7);
    // The body, with a lighter top edge and the output slot.
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(clSilver);
    canvas->Rectangle(1, 10, 23, 21);
    canvas->Pen()->SetColor(clWhite);
    canvas->MoveTo(2, 11);
    canvas->LineTo(22, 11);
    canvas->Brush()->SetColor(clGray);
    canvas->Pen()->SetColor(clGray);
    canvas->Rectangle(4, 16, 20, 18);
    // The lamp.
    canvas->Brush()->SetColor(clLime);
    canvas->Pen()->SetColor(clGreen);
    canvas->Rectangle(18, 12, 21, 15);
    // The feet.
    canvas->Brush()->SetColor(clBlack);
    canvas->Pen()->SetColor(clBlack);
    canvas->Rectangle(3, 21, 6, 23);
    canvas->Rectangle(18, 21, 21, 23);
    return bitmap;
}

// The largest character height, up to the form's own, at which Caption fits Room pixels
// in Face: the stand-in for the designed face is wider than it, and the bars' captions
// would otherwise run into their bars.
int32_t FittingHeight(const QString& Face, int32_t Height, const QString& Caption, int32_t Room)
{
    TBitmap measure;
    measure.SetSize(1, 1);
    TFont* font = measure.Canvas()->Font();
    font->SetName(Face);
    int32_t pixels = -Height;
    for (; pixels > 8; --pixels) {
        font->SetHeight(-pixels);
        if (measure.Canvas()->TextWidth(Caption) <= Room) break;
    }
    return -pixels;
}

template <class T>
T* Component(QWidget* parent, const char* name)
{
    T* component = new T(parent);
    component->SetName(QString::fromLatin1(name));
    return component;
}

}  // namespace

TfrmProgress::TfrmProgress(QWidget* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("frmProgress"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetClientWidth(327);
    SetClientHeight(143);
    Font()->SetName(QStringLiteral("MS Sans Serif"));
    Font()->SetHeight(-11);

    // Created in declaration order, so each lies above the ones before it.
    Panel1 = Component<TPanel>(this, "Panel1");
    Panel1->SetBounds(0, 0, 327, 143);
    Panel1->SetBevelInner(bvRaised);
    Panel1->SetBevelWidth(2);
    Panel1->SetBorderStyle(bsSingle);
    Panel1->SetCtl3D(false);

    barProgress = Component<TProgressBar>(this, "barProgress");
    barProgress->SetBounds(112, 50, 193, 14);
    barProgress->SetMin(0);
    barProgress->SetMax(100);

    Panel2 = Component<TPanel>(this, "Panel2");
    Panel2->SetBounds(17, 21, 40, 36);
    Panel2->SetColor(clWhite);
    Panel2->SetBorderStyle(bsSingle);
    Panel2->SetCtl3D(false);

    Image3 = Component<TImage>(Panel2, "Image3");
    Image3->SetBounds(7, 5, 24, 24);
    Image3->SetAutoSize(true);
    Image3->Picture()->SetGraphic(PrinterPicture());

    Bevel1 = Component<TBevel>(this, "Bevel1");
    Bevel1->SetBounds(8, 13, 305, 84);
    Bevel1->SetShape(bsFrame);

    lblProgress = Component<TLabel>(this, "lblProgress");
    lblProgress->SetBounds(64, 24, 0, 0);
    lblProgress->SetCaption(QStringLiteral("Printing page # of #"));

    BitBtn1 = Component<TBitBtn>(this, "BitBtn1");
    BitBtn1->SetBounds(120, 104, 83, 25);
    BitBtn1->SetKind(bkCancel);
    BitBtn1->OnClick = [this](QObject* Sender) { BitBtn1Click(Sender); };

    barTotal = Component<TProgressBar>(this, "barTotal");
    barTotal->SetBounds(112, 76, 193, 14);
    barTotal->SetMin(0);
    barTotal->SetMax(100);

    Label1 = Component<TLabel>(this, "Label1");
    Label1->SetBounds(72, 50, 0, 0);
    Label1->SetCaption(QStringLiteral("Current:"));

    Label2 = Component<TLabel>(this, "Label2");
    Label2->SetBounds(72, 76, 0, 0);
    Label2->SetCaption(QStringLiteral("Total:"));

    // The two captions end at least 3 pixels before their bars, in one size.
    const int32_t room = barProgress->Left() - Label1->Left() - 3;
    const int32_t height = FittingHeight(Font()->Name(), Font()->Height(), Label1->Caption(), room);
    for (TLabel* caption : {Label1, Label2}) {
        caption->Font()->Assign(Font());
        caption->Font()->SetHeight(height);
    }
}

TfrmProgress::~TfrmProgress()
{
    if (frmProgress == this) frmProgress = nullptr;
}

void TfrmProgress::StartProgress(int32_t PagesPerCopy, int32_t TotalSteps)
{
    Cancelled = false;
    barProgress->SetPosition(0);
    barTotal->SetPosition(0);
    lblProgress->SetCaption(QStringLiteral("Printing page 0 of ") + QString::number(PagesPerCopy));
    barProgress->SetMax(PagesPerCopy);
    barTotal->SetMax(TotalSteps);
    this->PagesPerCopy = PagesPerCopy;
}

void TfrmProgress::StepProgress()
{
    barProgress->StepBy(1);
    barTotal->StepBy(1);
    lblProgress->SetCaption(QStringLiteral("Printing page ") + QString::number(barProgress->Position()) +
                            QStringLiteral(" of ") + QString::number(PagesPerCopy));
    Repaint();
}

void TfrmProgress::BitBtn1Click(QObject* /*Sender*/)
{
    Cancelled = true;
    Hide();
}
