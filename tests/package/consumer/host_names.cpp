// A host translation unit with its own Exception, Rect, Point and Screen, declared
// before and after the component's headers.
#include <string>

struct Exception {
    std::string what;
};
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
};
inline int Point(int v) { return v; }

#include "KsPreview.h"
#include "controls/PaintBox.h"
#include "graphics/Canvas.h"
#include "printing/Printer.h"

struct Screen {
    int dpi = 144;
};
int Application = 7;
constexpr int clBlack = 42;

int HostNamesCheck()
{
    const Exception mine{"host"};
    const Rect box{1, 2, 11, 12};
    const KsPlatform::TRect ours = KsPlatform::Rect(1, 2, 4, 5);
    int failures = 0;
    if (mine.what != "host") ++failures;
    if (box.Width() != 10 || ours.Width() != 3) ++failures;
    if (Point(3) != 3 || Screen{}.dpi != 144 || Application != 7) ++failures;
    if (clBlack != 42 || KsPlatform::clBlack != 0) ++failures;
    return failures;
}
