#pragma once
// TKsPreviewDialog: a ready preview window around a TKsPreview, in the manner of
// QPrintPreviewDialog. The host draws on Preview(), then calls exec() or show().
// A widget: created and used on the GUI thread only.
//
// The toolbar: first, previous, next and last page; a page field "n / m" that takes a
// page number (Enter); zoom out and in; a zoom box that takes a percentage; fit width;
// whole page; portrait and landscape; the printer (the system's print dialog: the
// printer chosen becomes the application's printer); Print; Export PDF to a file
// chosen in a file dialog. Each tool's tooltip names its shortcut. The window's size
// and the zoom are kept with QSettings (group "KsPreviewDialog") when it closes and
// restored when the next one is made.
//
// While a job of the preview runs, every tool, its shortcut, the page field and the
// zoom box are disabled. Closing the window then (Esc, the close button, done()) cancels
// the job as its Cancel does, and the window closes once Print has returned.
//
//   KsPreviewDialog.cpp         construction, the toolbar, the settings
//   KsPreviewDialogActions.cpp  what the tools do and how the toolbar follows the preview

#include "KsPreviewExport.h"
#include "KsPreview.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;
class TKsPreviewDialogPrivate;

class KS_PREVIEW_EXPORT TKsPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit TKsPreviewDialog(QWidget* Parent = nullptr);
    ~TKsPreviewDialog() override;

    TKsPreview* Preview();
    const TKsPreview* Preview() const;
    QToolBar* ToolBar();
    const QToolBar* ToolBar() const;

    // The tools, by name: "firstPage", "previousPage", "nextPage", "lastPage",
    // "zoomOut", "zoomIn", "fitWidth", "wholePage", "portrait", "landscape",
    // "choosePrinter", "print", "exportPdf"; nullptr for another name.
    QAction* Action(const QString& Name);
    const QAction* Action(const QString& Name) const;
    QLineEdit* PageField();
    const QLineEdit* PageField() const;
    QComboBox* ZoomBox();
    const QComboBox* ZoomBox() const;

    // Asks for the file Export PDF writes (suggested: the file offered first); an empty
    // result cancels. A save-file dialog unless replaced (tests answer it).
    std::function<QString(QWidget* Parent, const QString& Suggested)> ChooseExportFile;

    // The settings group the window's size and zoom are kept under.
    static QString SettingsGroup() { return QStringLiteral("KsPreviewDialog"); }

public slots:
    // What the tools run. None of them throws: a failure goes to the host's
    // Application->OnException when it has set one, and is shown in an error box on
    // this window otherwise (the application's own report may be a line on stderr).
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
