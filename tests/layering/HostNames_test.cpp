// A host program with names of its own that the platform also uses: everything the
// platform and the component declare lives in their namespaces, so both compile
// side by side. KS_ALL_PUBLIC_HEADERS is generated from the public headers.
#include <gtest/gtest.h>

#include <string>

struct Exception {
    std::string what;
};
struct TRect {
    double x, y, w, h;
};
inline int Rect() { return 1; }
inline int Point(int v) { return v; }
struct Screen {
    int dpi = 144;
};

#include KS_ALL_PUBLIC_HEADERS

// Declared after our headers, as a host may do.
int Application = 7;
using HDC = void*;
constexpr int clBlack = 42;
constexpr int DT_LEFT = 3;
inline void Sleep(int) {}

TEST(HostNames, HostNamesAndThePlatformsLiveSideBySide)
{
    const Exception mine{"host"};
    const KsPlatform::EPrinter ours(QStringLiteral("platform"));
    EXPECT_EQ(mine.what, "host");
    EXPECT_STREQ(ours.what(), "platform");
    EXPECT_EQ(Rect(), 1);
    EXPECT_EQ(KsPlatform::Rect(1, 2, 3, 4).Width(), 2);
    EXPECT_EQ((TRect{0, 0, 5, 6}.w), 5);
    EXPECT_EQ(Screen{}.dpi, 144);
    EXPECT_EQ(Application, 7);
    EXPECT_EQ(clBlack, 42);
    EXPECT_EQ(KsPlatform::clBlack, 0);
    EXPECT_EQ(DT_LEFT, 3);
    EXPECT_EQ(KsPlatform::DT_CENTER, 1u);
    EXPECT_EQ(Point(5), 5);
    EXPECT_EQ(sizeof(HDC), sizeof(void*));
}
