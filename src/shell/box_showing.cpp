/*
 * Raises the engine's boxShowing flag for one object's lifetime; the destructor lowers it only if
 * this object's constructor raised it.
 */
#include "shell/box_showing.h"

#include "scene/display_state.h"

namespace vela {

BoxShowing::BoxShowing(Engine& engine) : engine_(engine) {
    const DisplayState& display = engine.scene.display;
    set_ = display.screenMode == kFullScreen && display.d3dFlag != 0;
    if (set_) engine.shell.boxShowing = true;
}

BoxShowing::~BoxShowing() {
    if (set_) engine_.shell.boxShowing = false;
}

}  // namespace vela
