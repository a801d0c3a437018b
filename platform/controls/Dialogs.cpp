// Message boxes, thin wrappers of Qt's standard dialogs, and opening an address.

#include "controls/Dialogs.h"

#include "controls/Forms.h"
#include "graphics/Graphics.h"
#include "printing/Printer.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace KsPlatform {

namespace {
// A static inside a function is built on first use, so the hook can be set at any point of
// startup. An empty function means that no hook is set.
TMessageDlgHook& MessageHook()
{
    static TMessageDlgHook hook;
    return hook;
}

struct ButtonMap {
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    int32_t result;
};

// MessageDlg reads this table both ways: from the requested bits to Qt's buttons, and from the
// clicked button back to the result. No Qt button may appear twice, or the way back would find
// only its first row.
constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},         {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},            {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},   {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore}, {mbAll, QMessageBox::YesToAll, mrAll},
};

// A custom box has no heading of its own and takes the application's title, or Qt's application
// name while that title is empty.
QString CaptionOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    case mtCustom: break;
    }
    return Application->Title.isEmpty() ? QApplication::applicationName() : Application->Title;
}

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

// Passing an empty function brings the real boxes back.
void SetMessageDlgHook(TMessageDlgHook hook) { MessageHook() = std::move(hook); }

int32_t MessageDlg(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons, int32_t /*helpContext*/,
                   QWidget* parent)
{
    // The hook is asked before any widget is made, and its answer is returned as it is, without a
    // check against the requested buttons. The parent is not passed on to it.
    if (const TMessageDlgHook& hook = MessageHook()) return hook(message, type, buttons);

    QMessageBox box(IconOf(type), CaptionOf(type), message, QMessageBox::NoButton,
                    parent ? parent : QApplication::activeWindow());
    // For mbYes | mbNo, which is 3, the first two rows match; a click on Yes then finds the first
    // row again and returns mrYes, 6.
    QMessageBox::StandardButtons standard;
    for (const ButtonMap& b : kButtons)
        if (buttons & b.button) standard |= b.standard;
    // A mask without a known bit would leave the box without a button, so it gets OK.
    if (!standard) standard = QMessageBox::Ok;
    box.setStandardButtons(standard);
    // The first of Yes, OK (in that order) is the default, as with the classic box.
    if (buttons & mbYes)
        box.setDefaultButton(QMessageBox::Yes);
    else if (buttons & mbOK)
        box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    // With no button clicked this is NoButton, which matches no row, so the loop below ends
    // without a result and the last line decides.
    const QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
    for (const ButtonMap& b : kButtons)
        if (b.standard == chosen) return b.result;
    return (buttons & mbCancel) ? mrCancel : mrNone;  // closed without a button
}

bool ExecuteColorDialog(TColor& color, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(ToQColor(color), parent);
    // Qt returns an invalid colour when the user cancels; the caller's colour then stays as it
    // was.
    if (!chosen.isValid()) return false;
    color = FromQColor(chosen);
    return true;
}

bool ExecuteFontDialog(TFont* font, QWidget* parent)
{
    QFont initial(ResolveFontFamily(font->Name()));
    // Qt takes only point sizes above 0, so a size of 0 or less opens the dialog at 1.
    initial.setPointSize(std::max(1, int(font->Size())));
    const TFontStyles style = font->Style();
    initial.setBold(style.testFlag(fsBold));
    initial.setItalic(style.testFlag(fsItalic));
    initial.setUnderline(style.testFlag(fsUnderline));
    initial.setStrikeOut(style.testFlag(fsStrikeOut));
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
    // The font is written only below this point, so cancelling leaves it untouched.
    if (!ok) return false;
    // Built from nothing rather than from the old style, so that a style the user switched off is
    // really cleared.
    TFontStyles chosenStyle;
    if (chosen.bold()) chosenStyle |= fsBold;
    if (chosen.italic()) chosenStyle |= fsItalic;
    if (chosen.underline()) chosenStyle |= fsUnderline;
    if (chosen.strikeOut()) chosenStyle |= fsStrikeOut;
    // Qt's font dialog has no colour: the font keeps its own.
    font->SetName(chosen.family());
    // Qt gives -1 for a font whose size was set in pixels; the old size is kept then.
    if (chosen.pointSize() > 0) font->SetSize(chosen.pointSize());
    font->SetStyle(chosenStyle);
    return true;
}

QString ToQtFileFilter(const QString& filter)
{
    // "Bitmaps (*.bmp)|*.bmp|All files|*.*" -> "Bitmaps (*.bmp);;All files (*.*)".
    // The patterns of each pair are the ones Qt filters by, so they replace any
    // parenthesised list the description ends with.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    static const QRegularExpression trailingList(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // Takes two parts at a time: "All|*.bmp; *.png" becomes "All (*.bmp *.png)". Qt separates
    // patterns by spaces, hence the trimming and the new join.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingList);
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description.trimmed(), patterns.join(QLatin1Char(' ')));
    }
    // An odd last part has no patterns. Text without any bar, perhaps already in Qt's form, passes
    // through unchanged, while the empty part after a closing bar is dropped.
    if (parts.size() % 2 == 1 && !parts.last().isEmpty()) filters << parts.last();
    return filters.join(QStringLiteral(";;"));
}

bool ExecuteOpenPictureDialog(QString& fileName, const QString& filter, QWidget* parent)
{
    // Only the folder of the given file is used, so the dialog starts there without selecting the
    // file. An empty name leaves the folder to Qt.
    const QString directory = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), directory, ToQtFileFilter(filter));
    if (chosen.isEmpty()) return false;
    fileName = chosen;
    return true;
}

bool ExecutePrintDialog(TPrinter* printer, QWidget* parent)
{
    // The widgets below are children of this local dialog and go with it on every return.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    auto* layout = new QFormLayout(&dialog);
    auto* names = new QComboBox(&dialog);
    names->addItems(printer->Printers());
    names->setCurrentIndex(printer->PrinterIndex());
    layout->addRow(QStringLiteral("&Name:"), names);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // Without a printer there is nothing to confirm, and the user can only cancel.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(names->count() > 0);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The list was filled in the order of Printers(), so its index is the printer's index. With no
    // entry chosen, or the same one, the printer is not touched, yet OK still returns true.
    if (names->currentIndex() >= 0 && names->currentIndex() != printer->PrinterIndex())
        printer->SetPrinterIndex(names->currentIndex());
    return true;
}

bool ShellOpen(const QString& address)
{
    // The desktop's handler for the address (xdg-open and friends, or a handler a
    // program registered with QDesktopServices); no shell is involved.
    const QUrl url = QUrl::fromUserInput(address);
    // fromUserInput also completes input such as a bare host name; what it cannot make sense of
    // ends here.
    if (!url.isValid()) return false;
    // True means that the desktop took the request, not that the address could be shown.
    return QDesktopServices::openUrl(url);
}

// ---- dialog components ---------------------------------------------------------------

namespace {
QWidget* ParentWindowOf(const QObject* owner)
{
    // The search starts at the owner itself and climbs to the nearest widget, so an owner that is
    // no widget still finds the form it belongs to. Without one, the active window serves, which
    // may be null.
    for (const QObject* o = owner; o; o = o->parent())
        if (o->isWidgetType()) return static_cast<QWidget*>(const_cast<QObject*>(o))->window();
    return QApplication::activeWindow();
}
}  // namespace

TColorDialog::TColorDialog(QObject* owner) : QObject(owner) {}

// The stored colour is passed by reference: it seeds the dialog and receives the choice.
bool TColorDialog::Execute() { return ExecuteColorDialog(color_, ParentWindowOf(parent())); }

// The font is created with the dialog and never replaced, so Font() is not null and its pointer
// stays valid as long as the dialog lives.
TFontDialog::TFontDialog(QObject* owner) : QObject(owner), font_(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() { return ExecuteFontDialog(font_.get(), ParentWindowOf(parent())); }

TOpenPictureDialog::TOpenPictureDialog(QObject* owner) : QObject(owner) {}

bool TOpenPictureDialog::Execute()
{
    QFileDialog dialog(ParentWindowOf(parent()), Title.isEmpty() ? QStringLiteral("Open") : Title);
    // Set before the other properties, as Qt asks for this option.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The joined text is split again because this call takes a list, one filter per entry.
    dialog.setNameFilters(ToQtFileFilter(Filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts));
    QString suffix = DefaultExt;
    // Strips a leading "*." or ".": "*.bmp" and ".bmp" both become "bmp", and "bmp" stays.
    suffix.remove(QRegularExpression(QStringLiteral("^\\*?\\.")));
    dialog.setDefaultSuffix(suffix);
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    // The check for an empty list protects constFirst below; FileName changes only on success.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

TPrintDialog::TPrintDialog(QObject* owner) : QObject(owner) {}

bool TPrintDialog::Execute() { return ExecutePrintDialog(Printer(), ParentWindowOf(parent())); }

}  // namespace KsPlatform
