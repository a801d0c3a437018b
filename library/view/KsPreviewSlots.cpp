// The public slots: the operations under Qt's names. A slot runs inside Qt's event
// loop, which no exception may cross, so each one reports what its operation raises
// through Application->HandleException instead of raising it.

#include "KsPreview.h"

#include "base/SysUtils.h"
#include "controls/Forms.h"

#include <exception>

using namespace KsPlatform;

namespace {

template <class F>
void Reported(F&& run) noexcept
{
    try {
        try {
            run();
        } catch (const std::exception& error) {
            Application->HandleException(error);
        } catch (...) {
            Application->HandleException(Exception(QStringLiteral("An exception of an unknown type was raised")));
        }
    } catch (...) {
        // The report itself failed (a host's OnException raising, no memory left for
        // the message): a slot has no caller to hand it to, and must not end the program.
    }
}

}  // namespace

void TKsPreview::nextPage() noexcept { Reported([this] { NextPage(); }); }
void TKsPreview::previousPage() noexcept { Reported([this] { PrevPage(); }); }
void TKsPreview::firstPage() noexcept { Reported([this] { FirstPage(); }); }
void TKsPreview::lastPage() noexcept { Reported([this] { LastPage(); }); }
void TKsPreview::setCurrentPage(int page) noexcept { Reported([this, page] { SetCurrentPage(page); }); }
void TKsPreview::zoomIn() noexcept { Reported([this] { ZoomIn(); }); }
void TKsPreview::zoomOut() noexcept { Reported([this] { ZoomOut(); }); }
void TKsPreview::setZoom(int zoom) noexcept { Reported([this, zoom] { SetZoom(zoom); }); }
void TKsPreview::fitToWidth() noexcept { Reported([this] { ZoomToPageWidth(); }); }
void TKsPreview::fitToPage() noexcept { Reported([this] { ZoomToWholePage(); }); }
void TKsPreview::print() noexcept { Reported([this] { Print(); }); }
