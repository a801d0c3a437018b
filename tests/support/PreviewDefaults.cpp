/*
 * Compares a preview's properties, its header and footer texts and its margins with fixed expected
 * values, and the global printer's orientation with portrait.
 */
#include "PreviewDefaults.h"

#include "KsMargins.h"
#include "KsPreview.h"

#include <gtest/gtest.h>

using namespace KsPlatform;

void ExpectConstructedDefaults(const TKsPreview& p)
{
    EXPECT_EQ(p.About(), QString());
    EXPECT_TRUE(p.AllowMouseZoom());
    EXPECT_EQ(p.GutterWidth(), 20);
    EXPECT_EQ(p.MinZoom(), 10);
    EXPECT_EQ(p.MaxZoom(), 800);
    EXPECT_EQ(p.Orientation(), ksPortrait);
    EXPECT_EQ(Printer()->Orientation(), poPortrait);
    EXPECT_EQ(p.PagesPerSheet(), ksOnePage);
    EXPECT_FALSE(p.ReversePrintOrder());
    EXPECT_EQ(p.ShadowColor(), clBlack);
    EXPECT_EQ(p.ShadowWidth(), 3);
    EXPECT_TRUE(p.ShowShadow());
    EXPECT_TRUE(p.PrintProgressBox());
    EXPECT_EQ(p.Zoom(), 25);
    EXPECT_EQ(p.ZoomIncrement(), 10);
    EXPECT_EQ(p.Copies(), 1);
    EXPECT_TRUE(p.Collate());
    EXPECT_EQ(p.Header()->Text(), QStringLiteral("<header>"));
    EXPECT_EQ(p.Footer()->Text(), QStringLiteral("<footer>"));
    // ASSERT, unlike EXPECT, leaves the function when it fails, so a null Margins() is not
    // dereferenced by the checks below; it needs a function that returns void.
    ASSERT_NE(p.Margins(), nullptr);
    EXPECT_EQ(p.Margins()->MarginColor(), clSilver);
    EXPECT_EQ(p.Margins()->MarginColor(), 12632256);
    EXPECT_TRUE(p.Margins()->ShowMargins());
    EXPECT_EQ(p.Margins()->Preview(), &p);
}
