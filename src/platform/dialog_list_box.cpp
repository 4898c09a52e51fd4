/*
 * Works out a list box's layout and keeps its scroll position in range. listBoxGeometry derives
 * everything from the control's rectangle, entry count and top entry and stores nothing; the
 * scrolling functions take their row count from it, so scrolling and drawing agree.
 */
#include "platform/dialog_list_box.h"

#include <algorithm>

namespace vela::platform {

ListBoxGeometry listBoxGeometry(const Control& list, int32_t itemHeight) {
    ListBoxGeometry geometry;
    const DialogRect& r = list.rect;
    // An entry height of 0 would otherwise divide by zero below.
    int32_t step = std::max(1, itemHeight);
    geometry.rows = std::max(1, (r.height - 2 * kListBorder) / step);
    geometry.scrollBar = static_cast<int64_t>(list.items.size()) > geometry.rows;
    int32_t barWidth = geometry.scrollBar ? kScrollBarWidth : 0;
    geometry.entries = {r.x + kListBorder, r.y + kListBorder, r.width - 2 * kListBorder - barWidth,
                        r.height - 2 * kListBorder};
    if (!geometry.scrollBar) return geometry;
    int32_t barX = r.x + r.width - kListBorder - barWidth;
    int32_t inner = r.height - 2 * kListBorder;
    // In a low list the arrows shrink to share the height: 20 pixels inside give two of 10 and no
    // track.
    int32_t arrow = std::min(kScrollBarWidth, inner / 2);
    geometry.upArrow = {barX, r.y + kListBorder, barWidth, arrow};
    geometry.downArrow = {barX, r.y + r.height - kListBorder - arrow, barWidth, arrow};
    geometry.track = {barX, geometry.upArrow.y + arrow, barWidth, std::max(0, inner - 2 * arrow)};
    auto count = static_cast<int64_t>(list.items.size());
    // The thumb's share of the track is that of the shown entries: a track of 100 with 10 of 40
    // entries gives 25. At topItem 15 of a range of 30 it starts at 75 * 15 / 30 = 37.
    int64_t thumbHeight = std::max<int64_t>(8, geometry.track.height * geometry.rows / count);
    thumbHeight = std::min<int64_t>(thumbHeight, geometry.track.height);
    int64_t range = count - geometry.rows;
    int64_t thumbY = range > 0 ? (geometry.track.height - thumbHeight) * list.topItem / range : 0;
    geometry.thumb = {barX, geometry.track.y + static_cast<int32_t>(thumbY), barWidth, static_cast<int32_t>(thumbHeight)};
    return geometry;
}

int32_t clampedTopItem(const Control& list, int32_t itemHeight, int32_t top) {
    int32_t rows = listBoxGeometry(list, itemHeight).rows;
    int32_t last = std::max(0, static_cast<int32_t>(list.items.size()) - rows);
    return std::clamp(top, 0, last);
}

void showSelection(Control& list, int32_t itemHeight) {
    if (list.selected < 0) return;
    int32_t rows = listBoxGeometry(list, itemHeight).rows;
    int32_t top = list.topItem;
    if (list.selected < top) top = list.selected;
    // Scrolls just far enough to make the selection the last row: with 5 rows, entry 9 needs top
    // 5.
    if (list.selected >= top + rows) top = list.selected - rows + 1;
    list.topItem = clampedTopItem(list, itemHeight, top);
}

}  // namespace vela::platform
