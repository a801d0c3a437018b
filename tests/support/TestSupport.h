#pragma once
// Small helpers shared by the test suites.

#include "controls/PaintBox.h"
#include "graphics/Metafile.h"
#include "testing/RecordingPrinter.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

// Installs a recording printer as the application's only printer for the lifetime of
// the object, and restores an empty printer afterwards.
class RecordingPrinterScope {
public:
    explicit RecordingPrinterScope(KsPlatform::TRecordingPrinterCaps caps = {});
    ~RecordingPrinterScope();
    KsPlatform::TRecordingPrinterDevice* Device() const { return device_; }

private:
    KsPlatform::TRecordingPrinterDevice* device_;
};

// A fresh temporary directory removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    QString Path() const { return path_; }
    QString File(const QString& name) const { return path_ + "/" + name; }

private:
    QString path_;
};

// Where a test may leave pictures for a person to look at (build/artifacts).
QString ArtifactPath(const QString& name);

// Counts the pixels of an image that differ from the given colour.
int CountPixelsNot(const QImage& image, QRgb colour);

// The records of one kind in a metafile, in recording order.
std::vector<const KsPlatform::TMetaRecord*> RecordsOf(const KsPlatform::TMetafile& metafile,
                                                      KsPlatform::TMetaRecordKind kind);

// Where a page's straight rules run: the x of each vertical line, or the y of each
// horizontal one, in recording order.
std::vector<int32_t> RulePositions(const KsPlatform::TMetafile& page, bool vertical);

// Lets the event loop deliver what is pending: paints, resizes, posted events.
void ProcessEvents();
// Events delivered until the box's paints that are due have run (at most two seconds).
void SettlePaints(const KsPlatform::TPaintBox* Box);
