/*
 * Brings a shown preview to an exact client size by repeated correction, and gathers warning and
 * critical messages through a Qt message handler that shares two file-level pointers with
 * ReportedErrors.
 */
#include "PreviewWindow.h"

#include "TestSupport.h"

#include <QApplication>
#include <QtGlobal>

namespace {

QStringList* collected = nullptr;
QtMessageHandler previousHandler = nullptr;

void Collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (collected && (type == QtWarningMsg || type == QtCriticalMsg)) {
        collected->append(message);
        return;
    }
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

bool SetClientArea(TKsPreview& preview, int32_t width, int32_t height)
{
    for (int attempt = 0; attempt < 6; ++attempt) {
        preview.SetZoom(preview.Zoom());
        ProcessEvents();
        // Scroll bars may come or go with a new size, so the error is measured afresh each round:
        // 400 wanted and 383 found widens the preview by 17.
        const int32_t dw = width - preview.ClientWidth();
        const int32_t dh = height - preview.ClientHeight();
        if (dw == 0 && dh == 0) return true;
        preview.SetBounds(preview.Left(), preview.Top(), preview.Width() + dw, preview.Height() + dh);
    }
    return false;
}

ReportedErrors::ReportedErrors()
{
    collected = new QStringList;
    previousHandler = qInstallMessageHandler(Collect);
}

ReportedErrors::~ReportedErrors()
{
    // The old handler comes back first, so that new messages no longer go to Collect when the list
    // is deleted.
    qInstallMessageHandler(previousHandler);
    delete collected;
    collected = nullptr;
}

const QStringList& ReportedErrors::Messages() const { return *collected; }
