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

#include <exception>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;

class KS_PREVIEW_EXPORT TKsPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit TKsPreviewDialog(QWidget* Parent = nullptr);
    ~TKsPreviewDialog() override;

    TKsPreview* Preview() { return preview_; }
    const TKsPreview* Preview() const { return preview_; }
    QToolBar* ToolBar() { return toolBar_; }
    const QToolBar* ToolBar() const { return toolBar_; }

    // The tools, by name: "firstPage", "previousPage", "nextPage", "lastPage",
    // "zoomOut", "zoomIn", "fitWidth", "wholePage", "portrait", "landscape",
    // "choosePrinter", "print", "exportPdf"; nullptr for another name.
    QAction* Action(const QString& Name);
    const QAction* Action(const QString& Name) const;
    QLineEdit* PageField() { return pageField_; }
    const QLineEdit* PageField() const { return pageField_; }
    QComboBox* ZoomBox() { return zoomBox_; }
    const QComboBox* ZoomBox() const { return zoomBox_; }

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
    // Text: the label, or "description|label" when the button shows a shorter one.
    QAction* AddTool(const QString& Name, const QString& Text, const QKeySequence& Shortcut,
                     const std::function<void()>& Run);
    // Runs a tool and reports its failure as the tools' slots do.
    void RunTool(const std::function<void()>& Run) noexcept;
    void ReportFailure(const std::exception& Error);
    void AcceptPageField();
    void AcceptZoomBox();
    void SaveSettings() const;
    void RestoreSettings();
    // The tools disabled for a job, and enabled again as the preview allows after it.
    void EnableTools(bool On);
    // A close asked for during a job: the job is cancelled and the close kept until it
    // is over (Result: done's, or none for a close event).
    void DeferClose(std::optional<int> Result);
    void FinishDeferredClose();

    TKsPreview* preview_ = nullptr;  // owned (child)
    QToolBar* toolBar_ = nullptr;
    QLineEdit* pageField_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QString lastExport_;
    bool saved_ = false;
    bool closeDeferred_ = false;
    std::optional<int> deferredResult_;
};
