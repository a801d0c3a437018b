/*
 * Reports the primary screen's resolution and size through one shared object. The size is asked of
 * Qt at each call and is 0 without a screen.
 */
#include "graphics/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace KsPlatform {

namespace {
TScreen screenObject;
}  // namespace

TScreen* Screen = &screenObject;

int32_t TScreen::PixelsPerInch() const
{
    // Zero means not read yet. The fallback 96 is kept as well, until SetPixelsPerInch(0) forces a
    // new reading.
    if (ppi_ == 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        ppi_ = screen ? int32_t(std::lround(screen->logicalDotsPerInchY())) : 96;
        if (ppi_ <= 0) ppi_ = 96;
    }
    return ppi_;
}

void TScreen::SetPixelsPerInch(int32_t value) { ppi_ = value; }

int32_t TScreen::Width() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int32_t TScreen::Height() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

}  // namespace KsPlatform
