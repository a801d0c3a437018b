// TKsPreviewDialog: construction, the toolbar and the kept settings.

#include "KsPreviewDialog.h"
#include "KsPreviewDialog_p.h"

#include <utility>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>

using namespace KsPlatform;

namespace {

// The zooms the box offers; any other percentage can be typed.
const int kZoomChoices[] = {10, 25, 50, 75, 100, 150, 200, 300, 400, 800};

}  // namespace

TKsPreviewDialog::TKsPreviewDialog(QWidget* Parent)
    : QDialog(Parent), d(std::make_unique<TKsPreviewDialogPrivate>(this))
{
    setWindowTitle(QStringLiteral("Print preview"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->toolBar_ = new QToolBar(this);
    d->toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(d->toolBar_);
    d->preview_ = new TKsPreview(this);
    layout->addWidget(d->preview_, 1);

    d->AddTool(QStringLiteral("firstPage"), QStringLiteral("First page|First"), QKeySequence(Qt::CTRL | Qt::Key_Home),
            [this] { d->preview_->FirstPage(); });
    d->AddTool(QStringLiteral("previousPage"), QStringLiteral("Previous page|Previous"), QKeySequence(Qt::Key_PageUp),
            [this] { d->preview_->PrevPage(); });
    d->pageField_ = new QLineEdit(d->toolBar_);
    d->pageField_->setObjectName(QStringLiteral("pageField"));
    d->pageField_->setAlignment(Qt::AlignCenter);
    d->pageField_->setMaximumWidth(110);
    d->pageField_->setToolTip(QStringLiteral("Page: type a number and press Enter"));
    d->toolBar_->addWidget(d->pageField_);
    connect(d->pageField_, &QLineEdit::returnPressed, this, [this] { d->RunTool([this] { d->AcceptPageField(); }); });
    connect(d->pageField_, &QLineEdit::editingFinished, this, &TKsPreviewDialog::UpdatePageTools);
    d->AddTool(QStringLiteral("nextPage"), QStringLiteral("Next page|Next"), QKeySequence(Qt::Key_PageDown),
            [this] { d->preview_->NextPage(); });
    d->AddTool(QStringLiteral("lastPage"), QStringLiteral("Last page|Last"), QKeySequence(Qt::CTRL | Qt::Key_End),
            [this] { d->preview_->LastPage(); });
    d->toolBar_->addSeparator();

    d->AddTool(QStringLiteral("zoomOut"), QStringLiteral("Zoom out|\u2212"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
            [this] { d->preview_->ZoomOut(); });
    d->zoomBox_ = new QComboBox(d->toolBar_);
    d->zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    d->zoomBox_->setEditable(true);
    d->zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    d->zoomBox_->setCompleter(nullptr);  // "5" is 5 %, not the 50 % it would complete to
    for (int z : kZoomChoices) d->zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    d->zoomBox_->setToolTip(QStringLiteral("Zoom: choose or type a percentage and press Enter"));
    d->toolBar_->addWidget(d->zoomBox_);
    // A choice from the list, or a percentage typed and Enter.
    connect(d->zoomBox_, &QComboBox::activated, this, [this] { d->RunTool([this] { d->AcceptZoomBox(); }); });
    connect(d->zoomBox_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { d->RunTool([this] { d->AcceptZoomBox(); }); });
    d->AddTool(QStringLiteral("zoomIn"), QStringLiteral("Zoom in|+"), QKeySequence(Qt::CTRL | Qt::Key_Plus),
            [this] { d->preview_->ZoomIn(); });
    d->AddTool(QStringLiteral("fitWidth"), QStringLiteral("Fit width"), QKeySequence(Qt::CTRL | Qt::Key_2),
            [this] { d->preview_->ZoomToPageWidth(); });
    d->AddTool(QStringLiteral("wholePage"), QStringLiteral("Whole page"), QKeySequence(Qt::CTRL | Qt::Key_1),
            [this] { d->preview_->ZoomToWholePage(); });
    d->toolBar_->addSeparator();

    auto* orientation = new QActionGroup(this);
    QAction* portrait = d->AddTool(QStringLiteral("portrait"), QStringLiteral("Portrait"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [this] { d->preview_->SetOrientation(ksPortrait); });
    QAction* landscape = d->AddTool(QStringLiteral("landscape"), QStringLiteral("Landscape"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
                                 [this] { d->preview_->SetOrientation(ksLandscape); });
    for (QAction* a : {portrait, landscape}) {
        a->setCheckable(true);
        orientation->addAction(a);
    }
    portrait->setChecked(d->preview_->Orientation() == ksPortrait);
    landscape->setChecked(d->preview_->Orientation() == ksLandscape);
    d->toolBar_->addSeparator();

    d->AddTool(QStringLiteral("choosePrinter"), QStringLiteral("Printer…"), QKeySequence(Qt::CTRL | Qt::Key_R),
            [this] { ChoosePrinter(); });
    d->AddTool(QStringLiteral("print"), QStringLiteral("Print"), QKeySequence::Print, [this] { PrintDocument(); });
    d->AddTool(QStringLiteral("exportPdf"), QStringLiteral("Export PDF…"), QKeySequence(Qt::CTRL | Qt::Key_E),
            [this] { ExportDocument(); });

    connect(d->preview_, &TKsPreview::pageChanged, this, &TKsPreviewDialog::UpdatePageTools);
    connect(d->preview_, &TKsPreview::pageCountChanged, this, &TKsPreviewDialog::UpdatePageTools);
    connect(d->preview_, &TKsPreview::zoomChanged, this, &TKsPreviewDialog::UpdateZoomBox);
    connect(d->preview_, &TKsPreview::printStarted, this, [this] { d->EnableTools(false); });
    connect(d->preview_, &TKsPreview::printFinished, this, [this] {
        d->EnableTools(true);
        // Print is still on the stack: the close comes after it has returned.
        if (d->closeDeferred_) QMetaObject::invokeMethod(this, [this] { d->FinishDeferredClose(); }, Qt::QueuedConnection);
    });

    resize(800, 900);
    d->RestoreSettings();
    UpdatePageTools();
    UpdateZoomBox();
    d->preview_->setFocus();
}

TKsPreviewDialog::~TKsPreviewDialog()
{
    // QDialog's destructor hides the window, which takes the focus from the page
    // field and would run this dialog's slots on a half-destroyed object.
    for (QObject* sender : {static_cast<QObject*>(d->pageField_), static_cast<QObject*>(d->zoomBox_),
                            static_cast<QObject*>(d->zoomBox_->lineEdit()), static_cast<QObject*>(d->preview_)})
        disconnect(sender, nullptr, this, nullptr);
}

TKsPreview* TKsPreviewDialog::Preview() { return d->preview_; }
const TKsPreview* TKsPreviewDialog::Preview() const { return d->preview_; }
QToolBar* TKsPreviewDialog::ToolBar() { return d->toolBar_; }
const QToolBar* TKsPreviewDialog::ToolBar() const { return d->toolBar_; }
QLineEdit* TKsPreviewDialog::PageField() { return d->pageField_; }
const QLineEdit* TKsPreviewDialog::PageField() const { return d->pageField_; }
QComboBox* TKsPreviewDialog::ZoomBox() { return d->zoomBox_; }
const QComboBox* TKsPreviewDialog::ZoomBox() const { return d->zoomBox_; }

QAction* TKsPreviewDialogPrivate::AddTool(const QString& Name, const QString& Text, const QKeySequence& Shortcut,
                                   const std::function<void()>& Run)
{
    // "Description|label": the label on the button, the description in the tooltip.
    const QString description = Text.section(QChar(u'|'), 0, 0);
    const QString label = Text.contains(QChar(u'|')) ? Text.section(QChar(u'|'), 1) : Text;
    auto* action = new QAction(label, q);
    action->setObjectName(Name);
    action->setShortcut(Shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(QString(description).remove(QChar(0x2026)),
                                                      Shortcut.toString(QKeySequence::NativeText)));
    QObject::connect(action, &QAction::triggered, q, [this, Run] { RunTool(Run); });
    toolBar_->addAction(action);
    q->addAction(action);
    return action;
}

const QAction* TKsPreviewDialog::Action(const QString& Name) const
{
    for (const QAction* a : actions())
        if (a->objectName() == Name) return a;
    return nullptr;
}

QAction* TKsPreviewDialog::Action(const QString& Name)
{
    return const_cast<QAction*>(std::as_const(*this).Action(Name));
}

void TKsPreviewDialogPrivate::SaveSettings() const
{
    QSettings settings;
    settings.beginGroup(q->SettingsGroup());
    settings.setValue(QStringLiteral("size"), q->size());
    settings.setValue(QStringLiteral("zoom"), preview_->Zoom());
    settings.endGroup();
}

void TKsPreviewDialogPrivate::RestoreSettings()
{
    QSettings settings;
    settings.beginGroup(q->SettingsGroup());
    const QSize size = settings.value(QStringLiteral("size")).toSize();
    if (size.isValid()) q->resize(size);
    bool ok = false;
    const int zoom = settings.value(QStringLiteral("zoom")).toInt(&ok);
    // Laid out at once; the first show centres the page for the window's real size.
    if (ok) CallGuarded([&] { preview_->SetZoom(zoom); });
    settings.endGroup();
}

void TKsPreviewDialogPrivate::EnableTools(bool On)
{
    toolBar_->setEnabled(On);
    for (QAction* a : q->actions()) a->setEnabled(On);
    pageField_->setEnabled(On);
    zoomBox_->setEnabled(On);
    if (!On) return;
    q->UpdatePageTools();
    q->UpdateZoomBox();
}

void TKsPreviewDialogPrivate::DeferClose(std::optional<int> Result)
{
    preview_->CancelPrint();
    closeDeferred_ = true;
    if (Result) deferredResult_ = Result;
}

void TKsPreviewDialogPrivate::FinishDeferredClose()
{
    if (!closeDeferred_ || preview_->PrintingJob()) return;
    closeDeferred_ = false;
    const std::optional<int> result = deferredResult_;
    deferredResult_.reset();
    if (result)
        q->done(*result);
    else
        q->close();
}

void TKsPreviewDialog::done(int Result)
{
    if (d->preview_->PrintingJob()) {
        d->DeferClose(Result);
        return;
    }
    d->SaveSettings();
    d->saved_ = true;
    QDialog::done(Result);
}

void TKsPreviewDialog::closeEvent(QCloseEvent* Event)
{
    if (d->preview_->PrintingJob()) {
        Event->ignore();
        d->DeferClose(std::nullopt);
        return;
    }
    // A dialog shown without exec closes here without done.
    if (!d->saved_) d->SaveSettings();
    d->saved_ = false;
    QDialog::closeEvent(Event);
}
