// Where a list box's parts lie: its entries, and its vertical scroll bar (shown only when
// the entries do not all fit) with the two arrows, the track and the thumb.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace vela::platform {

constexpr int32_t kScrollBarWidth = 16;
constexpr int32_t kListBorder = 2;  // the sunken edge

struct ListBoxGeometry {
    DialogRect entries;   // where the entries are drawn
    int32_t rows = 0;     // whole entries that fit
    bool scrollBar = false;
    DialogRect upArrow, downArrow, track, thumb;
};

ListBoxGeometry listBoxGeometry(const Control& list, int32_t itemHeight);

// The first shown entry kept so that the last page is full and the selection can be shown.
int32_t clampedTopItem(const Control& list, int32_t itemHeight, int32_t top);

// Scrolls the list so that its selected entry is shown.
void showSelection(Control& list, int32_t itemHeight);

}  // namespace vela::platform
