#pragma once
// Icons for the tools of a preview window: the desktop theme's where it has one, drawn
// ones otherwise. GUI thread only.

#include "KsPlatformExport.h"

#include <QIcon>
#include <QString>

namespace KsPlatform {

enum class TToolIcon {
    FirstPage, PreviousPage, NextPage, LastPage,
    ZoomOut, ZoomIn, FitWidth, WholePage,
    Portrait, Landscape,
    Print, ExportPdf,
    Thumbnails,
    SinglePage, Continuous, Facing,
};

// The freedesktop icon name a theme is asked for ("go-first", "document-print", ...).
KS_PLATFORM_EXPORT QString ToolIconThemeName(TToolIcon Icon);

// The theme's icon of that name when the theme has it, the drawn one otherwise.
KS_PLATFORM_EXPORT QIcon ToolIcon(TToolIcon Icon);

// The drawn icon: line art at any size, in the application palette's window text
// colour when it is painted (so it follows a dark palette), greyed when disabled.
KS_PLATFORM_EXPORT QIcon DrawnToolIcon(TToolIcon Icon);

}  // namespace KsPlatform
