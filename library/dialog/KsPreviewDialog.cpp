// TKsPreviewDialog: construction, the toolbar and the kept settings.

#include "KsPreviewDialog.h"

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

TKsPreviewDialog::TKsPreviewDialog(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Print preview"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolBar_);
    preview_ = new TKsPreview(this);
    layout->addWidget(preview_, 1);

    AddTool(QStringLiteral("firstPage"), QStringLiteral("First page|First"), QKeySequence(Qt::CTRL | Qt::Key_Home),
            [this] { preview_->FirstPage(); });
    AddTool(QStringLiteral("previousPage"), QStringLiteral("Previous page|Previous"), QKeySequence(Qt::Key_PageUp),
            [this] { preview_->PrevPage(); });
    pageField_ = new QLineEdit(toolBar_);
    pageField_->setObjectName(QStringLiteral("pageField"));
    pageField_->setAlignment(Qt::AlignCenter);
    pageField_->setMaximumWidth(110);
    pageField_->setToolTip(QStringLiteral("Page: type a number and press Enter"));
    toolBar_->addWidget(pageField_);
    connect(pageField_, &QLineEdit::returnPressed, this, [this] { RunTool([this] { AcceptPageField(); }); });
    connect(pageField_, &QLineEdit::editingFinished, this, &TKsPreviewDialog::UpdatePageTools);
    AddTool(QStringLiteral("nextPage"), QStringLiteral("Next page|Next"), QKeySequence(Qt::Key_PageDown),
            [this] { preview_->NextPage(); });
    AddTool(QStringLiteral("lastPage"), QStringLiteral("Last page|Last"), QKeySequence(Qt::CTRL | Qt::Key_End),
            [this] { preview_->LastPage(); });
    toolBar_->addSeparator();

    AddTool(QStringLiteral("zoomOut"), QStringLiteral("Zoom out|\u2212"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
            [this] { preview_->ZoomOut(); });
    zoomBox_ = new QComboBox(toolBar_);
    zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    zoomBox_->setEditable(true);
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    zoomBox_->setCompleter(nullptr);  // "5" is 5 %, not the 50 % it would complete to
    for (int z : kZoomChoices) zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    zoomBox_->setToolTip(QStringLiteral("Zoom: choose or type a percentage and press Enter"));
    toolBar_->addWidget(zoomBox_);
    // A choice from the list, or a percentage typed and Enter.
    connect(zoomBox_, &QComboBox::activated, this, [this] { RunTool([this] { AcceptZoomBox(); }); });
    connect(zoomBox_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { RunTool([this] { AcceptZoomBox(); }); });
    AddTool(QStringLiteral("zoomIn"), QStringLiteral("Zoom in|+"), QKeySequence(Qt::CTRL | Qt::Key_Plus),
            [this] { preview_->ZoomIn(); });
    AddTool(QStringLiteral("fitWidth"), QStringLiteral("Fit width"), QKeySequence(Qt::CTRL | Qt::Key_2),
            [this] { preview_->ZoomToPageWidth(); });
    AddTool(QStringLiteral("wholePage"), QStringLiteral("Whole page"), QKeySequence(Qt::CTRL | Qt::Key_1),
            [this] { preview_->ZoomToWholePage(); });
    toolBar_->addSeparator();

    auto* orientation = new QActionGroup(this);
    QAction* portrait = AddTool(QStringLiteral("portrait"), QStringLiteral("Portrait"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [this] { preview_->SetOrientation(ksPortrait); });
    QAction* landscape = AddTool(QStringLiteral("landscape"), QStringLiteral("Landscape"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
                                 [this] { preview_->SetOrientation(ksLandscape); });
    for (QAction* a : {portrait, landscape}) {
        a->setCheckable(true);
        orientation->addAction(a);
    }
    portrait->setChecked(preview_->Orientation() == ksPortrait);
    landscape->setChecked(preview_->Orientation() == ksLandscape);
    toolBar_->addSeparator();

    AddTool(QStringLiteral("choosePrinter"), QStringLiteral("Printer…"), QKeySequence(Qt::CTRL | Qt::Key_R),
            [this] { ChoosePrinter(); });
    AddTool(QStringLiteral("print"), QStringLiteral("Print"), QKeySequence::Print, [this] { PrintDocument(); });
    AddTool(QStringLiteral("exportPdf"), QStringLiteral("Export PDF…"), QKeySequence(Qt::CTRL | Qt::Key_E),
            [this] { ExportDocument(); });

    connect(preview_, &TKsPreview::pageChanged, this, &TKsPreviewDialog::UpdatePageTools);
    connect(preview_, &TKsPreview::pageCountChanged, this, &TKsPreviewDialog::UpdatePageTools);
    connect(preview_, &TKsPreview::zoomChanged, this, &TKsPreviewDialog::UpdateZoomBox);
    connect(preview_, &TKsPreview::printStarted, this, [this] { EnableTools(false); });
    connect(preview_, &TKsPreview::printFinished, this, [this] {
        EnableTools(true);
        // Print is still on the stack: the close comes after it has returned.
        if (closeDeferred_) QMetaObject::invokeMethod(this, &TKsPreviewDialog::FinishDeferredClose, Qt::QueuedConnection);
    });

    resize(800, 900);
    RestoreSettings();
    UpdatePageTools();
    UpdateZoomBox();
    preview_->setFocus();
}

TKsPreviewDialog::~TKsPreviewDialog()
{
    // QDialog's destructor hides the window, which takes the focus from the page
    // field and would run this dialog's slots on a half-destroyed object.
    for (QObject* sender : {static_cast<QObject*>(pageField_), static_cast<QObject*>(zoomBox_),
                            static_cast<QObject*>(zoomBox_->lineEdit()), static_cast<QObject*>(preview_)})
        disconnect(sender, nullptr, this, nullptr);
}

QAction* TKsPreviewDialog::AddTool(const QString& Name, const QString& Text, const QKeySequence& Shortcut,
                                   const std::function<void()>& Run)
{
    // "Description|label": the label on the button, the description in the tooltip.
    const QString description = Text.section(QChar(u'|'), 0, 0);
    const QString label = Text.contains(QChar(u'|')) ? Text.section(QChar(u'|'), 1) : Text;
    auto* action = new QAction(label, this);
    action->setObjectName(Name);
    action->setShortcut(Shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(QString(description).remove(QChar(0x2026)),
                                                      Shortcut.toString(QKeySequence::NativeText)));
    connect(action, &QAction::triggered, this, [this, Run] { RunTool(Run); });
    toolBar_->addAction(action);
    addAction(action);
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

void TKsPreviewDialog::SaveSettings() const
{
    QSettings settings;
    settings.beginGroup(SettingsGroup());
    settings.setValue(QStringLiteral("size"), size());
    settings.setValue(QStringLiteral("zoom"), preview_->Zoom());
    settings.endGroup();
}

void TKsPreviewDialog::RestoreSettings()
{
    QSettings settings;
    settings.beginGroup(SettingsGroup());
    const QSize size = settings.value(QStringLiteral("size")).toSize();
    if (size.isValid()) resize(size);
    bool ok = false;
    const int zoom = settings.value(QStringLiteral("zoom")).toInt(&ok);
    // Laid out at once; the first show centres the page for the window's real size.
    if (ok) CallGuarded([&] { preview_->SetZoom(zoom); });
    settings.endGroup();
}

void TKsPreviewDialog::EnableTools(bool On)
{
    toolBar_->setEnabled(On);
    for (QAction* a : actions()) a->setEnabled(On);
    pageField_->setEnabled(On);
    zoomBox_->setEnabled(On);
    if (!On) return;
    UpdatePageTools();
    UpdateZoomBox();
}

void TKsPreviewDialog::DeferClose(std::optional<int> Result)
{
    preview_->CancelPrint();
    closeDeferred_ = true;
    if (Result) deferredResult_ = Result;
}

void TKsPreviewDialog::FinishDeferredClose()
{
    if (!closeDeferred_ || preview_->PrintingJob()) return;
    closeDeferred_ = false;
    const std::optional<int> result = deferredResult_;
    deferredResult_.reset();
    if (result)
        done(*result);
    else
        close();
}

void TKsPreviewDialog::done(int Result)
{
    if (preview_->PrintingJob()) {
        DeferClose(Result);
        return;
    }
    SaveSettings();
    saved_ = true;
    QDialog::done(Result);
}

void TKsPreviewDialog::closeEvent(QCloseEvent* Event)
{
    if (preview_->PrintingJob()) {
        Event->ignore();
        DeferClose(std::nullopt);
        return;
    }
    // A dialog shown without exec closes here without done.
    if (!saved_) SaveSettings();
    saved_ = false;
    QDialog::closeEvent(Event);
}
