// What exports and PDF print jobs leave on the disk: a complete file, or the folder
// exactly as it was (names and contents), whatever made them fail: a folder in the
// way, a host that raises part way, a printer that does not answer, a disk that fills.
#include "KsPreview.h"
#include "KsProgress.h"

#include "base/SysUtils.h"
#include "controls/Forms.h"
#include "printing/PdfPrinter.h"
#include "ChildProcess.h"
#include "PdfReadback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <functional>
#include <memory>

using namespace KsPlatform;

// Readable failure messages for names.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Every file under a folder, hidden ones too, by relative name, with its content.
using FolderSnapshot = QMap<QString, QByteArray>;

FolderSnapshot Snapshot(const QString& folder)
{
    FolderSnapshot files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QString name = QDir(folder).relativeFilePath(path);
        files[name] = it.fileInfo().isDir() ? QByteArray("(folder)")
                                            : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

QStringList Names(const FolderSnapshot& snapshot) { return snapshot.keys(); }

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Four pages of text, a PDF of some kilobytes: more than the disk limit of the tests
// takes, less than a file's write buffer holds.
void BuildReport(TKsPreview& preview)
{
    preview.SetPrintProgressBox(false);
    for (int p = 1; p <= 4; ++p) {
        if (p > 1) preview.NewPage();
        for (int i = 0; i < 12; ++i)
            preview.TextOut(100, 100 + 60 * i, QStringLiteral("page %1, line %2 of the report").arg(p).arg(i), ksPixels,
                            false);
    }
    preview.SetCurrentPage(1);
}

class FileIntegrity : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview = std::make_unique<TKsPreview>();
        BuildReport(*preview);
        folder = dir.File(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // A PDF from before, the file the failing jobs target, and others beside it.
        preview->ExportPdf(folder + QStringLiteral("/old.pdf"));
        WriteFile(folder + QStringLiteral("/out.pdf"), "an earlier out.pdf");
        WriteFile(folder + QStringLiteral("/notes.txt"), "beside it");
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
        before = Snapshot(folder);
        ASSERT_TRUE(ReadPdfInfo(folder + QStringLiteral("/old.pdf")).Ok);
    }
    void TearDown() override
    {
        Application->OnException = nullptr;
        preview.reset();
    }

    // The recording printer alone again, as the scope installed it.
    static void UseRecordingPrinter()
    {
        std::vector<std::unique_ptr<TPrinterDevice>> devices;
        devices.push_back(std::make_unique<TRecordingPrinterDevice>());
        Printer()->SetDevices(std::move(devices), 0);
    }

    // The application's PDF printer, selected, writing file (none: its default name).
    TPdfPrinterDevice* UsePdfPrinter(const QString& file)
    {
        auto owned = std::make_unique<TPdfPrinterDevice>(file);
        TPdfPrinterDevice* pdf = owned.get();
        std::vector<std::unique_ptr<TPrinterDevice>> devices;
        devices.push_back(std::move(owned));
        Printer()->SetDevices(std::move(devices), 0);
        return pdf;
    }

    RecordingPrinterScope scope;
    TempDir dir;
    QString folder;
    FolderSnapshot before;
    std::unique_ptr<TKsPreview> preview;
};

// A size a text can have at 600 pixels per inch but not at 2400.
constexpr int32_t kHugeSize = 100'000'000;

struct FailingExport {
    const char* name;
    const char* file;  // in the folder
    bool unrenderablePage;  // page 3 cannot be drawn for the export, and the host raises on the report
    bool diskLimit;         // the export runs in a child process held to 4 KB a file
};

const FailingExport kFailingExports[] = {
    {"a folder in the way", "sub", false, false},
    {"a folder missing", "missing/new.pdf", false, false},
    {"a page that fails to render, over a file", "old.pdf", true, false},
    {"a page that fails to render, a new file", "new.pdf", true, false},
    {"the disk limit, over a file", "old.pdf", false, true},
    {"the disk limit, a new file", "new.pdf", false, true},
};

TEST_F(FileIntegrity, AnExportThatRaisesLeavesTheFolderAsItWas)
{
    for (const FailingExport& c : kFailingExports) {
        SCOPED_TRACE(c.name);
        TKsPreview p;
        BuildReport(p);
        if (c.unrenderablePage) {
            p.SetCurrentPage(3);
            p.CanvasFont()->SetSize(kHugeSize);
            p.TextOut(10, 10, QStringLiteral("huge"), ksPixels, false);
            p.SetCurrentPage(1);
            // The export takes the built-in PDF printer's resolution.
            auto pdf = std::make_unique<TPdfPrinterDevice>();
            pdf->SetPixelsPerInch(2400);
            Printer()->AddDevice(std::move(pdf));
            Application->OnException = [](const std::exception& e) {
                throw EInvalidOp(QString::fromUtf8(e.what()));
            };
        }
        const QString file = folder + u'/' + QString::fromUtf8(c.file);
        const auto exportIt = [&] {
            try {
                p.ExportPdf(file);
            } catch (const std::exception& e) {
                return QStringLiteral("raised: ") + QString::fromUtf8(e.what());
            }
            return QStringLiteral("returned");
        };
        QString outcome;
        if (c.diskLimit) {
            const ChildOutcome child = RunInChildProcess([&] {
                LimitFileSize(4096);
                return exportIt();
            });
            ASSERT_TRUE(child.Exited) << child.Output.toStdString();
            outcome = child.Output;
            EXPECT_TRUE(outcome.contains(file)) << outcome.toStdString();
        } else {
            outcome = exportIt();
        }
        EXPECT_TRUE(outcome.startsWith(QStringLiteral("raised: "))) << outcome.toStdString();
        EXPECT_EQ(Names(Snapshot(folder)), Names(before));
        EXPECT_TRUE(Snapshot(folder) == before) << "a file changed";
        EXPECT_FALSE(p.PrintingJob());
        EXPECT_EQ(p.CurrentPage(), 1);
        Application->OnException = nullptr;
        UseRecordingPrinter();
    }
}

// A print job through the built-in PDF printer that does not complete leaves every file
// as it was, the one it was to write included.
TEST_F(FileIntegrity, APdfJobThatFailsOrIsCancelledLeavesEveryFileAsItWas)
{
    preview->SetCopies(2);  // 4 pages x 2 copies: eight placements
    const struct {
        const char* name;
        const char* file;  // "" for the default name in the home folder
        std::function<void(int placement)> progress;
        bool diskLimit;
    } cases[] = {
        {"a handler raises after the 6th placement", "old.pdf",
         [](int n) {
             if (n == 6) throw EInvalidOp(QStringLiteral("host failure"));
         },
         false},
        {"the same with a new file", "new.pdf",
         [](int n) {
             if (n == 6) throw EInvalidOp(QStringLiteral("host failure"));
         },
         false},
        {"the same with the default name", "",
         [](int n) {
             if (n == 6) throw EInvalidOp(QStringLiteral("host failure"));
         },
         false},
        {"cancelled at the 6th placement", "old.pdf",
         [](int n) {
             if (n == 6 && frmProgress) frmProgress->Cancelled = true;
         },
         false},
        {"the disk limit", "old.pdf", nullptr, true},
        {"the disk limit with a new file", "new.pdf", nullptr, true},
    };
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", folder.toLocal8Bit());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UsePdfPrinter(*c.file ? folder + u'/' + QString::fromUtf8(c.file) : QString());
        Printer()->Title = QStringLiteral("out");  // the default name: out.pdf, taken, so "out (2).pdf"
        int placements = 0;
        preview->OnPrintProgress = [&](QObject*) {
            ++placements;
            if (c.progress) c.progress(placements);
        };
        const auto printIt = [&] {
            try {
                preview->Print();
            } catch (const std::exception& e) {
                return QStringLiteral("raised: ") + QString::fromUtf8(e.what());
            }
            return QStringLiteral("returned");
        };
        if (c.diskLimit) {
            const ChildOutcome child = RunInChildProcess([&] {
                LimitFileSize(4096);
                return printIt();
            });
            ASSERT_TRUE(child.Exited) << child.Output.toStdString();
            EXPECT_TRUE(child.Output.startsWith(QStringLiteral("raised: ")) &&
                        child.Output.contains(folder + u'/' + QString::fromUtf8(c.file)))
                << child.Output.toStdString();
        } else {
            printIt();
            EXPECT_GE(placements, 6);
        }
        EXPECT_EQ(Names(Snapshot(folder)), Names(before));
        EXPECT_TRUE(Snapshot(folder) == before) << "a file changed";
        EXPECT_FALSE(Printer()->Printing());
    }
    qputenv("HOME", home);
    Printer()->Title.clear();
    preview->OnPrintProgress = nullptr;
}

// AfterPrint fires when the job has ended: the PDF is complete by then (a host may open
// it there). A host that raises there makes Print raise, and nothing is written after.
TEST_F(FileIntegrity, AHostThatRaisesInAfterPrintFindsTheFileCompleteAndUnchangedAfter)
{
    const QString file = folder + QStringLiteral("/old.pdf");
    UsePdfPrinter(file);
    PdfInfo seen;
    FolderSnapshot atFailure;
    preview->AfterPrint = [&](QObject*) {
        seen = ReadPdfInfo(file);
        atFailure = Snapshot(folder);
        throw EInvalidOp(QStringLiteral("host failure"));
    };
    EXPECT_THROW(preview->Print(), EInvalidOp);
    ASSERT_TRUE(seen.Ok) << seen.Error.toStdString();
    EXPECT_EQ(seen.Pages, 4);
    EXPECT_NE(atFailure[QStringLiteral("old.pdf")], before[QStringLiteral("old.pdf")]) << "the job's own output";
    EXPECT_TRUE(Snapshot(folder) == atFailure) << "a file changed after the failure";
    atFailure.remove(QStringLiteral("old.pdf"));
    FolderSnapshot others = before;
    others.remove(QStringLiteral("old.pdf"));
    EXPECT_TRUE(atFailure == others) << "the job wrote nothing but its output";
    preview->AfterPrint = nullptr;
}

}  // namespace
