// The keys of the focused preview: paging, zooming and scrolling. Keys the preview
// does not use are left to the scroll box; the host's OnKeyDown sees every key first
// and may take it.

#include "KsPreview.h"
#include "KsPreview_p.h"

#include <algorithm>
#include <limits>

using namespace KsPlatform;

namespace {

// One arrow step along a bar; the bar clamps the position into its range.
void Step(TControlScrollBar* Bar, int32_t Direction)
{
    const int64_t position = int64_t(Bar->Position()) + int64_t(Direction) * Bar->Increment();
    Bar->SetPosition(static_cast<int32_t>(
        std::clamp<int64_t>(position, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

bool ViewKey(uint16_t Key)
{
    switch (Key) {
    case VK_NEXT:
    case VK_PRIOR:
    case VK_HOME:
    case VK_END:
    case VK_OEM_PLUS:
    case VK_ADD:
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: return true;
    default: return false;
    }
}

}  // namespace

void TKsPreview::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TScrollBox::KeyDown(Key, Shift);
    const TShiftState keys = Shift & (ssShift | ssCtrl | ssAlt);
    const bool plain = keys == TShiftState();
    // Ctrl, with or without Shift: the + of the main block comes with Shift on many
    // layouts.
    const bool withCtrl = (keys & ~TShiftState(ssShift)) == TShiftState(ssCtrl);
    const uint16_t key = Key;
    // During a job the keys that page, zoom or scroll are taken and do nothing, with any
    // modifiers (the scroll box would scroll on some); the others go on to the window.
    if (d->printingJob_) {
        if (ViewKey(key)) Key = 0;
        return;
    }

    // The key counts as handled before the action runs, so that a failing action
    // does not fall through to the scroll box's own reaction.
    const auto take = [&Key](auto action) {
        Key = 0;
        action();
    };
    switch (key) {
    case VK_NEXT:
        if (plain) take([this] { NextPage(); });
        break;
    case VK_PRIOR:
        if (plain) take([this] { PrevPage(); });
        break;
    case VK_HOME:
        if (keys == TShiftState(ssCtrl)) take([this] { FirstPage(); });
        break;
    case VK_END:
        if (keys == TShiftState(ssCtrl)) take([this] { LastPage(); });
        break;
    case VK_OEM_PLUS:
    case VK_ADD:
        if (withCtrl) take([this] { ZoomIn(); });
        break;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
        if (withCtrl) take([this] { ZoomOut(); });
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (plain) take([this, key] { Step(HorzScrollBar(), key == VK_LEFT ? -1 : 1); });
        break;
    case VK_UP:
    case VK_DOWN:
        if (plain) take([this, key] { Step(VertScrollBar(), key == VK_UP ? -1 : 1); });
        break;
    default: break;
    }
}
