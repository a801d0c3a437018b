// TKsPreviewDialog: what the tools do, and the toolbar following the preview.

#include "KsPreviewDialog.h"

#include "printing/PrintDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>

using namespace KsPlatform;

void TKsPreviewDialog::ChoosePrinter()
{
    if (!ExecuteSystemPrintDialog(preview_->PrinterObject(), this)) return;
    // The new device's sheet: the orientation applied to it, the page laid out and
    // rendered again.
    preview_->SetOrientation(preview_->Orientation());
}

void TKsPreviewDialog::PrintDocument() { preview_->Print(); }

void TKsPreviewDialog::ExportDocument()
{
    const QString suggested =
        lastExport_.isEmpty() ? QDir::home().filePath(QStringLiteral("%1.pdf").arg(windowTitle())) : lastExport_;
    QString file;
    if (ChooseExportFile) {
        file = ChooseExportFile(this, suggested);
    } else {
        file = QFileDialog::getSaveFileName(this, QStringLiteral("Export PDF"), suggested,
                                            QStringLiteral("PDF files (*.pdf)"));
    }
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
    preview_->ExportPdf(file);
    lastExport_ = file;
}

void TKsPreviewDialog::AcceptPageField()
{
    // A number, alone or before the " / m" shown.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(R"(^\s*(\d{1,9})\s*(?:/.*)?$)")).match(pageField_->text());
    if (m.hasMatch()) {
        const int page = m.captured(1).toInt();
        if (page >= 1 && page <= preview_->PageCount()) preview_->SetCurrentPage(page);
    }
    UpdatePageTools();  // a refused entry gives way to the page shown
}

void TKsPreviewDialog::AcceptZoomBox()
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(R"(^\s*(\d{1,6})\s*%?\s*$)")).match(zoomBox_->currentText());
    if (m.hasMatch()) preview_->SetZoom(m.captured(1).toInt());  // the setter clamps it
    UpdateZoomBox();
}

void TKsPreviewDialog::UpdatePageTools()
{
    const int page = preview_->CurrentPage();
    const int count = preview_->PageCount();
    if (!pageField_->hasFocus() || pageField_->text() != QStringLiteral("%1 / %2").arg(page).arg(count))
        pageField_->setText(QStringLiteral("%1 / %2").arg(page).arg(count));
    // During a job they stay disabled (the page field's editing end comes here too).
    const bool idle = !preview_->PrintingJob();
    Action(QStringLiteral("firstPage"))->setEnabled(idle && page > 1);
    Action(QStringLiteral("previousPage"))->setEnabled(idle && page > 1);
    Action(QStringLiteral("nextPage"))->setEnabled(idle && page < count);
    Action(QStringLiteral("lastPage"))->setEnabled(idle && page < count);
}

void TKsPreviewDialog::UpdateZoomBox()
{
    const int zoom = preview_->Zoom();
    const int index = zoomBox_->findData(zoom);
    zoomBox_->setCurrentIndex(index);
    zoomBox_->setEditText(QStringLiteral("%1%").arg(zoom));
    const bool idle = !preview_->PrintingJob();
    Action(QStringLiteral("zoomOut"))->setEnabled(idle && zoom > preview_->MinZoom());
    Action(QStringLiteral("zoomIn"))->setEnabled(idle && zoom < preview_->MaxZoom());
    Action(QStringLiteral("portrait"))->setChecked(preview_->Orientation() == ksPortrait);
    Action(QStringLiteral("landscape"))->setChecked(preview_->Orientation() == ksLandscape);
}
