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
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <tuple>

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
        d->RunOwnZoomChange([this] { d->preview_->SetOrientation(d->preview_->Orientation()); });
    });
}

TPrintJobChoice TKsPreviewDialogPrivate::OfferedJob() const
{
    TPrintJobChoice job;
    job.PageCount = preview_->PageCount();
    switch (preview_->PrintRange()) {
    case ksAllPages: job.Pages = TPrintPages::All; break;
    case ksCurrentPage: job.Pages = TPrintPages::Current; break;
    case ksPageRange: job.Pages = TPrintPages::Range; break;
    }
    job.FromPage = preview_->PrintRange() == ksPageRange ? preview_->PrintFromPage() : 1;
    job.ToPage = preview_->PrintRange() == ksPageRange ? preview_->PrintToPage() : job.PageCount;
    job.Copies = preview_->Copies();
    job.Collate = preview_->Collate();
    return job;
}

void TKsPreviewDialogPrivate::ApplyJob(const TPrintJobChoice& Job)
{
    // The range first: one that is not a range raises before anything changes.
    switch (Job.Pages) {
    case TPrintPages::All: preview_->SetPrintRange(ksAllPages); break;
    case TPrintPages::Current: preview_->SetPrintRange(ksCurrentPage); break;
    case TPrintPages::Range: preview_->SetPrintPages(Job.FromPage, Job.ToPage); break;
    }
    preview_->SetCopies(Job.Copies);
    preview_->SetCollate(Job.Collate);
}

void TKsPreviewDialog::PrintDocument()
{
    d->RunTool([this] {
        // Refused at once during a job, without a print dialog.
        if (d->preview_->PrintingJob()) RaisePrintingInProgress();
        TPrintJobChoice job = d->OfferedJob();
        TPrinter* printer = d->preview_->PrinterObject();
        // The sheet as it is: a printer or paper chosen in the dialog may change it.
        const auto sheet = [printer] {
            if (!printer->Device()) return std::tuple<TPrinterDevice*, int32_t, int32_t, int32_t>(nullptr, 0, 0, 0);
            return std::tuple(printer->Device(), printer->DeviceCaps(PHYSICALWIDTH), printer->DeviceCaps(PHYSICALHEIGHT),
                              printer->DeviceCaps(LOGPIXELSX));
        };
        const auto before = sheet();
        const QPointer<TKsPreviewDialog> self(this);
        const bool chosen = d->chooser_ ? d->chooser_(this, job) : ExecuteSystemPrintDialog(printer, job, this);
        if (!self || !chosen) return;  // the dialog may have gone while the chooser ran
        d->ApplyJob(job);
        // Another sheet: the orientation applied to it, the page laid out and rendered
        // again before the print.
        if (sheet() != before)
            d->RunOwnZoomChange([this] { d->preview_->SetOrientation(d->preview_->Orientation()); });
        d->preview_->Print();
    });
}

void TKsPreviewDialog::ExportDocument()
{
    d->RunTool([this] {
        const QString suggested = d->SuggestedExportFile();
        const QPointer<TKsPreviewDialog> self(this);
        QString file;
        if (ChooseExportFile) {
            file = ChooseExportFile(this, suggested);
        } else {
            file = QFileDialog::getSaveFileName(this, tr("Export PDF"), suggested, tr("PDF files (*.pdf)"));
        }
        if (!self || file.isEmpty()) return;  // the dialog may have gone while the chooser ran
        if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
        d->preview_->ExportPdf(file);
        d->lastExport_ = file;
    });
}

QString TKsPreviewDialogPrivate::SuggestedExportFile() const
{
    // The document's title names the file, in the folder of the last export; without a
    // title the last file is offered again, or one named after the window.
    QString title = preview_->Title().trimmed();
    if (title.isEmpty()) {
        if (!lastExport_.isEmpty()) return lastExport_;
        title = q->windowTitle();
    }
    title.replace(QChar(u'/'), QChar(u'-'));
    const QDir folder = lastExport_.isEmpty() ? QDir::home() : QFileInfo(lastExport_).dir();
    return folder.filePath(title + QStringLiteral(".pdf"));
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
    opening_ = TOpening::Zoom;
    q->UpdateZoomBox();
}

void TKsPreviewDialog::UpdatePageTools()
{
    const int page = d->preview_->CurrentPage();
    const int count = d->preview_->PageCount();
    if (!d->pageField_->hasFocus() || d->pageField_->text() != QStringLiteral("%1 / %2").arg(page).arg(count))
        d->pageField_->setText(QStringLiteral("%1 / %2").arg(page).arg(count));
    d->preview_->setAccessibleDescription(tr("Page %1 of %2").arg(page).arg(count));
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
    Action(QStringLiteral("singlePage"))->setChecked(d->preview_->ViewMode() == ksSinglePage);
    Action(QStringLiteral("continuous"))->setChecked(d->preview_->ViewMode() == ksContinuous);
    Action(QStringLiteral("facing"))->setChecked(d->preview_->ViewMode() == ksFacing);
    Action(QStringLiteral("portrait"))->setChecked(d->preview_->Orientation() == ksPortrait);
    Action(QStringLiteral("landscape"))->setChecked(d->preview_->Orientation() == ksLandscape);
}

// The translations built into the library (kspreview_translations.qrc).
static void InitTranslationResources() { Q_INIT_RESOURCE(kspreview_translations); }

bool LoadKsPreviewTranslation(QTranslator& Translator, const QLocale& Locale)
{
    InitTranslationResources();
    return Translator.load(Locale, QStringLiteral("kspreview"), QStringLiteral("_"),
                           QStringLiteral(":/KsPreview/translations"));
}
