#pragma once
// TKsPreviewDialogPrivate: the dialog's state and the helpers behind its tools. Not
// installed: hosts see TKsPreviewDialog's API alone.

#include "KsPreviewDialog.h"

#include <QKeySequence>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;

class TKsPreviewDialogPrivate {
public:
    explicit TKsPreviewDialogPrivate(TKsPreviewDialog* Q) : q(Q) {}

    TKsPreviewDialog* const q;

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
