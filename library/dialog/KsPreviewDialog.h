#pragma once
// TKsPreviewDialog: a ready preview window around a TKsPreview, in the manner of
// QPrintPreviewDialog. The host draws on Preview(), then calls exec() or show().
// A widget: created and used on the GUI thread only.
//
// Beside the preview, a strip of page thumbnails (TKsThumbnailStrip, shown by default);
// under it, the find bar (TKsFindBar: Ctrl+F, F3, Shift+F3, Esc).
//
// The toolbar: the thumbnails on or off; first, previous, next and last page; a page field "n / m" that takes a
// page number (Enter); zoom out and in; a zoom box that takes a percentage; fit width;
// whole page; single page, continuous and facing views; portrait and landscape; Print (the system's print dialog: the printer,
// the pages, the copies and the collation chosen there, then the print); Export PDF to
// a file chosen in a file dialog, named after the preview's Title. The tools show
// icons (the desktop theme's where it has them, drawn ones otherwise), Print and
// Export PDF their names too; each tool's tooltip names its shortcut, each has an
// accessible name and description, and Tab reaches every one. The texts go through
// tr() (context "TKsPreviewDialog"; LoadKsPreviewTranslation installs the shipped
// ones).
//
// The window opens at a fit: the whole page, or the page width, or the zoom the user
// chose with the zoom tools, as the last window of the same settings group was left.
// Its size and that choice are kept with QSettings (the application's organisation and
// name, group "KsPreviewDialog" unless the host sets another) when it closes.
//
// While a job of the preview runs, every tool, its shortcut, the page field and the
// zoom box are disabled. Closing the window then (Esc, the close button, done()) cancels
// the job as its Cancel does, and the window closes once Print has returned.
//
//   KsPreviewDialog.cpp         construction, the toolbar, the settings
//   KsPreviewDialogActions.cpp  what the tools do and how the toolbar follows the preview

#include "KsPreviewExport.h"
#include "KsPreview.h"
#include "printing/PrintDialog.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;
class QTranslator;
class QLocale;
class TKsFindBar;
class TKsPreviewDialogPrivate;
class TKsThumbnailStrip;

// Loads the shipped translation of the dialog's texts for Locale's languages into
// Translator (kspreview_<language>.qm, built into the library); false when none
// matches. The host installs it: QCoreApplication::installTranslator(&Translator).
KS_PREVIEW_EXPORT bool LoadKsPreviewTranslation(QTranslator& Translator, const QLocale& Locale);

class KS_PREVIEW_EXPORT TKsPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit TKsPreviewDialog(QWidget* Parent = nullptr);
    ~TKsPreviewDialog() override;

    TKsPreview* Preview();
    const TKsPreview* Preview() const;
    QToolBar* ToolBar();
    const QToolBar* ToolBar() const;

    // The tools, by name: "thumbnails", "firstPage", "previousPage", "nextPage", "lastPage",
    // "zoomOut", "zoomIn", "fitWidth", "wholePage", "singlePage", "continuous", "facing", "portrait", "landscape",
    // "print",
    // "exportPdf"; nullptr for another name.
    QAction* Action(const QString& Name);
    const QAction* Action(const QString& Name) const;
    QLineEdit* PageField();
    const QLineEdit* PageField() const;
    QComboBox* ZoomBox();
    const QComboBox* ZoomBox() const;
    TKsThumbnailStrip* ThumbnailStrip();
    TKsFindBar* FindBar();

    // Asks for the file Export PDF writes (suggested: the file offered first); an empty
    // result cancels. A save-file dialog unless replaced (tests answer it).
    std::function<QString(QWidget* Parent, const QString& Suggested)> ChooseExportFile;

    // Asks for the printer and the print's pages, copies and collation before Print
    // prints: Job comes with the preview's print range, copies and collation and the
    // page count, and true (OK) prints what it holds then. The system's print dialog
    // unless replaced (tests answer it); an empty function restores it.
    using TPrintChooser = std::function<bool(QWidget* Parent, KsPlatform::TPrintJobChoice& Job)>;
    void SetPrintChooser(TPrintChooser Choose);

    // The default settings group the window's size and zoom are kept under.
    static QString SettingsGroup() { return QStringLiteral("KsPreviewDialog"); }
    // The group this window uses; another one takes effect at once: the window takes
    // the size and zoom kept there.
    QString CurrentSettingsGroup() const;
    void SetSettingsGroup(const QString& Group);
    // Whether closing the window keeps its size and zoom (on by default).
    bool SettingsSaved() const;
    void SetSettingsSaved(bool Save);

public slots:
    // What the tools run. None of them throws: a failure goes to the host's
    // Application->OnException when it has set one, and is shown in an error box on
    // this window otherwise (the application's own report may be a line on stderr).
    // ChoosePrinter shows the system's print dialog for the printer alone and prints
    // nothing (no tool runs it; Print asks for the printer itself).
    void ChoosePrinter();
    void PrintDocument();
    void ExportDocument();
    // Shows "n / m" for the preview's current page and count; enables the page tools.
    void UpdatePageTools();
    // Shows the zoom in the zoom box.
    void UpdateZoomBox();

protected:
    void done(int Result) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    friend class TKsPreviewDialogPrivate;
    std::unique_ptr<TKsPreviewDialogPrivate> d;  // the dialog's state (KsPreviewDialog_p.h)
};
