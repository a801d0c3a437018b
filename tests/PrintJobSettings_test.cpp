// The pages, copies and collation of a print on Qt's printer settings, as the print
// dialog is given them and as it leaves them.
#include "printing/private/PrintJobSettings.h"

#include <gtest/gtest.h>

#include <QPrinter>

using namespace KsPlatform;

namespace {

TEST(PrintJobSettings, TheDialogIsOfferedTheChoiceAsItStands)
{
    struct OfferCase {
        const char* name;
        TPrintJobChoice job;
        QPrinter::PrintRange range;
        int from, to, copies;
        bool collate;
    };
    const OfferCase cases[] = {
        // Every page: the range fields show the whole document.
        {"all", {TPrintPages::All, 4, 6, 9, 1, true}, QPrinter::AllPages, 1, 9, 1, true},
        {"current", {TPrintPages::Current, 1, 1, 5, 3, false}, QPrinter::CurrentPage, 1, 5, 3, false},
        {"range", {TPrintPages::Range, 3, 6, 8, 2, true}, QPrinter::PageRange, 3, 6, 2, true},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter settings;
        WritePrintJob(c.job, settings);
        EXPECT_EQ(settings.printRange(), c.range);
        EXPECT_EQ(settings.fromPage(), c.from);
        EXPECT_EQ(settings.toPage(), c.to);
        EXPECT_EQ(settings.copyCount(), c.copies);
        EXPECT_EQ(settings.collateCopies(), c.collate);
    }
}

TEST(PrintJobSettings, WhatTheDialogLeavesIsTheChoice)
{
    const TPrintJobChoice offered{TPrintPages::All, 1, 8, 8, 1, true};
    struct AnswerCase {
        const char* name;
        QPrinter::PrintRange range;
        int from, to, copies;
        bool collate;
        TPrintJobChoice expected;
    };
    const AnswerCase cases[] = {
        {"pages 3 to 5, two uncollated", QPrinter::PageRange, 3, 5, 2, false, {TPrintPages::Range, 3, 5, 8, 2, false}},
        {"the current page", QPrinter::CurrentPage, 1, 8, 1, true, {TPrintPages::Current, 1, 8, 8, 1, true}},
        {"all, four collated", QPrinter::AllPages, 1, 8, 4, true, {TPrintPages::All, 1, 8, 8, 4, true}},
        // A selection is not a thing a preview has: every page.
        {"selection", QPrinter::Selection, 1, 8, 1, true, {TPrintPages::All, 1, 8, 8, 1, true}},
        // Qt's 0 for an end left open: from the first page, to the last.
        {"open ends", QPrinter::PageRange, 0, 0, 1, true, {TPrintPages::Range, 1, 8, 8, 1, true}},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter settings;
        settings.setPrintRange(c.range);
        settings.setFromTo(c.from, c.to);
        settings.setCopyCount(c.copies);
        settings.setCollateCopies(c.collate);
        const TPrintJobChoice job = ReadPrintJob(settings, offered);
        EXPECT_EQ(job.Pages, c.expected.Pages);
        EXPECT_EQ(job.FromPage, c.expected.FromPage);
        EXPECT_EQ(job.ToPage, c.expected.ToPage);
        EXPECT_EQ(job.PageCount, 8);
        EXPECT_EQ(job.Copies, c.expected.Copies);
        EXPECT_EQ(job.Collate, c.expected.Collate);
    }
}

}  // namespace
