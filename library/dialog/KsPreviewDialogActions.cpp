// TKsPreviewDialog: what the tools do, and the toolbar following the preview.

#include "KsPreviewDialog.h"
#include "KsPreviewDialog_p.h"

#include "base/SysUtils.h"
#include "controls/Controls.h"
#include "controls/Dialogs.h"
#include "controls/Forms.h"
#include "printing/PrintDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

using namespace KsPlatform;

void TKsPreviewDialogPrivate::RunTool(const std::function<void()>& Run) noexcept
{
    // A tool that pumps events (a print job, a chooser) may see the dialog freed; its
    // failure then goes to the application alone.
    const QPointer<TKsPreviewDialog> self(q);
    const auto report = [&self](const std::exception& error) {
        if (self)
            self->d->ReportFailure(error);
        else
            Application->HandleException(error);
    };
    CallReported(Run, report);
}

void TKsPreviewDialogPrivate::ReportFailure(const std::exception& Error)
{
    if (Application->OnException) {
        Application->HandleException(Error);
        return;
    }
    MessageDlg(QString::fromUtf8(Error.what()), mtError, mbOK, 0, q);
}

void TKsPreviewDialog::ChoosePrinter()
{
    d->RunTool([this] {
        const QPointer<TKsPreviewDialog> self(this);
        const bool chosen = ExecuteSystemPrintDialog(d->preview_->PrinterObject(), this);
        if (!self || !chosen) return;  // the dialog may have gone while the chooser ran
        // The new device's sheet: the orientation applied to it, the page laid out and
        // rendered again.
        d->preview_->SetOrientation(d->preview_->Orientation());
    });
}

void TKsPreviewDialog::PrintDocument()
{
    d->RunTool([this] { d->preview_->Print(); });
}

void TKsPreviewDialog::ExportDocument()
{
    d->RunTool([this] {
        const QString suggested = d->lastExport_.isEmpty()
                                      ? QDir::home().filePath(QStringLiteral("%1.pdf").arg(windowTitle()))
                                      : d->lastExport_;
        const QPointer<TKsPreviewDialog> self(this);
        QString file;
        if (ChooseExportFile) {
            file = ChooseExportFile(this, suggested);
        } else {
            file = QFileDialog::getSaveFileName(this, QStringLiteral("Export PDF"), suggested,
                                                QStringLiteral("PDF files (*.pdf)"));
        }
        if (!self || file.isEmpty()) return;  // the dialog may have gone while the chooser ran
        if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
        d->preview_->ExportPdf(file);
        d->lastExport_ = file;
    });
}

void TKsPreviewDialogPrivate::AcceptPageField()
{
    // A number, alone or before the " / m" shown.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(R"(^\s*(\d{1,9})\s*(?:/.*)?$)")).match(pageField_->text());
    if (m.hasMatch()) {
        const int page = m.captured(1).toInt();
        if (page >= 1 && page <= preview_->PageCount()) preview_->SetCurrentPage(page);
    }
    q->UpdatePageTools();  // a refused entry gives way to the page shown
}

void TKsPreviewDialogPrivate::AcceptZoomBox()
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(R"(^\s*(\d{1,6})\s*%?\s*$)")).match(zoomBox_->currentText());
    if (m.hasMatch()) preview_->SetZoom(m.captured(1).toInt());  // the setter clamps it
    q->UpdateZoomBox();
}

void TKsPreviewDialog::UpdatePageTools()
{
    const int page = d->preview_->CurrentPage();
    const int count = d->preview_->PageCount();
    if (!d->pageField_->hasFocus() || d->pageField_->text() != QStringLiteral("%1 / %2").arg(page).arg(count))
        d->pageField_->setText(QStringLiteral("%1 / %2").arg(page).arg(count));
    // During a job they stay disabled (the page field's editing end comes here too).
    const bool idle = !d->preview_->PrintingJob();
    Action(QStringLiteral("firstPage"))->setEnabled(idle && page > 1);
    Action(QStringLiteral("previousPage"))->setEnabled(idle && page > 1);
    Action(QStringLiteral("nextPage"))->setEnabled(idle && page < count);
    Action(QStringLiteral("lastPage"))->setEnabled(idle && page < count);
}

void TKsPreviewDialog::UpdateZoomBox()
{
    const int zoom = d->preview_->Zoom();
    const int index = d->zoomBox_->findData(zoom);
    d->zoomBox_->setCurrentIndex(index);
    d->zoomBox_->setEditText(QStringLiteral("%1%").arg(zoom));
    const bool idle = !d->preview_->PrintingJob();
    Action(QStringLiteral("zoomOut"))->setEnabled(idle && zoom > d->preview_->MinZoom());
    Action(QStringLiteral("zoomIn"))->setEnabled(idle && zoom < d->preview_->MaxZoom());
    Action(QStringLiteral("portrait"))->setChecked(d->preview_->Orientation() == ksPortrait);
    Action(QStringLiteral("landscape"))->setChecked(d->preview_->Orientation() == ksLandscape);
}
