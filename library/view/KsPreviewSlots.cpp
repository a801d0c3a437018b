// The public slots: the operations under Qt's names. A slot runs inside Qt's event
// loop, which no exception may cross, so each one reports what its operation raises
// through Application->HandleException instead of raising it.

#include "KsPreview.h"
#include "KsPreview_p.h"

#include "base/SysUtils.h"
#include "controls/Controls.h"
#include "controls/Forms.h"

#include <exception>
#include <functional>

using namespace KsPlatform;

namespace {

void Reported(const std::function<void()>& run) noexcept
{
    CallReported(run, [](const std::exception& error) { Application->HandleException(error); });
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
