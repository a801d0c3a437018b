// The public classes with state hold their API and one pointer to a private
// implementation, so a member added to the implementation leaves the size and layout
// a host compiled against unchanged.
#include "KsCommandStore.h"
#include "KsFindBar.h"
#include "KsHeader.h"
#include "KsMargins.h"
#include "KsPreview.h"
#include "KsPreviewDialog.h"
#include "KsReportWriter.h"
#include "KsThumbnailStrip.h"

#include "base/Classes.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>

#include <cstddef>
#include <functional>

using namespace KsPlatform;

namespace {

// The shape a public class should have: its bases and the pointer d, nothing more.
template <typename... Bases>
struct OnePointerOver : Bases... {
    void* d;
};

// The preview's shape: its bases, the nine event callables hosts assign, and d.
struct PreviewShape : TScrollBox, TStreamedObject {
    TNotifyEvent events[9];
    void* d;
};
// The dialog's: QDialog, the export-file chooser hosts may replace, and d.
struct DialogShape : QDialog {
    std::function<QString(QWidget*, const QString&)> chooser;
    void* d;
};

struct LayoutCase {
    const char* name;
    size_t size;
    size_t shape;
};

TEST(PublicLayout, ClassesWithStateAddOnePointerToTheirBases)
{
    const LayoutCase cases[] = {
        {"TKsCommandStore", sizeof(TKsCommandStore), sizeof(OnePointerOver<>)},
        {"TKsHeaderFooter", sizeof(TKsHeaderFooter), sizeof(OnePointerOver<TPersistent>)},
        {"TKsMargin", sizeof(TKsMargin), sizeof(OnePointerOver<TPersistent>)},
        {"TKsPreview", sizeof(TKsPreview), sizeof(PreviewShape)},
        {"TKsPreviewDialog", sizeof(TKsPreviewDialog), sizeof(DialogShape)},
        {"TKsReportWriter", sizeof(TKsReportWriter), sizeof(OnePointerOver<>)},
        {"TKsThumbnailStrip", sizeof(TKsThumbnailStrip), sizeof(OnePointerOver<QWidget>)},
        {"TKsFindBar", sizeof(TKsFindBar), sizeof(OnePointerOver<QWidget>)},
    };
    for (const LayoutCase& c : cases) EXPECT_EQ(c.size, c.shape) << c.name;
}

}  // namespace
