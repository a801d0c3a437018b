// A host program: a preview of its own, drawn on in millimetres, shown and paged.
// Exits 0 when the component behaves, 1 with a message otherwise.
#include "KsPreview.h"

#include <QApplication>

#include <cstdio>

int HostNamesCheck();  // host_names.cpp

namespace {
int Fail(const char* what)
{
    std::fprintf(stderr, "consumer: %s\n", what);
    return 1;
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TKsPreview preview;
    preview.Header()->SetText(QStringLiteral("Page {PAGE} of {NUMPAGES}"));
    preview.TextOut(20, 30, QStringLiteral("Hello from a host"), ksMillimeters, true);
    preview.NewPage();
    preview.Rectangle(20, 20, 100, 60, ksMillimeters, true);
    preview.resize(500, 700);
    preview.show();
    QApplication::processEvents();
    if (preview.PageCount() != 2) return Fail("expected two pages");
    preview.FirstPage();
    if (preview.CurrentPage() != 1) return Fail("FirstPage did not go to page 1");
    if (preview.Commands().size() != 2) return Fail("expected two recorded commands");
    if (HostNamesCheck() != 0) return Fail("host names clash");
    std::printf("consumer: %d pages, page %d shown\n", preview.PageCount(), preview.CurrentPage());
    return 0;
}
