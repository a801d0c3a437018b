// TKsPreviewDialog: construction, the toolbar and the kept settings.

#include "KsPreviewDialog.h"
#include "KsPreviewDialog_p.h"

#include "KsFindBar.h"
#include "KsThumbnailStrip.h"

#include <utility>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QEvent>
#include <QToolBar>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace KsPlatform;

namespace {

// The zooms the box offers; any other percentage can be typed.
const int kZoomChoices[] = {10, 25, 50, 75, 100, 150, 200, 300, 400, 800};

}  // namespace

namespace {

// The window's own show and language change, seen before its handlers run: the first
// show fits the page to the window as laid out (the preview is shown and sized by
// then), a change of language retranslates the tools.
class TDialogEvents : public QObject {
public:
    // The dialog becomes the Qt parent and deletes this filter with its other children; both
    // pointers are borrowed and stay the dialog's own.
    TDialogEvents(TKsPreviewDialogPrivate* D, TKsPreviewDialog* Dialog) : QObject(Dialog), d_(D), dialog_(Dialog) {}

    // Returns false on every path, so the dialog still gets each event afterwards. The filter only
    // adds work ahead of the dialog's own handling and swallows nothing.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched != dialog_) return false;
        if (Event->type() == QEvent::Show && !d_->shown_) {
            // Set before the fit runs, so a window hidden and shown again keeps the zoom it had.
            // From here on the zoomChanged handler may count a zoom as the user's choice; the
            // opening fit escapes that through RunOwnZoomChange.
            d_->shown_ = true;
            CallGuarded([this] { d_->ApplyOpeningFit(); });
        } else if (Event->type() == QEvent::LanguageChange) {
            CallGuarded([this] {
                d_->RetranslateUi();
                dialog_->UpdatePageTools();
            });
        }
        return false;
    }

private:
    TKsPreviewDialogPrivate* d_;
    TKsPreviewDialog* dialog_;
};

}  // namespace

// The order of the steps matters. The widgets come first, then the tools, then the signals,
// because the later steps reach all of these through d. RetranslateUi looks the tools up by name
// and needs them to exist, and RestoreSettings comes after the default size so that a kept size
// replaces it. The fit to the window is not made here but at the first show.
TKsPreviewDialog::TKsPreviewDialog(QWidget* Parent)
    : QDialog(Parent), d(std::make_unique<TKsPreviewDialogPrivate>(this))
{
    // Must be known before RestoreSettings, at the end of construction, opens the group.
    d->settingsGroup_ = SettingsGroup();
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->toolBar_ = new QToolBar(this);
    d->toolBar_->setObjectName(QStringLiteral("toolBar"));
    d->toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Small enough icons that every tool fits the window's default width.
    d->toolBar_->setIconSize(QSize(20, 20));
    layout->addWidget(d->toolBar_);
    // The strip of page pictures on the left; the find bar, hidden until Ctrl+F, under
    // the preview.
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Made before the strip and the find bar, since both are handed the preview they work on.
    d->preview_ = new TKsPreview(this);
    d->strip_ = new TKsThumbnailStrip(d->preview_, this);
    d->strip_->setObjectName(QStringLiteral("thumbnailStrip"));
    d->findBar_ = new TKsFindBar(d->preview_, this);
    d->findBar_->setObjectName(QStringLiteral("findBar"));
    body->addWidget(d->strip_);
    // The stretch of 1 gives spare height to the preview, while the find bar keeps its own height;
    // the column takes the spare width beside the strip in the same way.
    column->addWidget(d->preview_, 1);
    column->addWidget(d->findBar_);
    body->addLayout(column, 1);
    layout->addLayout(body, 1);

    // The tool has nothing to run when triggered: its work hangs on toggled, which also fires when
    // code changes the check mark, so the mark and the strip cannot drift apart that way.
    QAction* thumbnails = d->AddTool(QStringLiteral("thumbnails"), TToolIcon::Thumbnails,
                                     QKeySequence(Qt::CTRL | Qt::Key_T), [] {});
    thumbnails->setCheckable(true);
    // Checked before toggled is connected, so this first change calls nothing; the strip simply
    // shows with the window.
    thumbnails->setChecked(true);
    connect(thumbnails, &QAction::toggled, d->strip_, &QWidget::setVisible);
    d->toolBar_->addSeparator();
    d->AddTool(QStringLiteral("firstPage"), TToolIcon::FirstPage, QKeySequence(Qt::CTRL | Qt::Key_Home),
               [this] { d->preview_->FirstPage(); });
    d->AddTool(QStringLiteral("previousPage"), TToolIcon::PreviousPage, QKeySequence(Qt::Key_PageUp),
               [this] { d->preview_->PrevPage(); });
    d->pageField_ = new QLineEdit(d->toolBar_);
    d->pageField_->setObjectName(QStringLiteral("pageField"));
    d->pageField_->setAlignment(Qt::AlignCenter);
    d->pageField_->setMaximumWidth(90);
    d->toolBar_->addWidget(d->pageField_);
    connect(d->pageField_, &QLineEdit::returnPressed, this, [this] { d->RunTool([this] { d->AcceptPageField(); }); });
    // editingFinished comes after Enter and also when the field loses the focus, so the page tools
    // are refreshed even when a number was typed and then left without Enter.
    connect(d->pageField_, &QLineEdit::editingFinished, this, &TKsPreviewDialog::UpdatePageTools);
    d->AddTool(QStringLiteral("nextPage"), TToolIcon::NextPage, QKeySequence(Qt::Key_PageDown),
               [this] { d->preview_->NextPage(); });
    d->AddTool(QStringLiteral("lastPage"), TToolIcon::LastPage, QKeySequence(Qt::CTRL | Qt::Key_End),
               [this] { d->preview_->LastPage(); });
    d->toolBar_->addSeparator();

    d->AddTool(QStringLiteral("zoomOut"), TToolIcon::ZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus),
               [this] { d->preview_->ZoomOut(); });
    d->zoomBox_ = new QComboBox(d->toolBar_);
    d->zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    d->zoomBox_->setEditable(true);
    // A typed percentage is used but does not become an entry, so the list keeps to the choices
    // above.
    d->zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    d->zoomBox_->setCompleter(nullptr);  // "5" is 5 %, not the 50 % it would complete to
    // Each entry carries its number as item data beside the text: "150%" holds 150, so the value
    // can be had without parsing the text.
    for (int z : kZoomChoices) d->zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    d->toolBar_->addWidget(d->zoomBox_);
    // A choice from the list, or a percentage typed and Enter.
    connect(d->zoomBox_, &QComboBox::activated, this, [this] { d->RunTool([this] { d->AcceptZoomBox(); }); });
    connect(d->zoomBox_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { d->RunTool([this] { d->AcceptZoomBox(); }); });
    d->AddTool(QStringLiteral("zoomIn"), TToolIcon::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Plus),
               [this] { d->preview_->ZoomIn(); });
    d->AddTool(QStringLiteral("fitWidth"), TToolIcon::FitWidth, QKeySequence(Qt::CTRL | Qt::Key_2), [this] {
        // The fit changes the zoom, and the zoomChanged handler would otherwise be free to note
        // that as a zoom chosen by hand. The opening is stored only after the fit has succeeded:
        // if SetFitMode throws, the earlier choice stays.
        d->RunOwnZoomChange([this] { d->preview_->SetFitMode(ksFitPageWidth); });
        d->opening_ = TKsPreviewDialogPrivate::TOpening::PageWidth;
    });
    d->AddTool(QStringLiteral("wholePage"), TToolIcon::WholePage, QKeySequence(Qt::CTRL | Qt::Key_1), [this] {
        d->RunOwnZoomChange([this] { d->preview_->SetFitMode(ksFitWholePage); });
        d->opening_ = TKsPreviewDialogPrivate::TOpening::WholePage;
    });
    d->toolBar_->addSeparator();

    // An action group is exclusive by default, so checking one view tool unchecks the other two.
    auto* views = new QActionGroup(this);
    const struct {
        const char* name;
        TToolIcon icon;
        Qt::Key key;
        TKsViewMode mode;
    } viewTools[] = {{"singlePage", TToolIcon::SinglePage, Qt::Key_4, ksSinglePage},
                     {"continuous", TToolIcon::Continuous, Qt::Key_5, ksContinuous},
                     {"facing", TToolIcon::Facing, Qt::Key_6, ksFacing}};
    for (const auto& v : viewTools) {
        // Copied because the lambda below outlives the loop: v refers to an element of a local
        // array that is gone once the constructor returns.
        const TKsViewMode mode = v.mode;
        QAction* a = d->AddTool(QString::fromLatin1(v.name), v.icon, QKeySequence(Qt::CTRL | v.key),
                                [this, mode] { d->RunOwnZoomChange([this, mode] { d->preview_->SetViewMode(mode); }); });
        a->setCheckable(true);
        // Read from the preview rather than assumed, so the checked tool matches the mode the
        // preview starts in.
        a->setChecked(d->preview_->ViewMode() == mode);
        views->addAction(a);
    }
    d->toolBar_->addSeparator();

    // Portrait and landscape exclude each other through this group. Their slots run as the
    // dialog's own zoom change, since a turn of the page can bring a new fitting zoom that nobody
    // chose.
    auto* orientation = new QActionGroup(this);
    QAction* portrait =
        d->AddTool(QStringLiteral("portrait"), TToolIcon::Portrait, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
                   [this] { d->RunOwnZoomChange([this] { d->preview_->SetOrientation(ksPortrait); }); });
    QAction* landscape =
        d->AddTool(QStringLiteral("landscape"), TToolIcon::Landscape, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
                   [this] { d->RunOwnZoomChange([this] { d->preview_->SetOrientation(ksLandscape); }); });
    for (QAction* a : {portrait, landscape}) {
        a->setCheckable(true);
        orientation->addAction(a);
    }
    portrait->setChecked(d->preview_->Orientation() == ksPortrait);
    landscape->setChecked(d->preview_->Orientation() == ksLandscape);
    d->toolBar_->addSeparator();

    // Print and Export PDF show their names beside their icons.
    QAction* print = d->AddTool(QStringLiteral("print"), TToolIcon::Print, QKeySequence::Print, [this] { PrintDocument(); });
    QAction* exportPdf = d->AddTool(QStringLiteral("exportPdf"), TToolIcon::ExportPdf, QKeySequence(Qt::CTRL | Qt::Key_E),
                                    [this] { ExportDocument(); });
    for (QAction* a : {print, exportPdf})
        if (auto* button = qobject_cast<QToolButton*>(d->toolBar_->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    connect(d->preview_, &TKsPreview::pageChanged, this, &TKsPreviewDialog::UpdatePageTools);
    connect(d->preview_, &TKsPreview::pageCountChanged, this, &TKsPreviewDialog::UpdatePageTools);
    connect(d->preview_, &TKsPreview::zoomChanged, this, &TKsPreviewDialog::UpdateZoomBox);
    // A zoom the user sets (the zoom tools, the zoom box, the mouse, the keys) is the one
    // the next window opens at.
    connect(d->preview_, &TKsPreview::zoomChanged, this, [this] {
        // A zoom made by a fit that holds (after a resize or a turn) is the fit's.
        if (d->shown_ && !d->ownZoomChange_ && !d->preview_->PrintingJob() && d->preview_->FitMode() == ksFitNone)
            d->opening_ = TKsPreviewDialogPrivate::TOpening::Zoom;
    });
    // Print handles messages after each placement, so clicks and shortcuts still reach this window
    // while the job runs; the tools are shut off for that time.
    connect(d->preview_, &TKsPreview::printStarted, this, [this] { d->EnableTools(false); });
    // The success flag of the signal is not taken: the tools come back, and a waiting close goes
    // ahead, whether the job was printed, cancelled or failed.
    connect(d->preview_, &TKsPreview::printFinished, this, [this] {
        d->EnableTools(true);
        // Print is still on the stack: the close comes after it has returned.
        if (d->closeDeferred_) QMetaObject::invokeMethod(this, [this] { d->FinishDeferredClose(); }, Qt::QueuedConnection);
    });

    d->RetranslateUi();
    installEventFilter(new TDialogEvents(d.get(), this));
    // The size for a window with no kept size; RestoreSettings, next, replaces it when the
    // settings hold a valid one.
    resize(800, 900);
    d->RestoreSettings();
    UpdatePageTools();
    UpdateZoomBox();
    d->preview_->setFocus();
}

// The child widgets live on until the base class destructors delete them, by which time d is gone.
// Their connections to this dialog are therefore cut here, while d can still supply the pointers.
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
TKsThumbnailStrip* TKsPreviewDialog::ThumbnailStrip() { return d->strip_; }
TKsFindBar* TKsPreviewDialog::FindBar() { return d->findBar_; }

// Makes a tool that is both a toolbar button and an action of the dialog. Name serves as the
// object name by which Action finds the tool, and as its text only until RetranslateUi sets the
// translated one. A new tool therefore needs an entry in the table there as well.
QAction* TKsPreviewDialogPrivate::AddTool(const QString& Name, TToolIcon Icon, const QKeySequence& Shortcut,
                                          const std::function<void()>& Run)
{
    auto* action = new QAction(ToolIcon(Icon), Name, q);
    action->setObjectName(Name);
    action->setShortcut(Shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // Run is captured by copy, because the caller's function object is usually a temporary that
    // ends with the AddTool call.
    QObject::connect(action, &QAction::triggered, q, [this, Run] { RunTool(Run); });
    toolBar_->addAction(action);
    // Adding the action to the dialog too puts it in actions(), which Action and EnableTools go
    // through, and lets its shortcut work independently of the toolbar.
    q->addAction(action);
    // A toolbar's buttons take no focus of their own; Tab reaches these.
    if (QWidget* button = toolBar_->widgetForAction(action)) button->setFocusPolicy(Qt::TabFocus);
    return action;
}

// Runs at the end of construction and again at each change of language, so it sets texts only and
// can be repeated freely. Every name in the table must already have been given to AddTool, because
// the action found is used without a test.
void TKsPreviewDialogPrivate::RetranslateUi()
{
    q->setWindowTitle(TKsPreviewDialog::tr("Print preview"));
    const struct {
        const char* name;
        QString text;  // the tool's name: its button's text and its accessible name
        QString help;  // what it does: its accessible description
    } tools[] = {
        {"thumbnails", TKsPreviewDialog::tr("Page thumbnails"),
         TKsPreviewDialog::tr("Shows or hides the small pictures of the pages beside the page")},
        {"firstPage", TKsPreviewDialog::tr("First page"), TKsPreviewDialog::tr("Shows the first page")},
        {"previousPage", TKsPreviewDialog::tr("Previous page"), TKsPreviewDialog::tr("Shows the page before this one")},
        {"nextPage", TKsPreviewDialog::tr("Next page"), TKsPreviewDialog::tr("Shows the page after this one")},
        {"lastPage", TKsPreviewDialog::tr("Last page"), TKsPreviewDialog::tr("Shows the last page")},
        {"zoomOut", TKsPreviewDialog::tr("Zoom out"), TKsPreviewDialog::tr("Makes the page smaller")},
        {"zoomIn", TKsPreviewDialog::tr("Zoom in"), TKsPreviewDialog::tr("Makes the page larger")},
        {"fitWidth", TKsPreviewDialog::tr("Fit width"), TKsPreviewDialog::tr("Fits the page's width to the window")},
        {"wholePage", TKsPreviewDialog::tr("Whole page"), TKsPreviewDialog::tr("Fits the whole page into the window")},
        {"singlePage", TKsPreviewDialog::tr("Single page"), TKsPreviewDialog::tr("Shows one page at a time")},
        {"continuous", TKsPreviewDialog::tr("Continuous"), TKsPreviewDialog::tr("Shows every page, one under the other")},
        {"facing", TKsPreviewDialog::tr("Facing pages"), TKsPreviewDialog::tr("Shows the pages in pairs, as in a book")},
        {"portrait", TKsPreviewDialog::tr("Portrait"), TKsPreviewDialog::tr("Turns the page upright")},
        {"landscape", TKsPreviewDialog::tr("Landscape"), TKsPreviewDialog::tr("Turns the page on its side")},
        {"print", TKsPreviewDialog::tr("Print\u2026"),
         TKsPreviewDialog::tr("Chooses the printer, the pages and the copies, and prints")},
        {"exportPdf", TKsPreviewDialog::tr("Export PDF\u2026"), TKsPreviewDialog::tr("Writes the document to a PDF file")},
    };
    for (const auto& t : tools) {
        QAction* action = q->Action(QString::fromLatin1(t.name));
        action->setText(t.text);
        const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
        // The ellipsis that marks a tool opening a dialog is dropped here: "Export PDF…" with
        // Ctrl+E becomes "Export PDF (Ctrl+E)". Both arguments go into one arg call, so nothing
        // inside the name can be taken for the second placeholder.
        action->setToolTip(TKsPreviewDialog::tr("%1 (%2)").arg(QString(t.text).remove(QChar(0x2026)), shortcut));
        action->setStatusTip(t.help);
        if (QWidget* button = toolBar_->widgetForAction(action)) {
            button->setAccessibleName(QString(t.text).remove(QChar(0x2026)));
            button->setAccessibleDescription(t.help);
        }
    }
    pageField_->setToolTip(TKsPreviewDialog::tr("Page: type a number and press Enter"));
    pageField_->setAccessibleName(TKsPreviewDialog::tr("Page"));
    pageField_->setAccessibleDescription(
        TKsPreviewDialog::tr("The page shown and the page count; type a page number and press Enter"));
    zoomBox_->setToolTip(TKsPreviewDialog::tr("Zoom: choose or type a percentage and press Enter"));
    zoomBox_->setAccessibleName(TKsPreviewDialog::tr("Zoom"));
    zoomBox_->setAccessibleDescription(TKsPreviewDialog::tr("The zoom in percent; choose one or type one and press Enter"));
    toolBar_->setWindowTitle(TKsPreviewDialog::tr("Preview tools"));
    toolBar_->setAccessibleName(TKsPreviewDialog::tr("Preview tools"));
    preview_->setAccessibleName(TKsPreviewDialog::tr("Page preview"));
    strip_->setAccessibleName(TKsPreviewDialog::tr("Thumbnail strip"));
    strip_->setAccessibleDescription(TKsPreviewDialog::tr("A small picture of each page; click one to show that page"));
    findBar_->setAccessibleName(TKsPreviewDialog::tr("Find"));
    findBar_->setAccessibleDescription(TKsPreviewDialog::tr("Finds a text in the document"));
}

// Marks the zoom changes made by Run as the dialog's own; the zoomChanged handler then leaves
// opening_ alone. This relies on the signal arriving while Run is still on the stack, as a direct
// connection does.
void TKsPreviewDialogPrivate::RunOwnZoomChange(const std::function<void()>& Run)
{
    // The previous value is put back rather than false, so a nested call that ends does not unmark
    // the rest of the outer one. The catch block does the same when Run throws.
    const bool outer = ownZoomChange_;
    ownZoomChange_ = true;
    try {
        Run();
    } catch (...) {
        ownZoomChange_ = outer;
        throw;
    }
    ownZoomChange_ = outer;
}

// Turns the kept opening into a fit mode of the preview. It needs the window at its real size, so
// it is called from the first show, or from SetSettingsGroup once the window has been shown.
void TKsPreviewDialogPrivate::ApplyOpeningFit()
{
    switch (opening_) {
    case TOpening::WholePage: RunOwnZoomChange([this] { preview_->SetFitMode(ksFitWholePage); }); break;
    case TOpening::PageWidth: RunOwnZoomChange([this] { preview_->SetFitMode(ksFitPageWidth); }); break;
    case TOpening::Zoom: break;  // restored with the settings
    }
}


QString TKsPreviewDialog::CurrentSettingsGroup() const { return d->settingsGroup_; }

// Switches to another group and takes over its size and opening at once; nothing is written to the
// group left behind. Before the first show the fit is left to the show itself, afterwards it has
// to be made here.
void TKsPreviewDialog::SetSettingsGroup(const QString& Group)
{
    d->settingsGroup_ = Group;
    d->RestoreSettings();
    if (d->shown_) CallGuarded([this] { d->ApplyOpeningFit(); });
    UpdateZoomBox();
}

bool TKsPreviewDialog::SettingsSaved() const { return d->saveSettings_; }
// Governs writing only: RestoreSettings still reads the kept values when saving is off.
void TKsPreviewDialog::SetSettingsSaved(bool Save) { d->saveSettings_ = Save; }

void TKsPreviewDialog::SetPrintChooser(TPrintChooser Choose) { d->chooser_ = std::move(Choose); }

// Compares object names, which do not change with the language, and returns null for an unknown
// name.
const QAction* TKsPreviewDialog::Action(const QString& Name) const
{
    for (const QAction* a : actions())
        if (a->objectName() == Name) return a;
    return nullptr;
}

QAction* TKsPreviewDialog::Action(const QString& Name)
{
    // as_const selects the const overload; without it this function would call itself without end.
    // Casting the const away is allowed because the dialog is not const here.
    return const_cast<QAction*>(std::as_const(*this).Action(Name));
}

namespace {

// How the window opens, as kept in the settings.
const struct {
    // The opening is stored as a word rather than as the enum's number, so the enumerators can be
    // reordered without changing the meaning of kept settings. Changing a word makes settings
    // already written with it open as a whole page.
    TKsPreviewDialogPrivate::TOpening opening;
    const char* key;
} kOpenings[] = {
    {TKsPreviewDialogPrivate::TOpening::WholePage, "wholePage"},
    {TKsPreviewDialogPrivate::TOpening::PageWidth, "pageWidth"},
    {TKsPreviewDialogPrivate::TOpening::Zoom, "zoom"},
};

}  // namespace

void TKsPreviewDialogPrivate::SaveSettings() const
{
    if (!saveSettings_) return;
    QSettings settings;
    settings.beginGroup(settingsGroup_);
    // The size without the window frame, which is also what resize takes in RestoreSettings, so
    // the window does not grow from one opening to the next.
    settings.setValue(QStringLiteral("size"), q->size());
    for (const auto& o : kOpenings)
        if (o.opening == opening_) settings.setValue(QStringLiteral("opening"), QString::fromLatin1(o.key));
    // The zoom only when it was chosen: a fit is taken again for the next window's size.
    if (opening_ == TOpening::Zoom)
        settings.setValue(QStringLiteral("zoom"), preview_->Zoom());
    else
        settings.remove(QStringLiteral("zoom"));
    settings.endGroup();
}

// Reads size, opening and zoom, each with a fallback, so an empty or damaged group still gives a
// usable window. It runs at construction and again when the group changes.
void TKsPreviewDialogPrivate::RestoreSettings()
{
    QSettings settings;
    settings.beginGroup(settingsGroup_);
    const QSize size = settings.value(QStringLiteral("size")).toSize();
    // A missing entry converts to an invalid size, and the window then keeps the size it has.
    if (size.isValid()) q->resize(size);
    // Set first, so a missing or unknown word ends as a whole page instead of keeping the opening
    // of the group used before.
    opening_ = TOpening::WholePage;
    const QString opening = settings.value(QStringLiteral("opening")).toString();
    for (const auto& o : kOpenings)
        if (opening == QLatin1String(o.key)) opening_ = o.opening;
    bool ok = false;
    const int zoom = settings.value(QStringLiteral("zoom")).toInt(&ok);
    // An opening by zoom needs its number. With "zoom" kept but no readable percentage, ok is
    // false and the window opens on the whole page instead of being set to 0.
    if (opening_ == TOpening::Zoom && !ok) opening_ = TOpening::WholePage;
    // Laid out at once; the first show centres the page for the window's real size.
    if (opening_ == TOpening::Zoom) CallGuarded([&] { RunOwnZoomChange([&] { preview_->SetZoom(zoom); }); });
    settings.endGroup();
}

// Called with false when a job starts and with true when it ends. The actions are switched as well
// as the toolbar, because their shortcuts also belong to the dialog itself.
void TKsPreviewDialogPrivate::EnableTools(bool On)
{
    toolBar_->setEnabled(On);
    for (QAction* a : q->actions()) a->setEnabled(On);
    pageField_->setEnabled(On);
    zoomBox_->setEnabled(On);
    strip_->setEnabled(On);
    if (!On) return;
    // The refresh follows the blanket enabling above, so the states these two set are the ones
    // that remain.
    q->UpdatePageTools();
    q->UpdateZoomBox();
}

// Puts off a close asked for during a job: the job is told to cancel, and printFinished later
// completes the close. Result is the code given to done, or empty when the window itself was
// closed.
void TKsPreviewDialogPrivate::DeferClose(std::optional<int> Result)
{
    preview_->CancelPrint();
    closeDeferred_ = true;
    // An empty result does not erase an earlier one. After done(1) and then a click on the
    // window's close button, the dialog still ends with 1; a later done with another code replaces
    // it.
    if (Result) deferredResult_ = Result;
}

void TKsPreviewDialogPrivate::FinishDeferredClose()
{
    // If a new job has begun before this queued call arrives, the request stays pending and the
    // end of that job tries again.
    if (!closeDeferred_ || preview_->PrintingJob()) return;
    // The request and its result are cleared before the close begins, so a second queued call
    // finds nothing left to do and cannot close twice.
    closeDeferred_ = false;
    const std::optional<int> result = deferredResult_;
    deferredResult_.reset();
    // With a code the close goes through done, so a caller waiting in exec receives it; without
    // one it takes the window's ordinary close.
    if (result)
        q->done(*result);
    else
        q->close();
}

// QDialog's accept and reject both end here, so the Escape key is covered too. While a job runs
// the dialog stays open and the code is kept for FinishDeferredClose.
void TKsPreviewDialog::done(int Result)
{
    if (d->preview_->PrintingJob()) {
        d->DeferClose(Result);
        return;
    }
    d->SaveSettings();
    // Tells closeEvent that SaveSettings has already run for this closing.
    d->saved_ = true;
    QDialog::done(Result);
}

void TKsPreviewDialog::closeEvent(QCloseEvent* Event)
{
    if (d->preview_->PrintingJob()) {
        // Refusing the event keeps the window, and the preview whose Print is still running, in
        // place until the job has ended.
        Event->ignore();
        d->DeferClose(std::nullopt);
        return;
    }
    // A dialog shown without exec closes here without done.
    if (!d->saved_) d->SaveSettings();
    d->saved_ = false;
    QDialog::closeEvent(Event);
}
