#pragma once
// A preview shown on screen for GUI tests: its client area set to an exact size, and
// the errors it reports instead of throwing.

#include "KsPreview.h"

#include <QStringList>

// Resizes a shown preview until its client area, with the scroll bars that the layout
// at the current zoom shows, is width x height. The zoom is applied again after each
// resize, so the page is laid out for the final size. False if it does not settle.
bool SetClientArea(TKsPreview& preview, int32_t width, int32_t height);

// Collects what Application->HandleException reports while it lives (on the
// offscreen platform the report is a warning message).
class ReportedErrors {
public:
    ReportedErrors();
    ~ReportedErrors();
    ReportedErrors(const ReportedErrors&) = delete;
    ReportedErrors& operator=(const ReportedErrors&) = delete;
    const QStringList& Messages() const;
};
