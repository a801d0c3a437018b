/*
 * Sets up and clears away what tests share, a recording printer and temporary directories, and
 * reads results back from images and metafiles. Two further helpers run the event loop until
 * pending work is delivered.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QDir>
#include <QTemporaryDir>

using namespace KsPlatform;

RecordingPrinterScope::RecordingPrinterScope(TRecordingPrinterCaps caps)
{
    auto device = std::make_unique<TRecordingPrinterDevice>(caps);
    // The raw pointer is taken before ownership moves on to the printer, and is valid while the
    // printer keeps this device.
    device_ = device.get();
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::move(device));
    Printer()->SetDevices(std::move(devices), 0);
    Printer()->SetOrientation(poPortrait);
}

RecordingPrinterScope::~RecordingPrinterScope()
{
    // A job that a test left open is ended before its device is taken away.
    if (Printer()->Printing()) Printer()->Abort();
    Printer()->SetOrientation(poPortrait);
    Printer()->SetDevices({}, -1);
}

TempDir::TempDir()
{
    QTemporaryDir dir;
    // The local QTemporaryDir ends with this constructor; with auto-removal on, the directory
    // would go with it.
    dir.setAutoRemove(false);
    path_ = dir.path();
}

TempDir::~TempDir() { QDir(path_).removeRecursively(); }

QString ArtifactPath(const QString& name)
{
    QDir dir(QStringLiteral(KS_ARTIFACT_DIR));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name);
}

int CountPixelsNot(const QImage& image, QRgb colour)
{
    int n = 0;
    // The mask drops alpha, so 0xFF112233 and 0x00112233 count as equal.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) ++n;
    return n;
}

std::vector<const TMetaRecord*> RecordsOf(const TMetafile& metafile, TMetaRecordKind kind)
{
    std::vector<const TMetaRecord*> found;
    for (const auto& r : metafile.Records())
        if (r.Kind == kind) found.push_back(&r);
    return found;
}

std::vector<int32_t> RulePositions(const TMetafile& page, bool vertical)
{
    std::vector<int32_t> positions;
    for (const TMetaRecord* r : RecordsOf(page, TMetaRecordKind::Line)) {
        if (vertical && r->P1.X == r->P2.X) positions.push_back(r->P1.X);
        if (!vertical && r->P1.Y == r->P2.Y) positions.push_back(r->P1.Y);
    }
    return positions;
}

void ProcessEvents()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void SettlePaints(const KsPlatform::TPaintBox* Box)
{
    ProcessEvents();
    QElapsedTimer timer;
    timer.start();
    // -1 differs from a count of zero or more, so at least one wait takes place; the loop ends
    // once a round brings no new paint.
    int paints = -1;
    while (paints != Box->PaintCount() && timer.elapsed() < 2000) {
        paints = Box->PaintCount();
        QTest::qWait(10);
        ProcessEvents();
    }
}
