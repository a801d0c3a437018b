#pragma once
// The system's print queues, through CUPS.

#include "KsPlatformExport.h"
#include "printing/Printer.h"

#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;

namespace KsPlatform {

// A CUPS queue, at its own default resolution and paper with the driver's unprintable
// margins, read through QPrinter (opened on the first query and kept, so a query is
// answered from the queue's page layout without a round trip to the server).
// Landscape turns the portrait sheet a quarter counter-clockwise. A job is
// rendered into a temporary PDF of the queue's paper (drawing clipped to the printable
// area) and submitted to the queue at EndJob; an aborted job submits nothing. CUPS
// errors raise EPrinter with the server's message.
class KS_PLATFORM_EXPORT TCupsPrinterDevice : public TPrinterDevice {
public:
    explicit TCupsPrinterDevice(QString queue);
    ~TCupsPrinterDevice() override;
    QString Name() const override { return queue_; }
    TPrinterSheet PortraitSheet() const override;
    void BeginJob(const QString& title, TPrinterOrientation orientation) override;
    TCanvasSurface* Surface() override;
    void NewSheet() override;
    void EndJob() override;
    void AbortJob() override;
    int LastJobId() const { return lastJobId_; }

    // Names of the print server's own queues (no network discovery) and the default
    // one (empty when there is none). Quick and empty when no server runs.
    static QStringList QueueNames(QString* defaultQueue = nullptr);
    static QString DefaultQueue();
    // Points this process's CUPS clients at a server (a host or a Unix socket path);
    // empty: back to the system's default.
    static void SetServer(const QString& server);

private:
    struct Job;
    QPrinter& Queue() const;
    QString queue_;
    mutable std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<Job> job_;
    int lastJobId_ = 0;
};

}  // namespace KsPlatform
