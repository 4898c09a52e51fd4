// While a box or a modal dialog is up over the full-screen Direct3D screen, painting shows
// the placeholder picture instead of the screen (the screen cannot be drawn under it).
#pragma once

#include "engine.h"

namespace vela {

// Sets boxShowing for its lifetime when the screen is full screen under Direct3D.
class BoxShowing {
public:
    explicit BoxShowing(Engine& engine);
    ~BoxShowing();
    BoxShowing(const BoxShowing&) = delete;
    BoxShowing& operator=(const BoxShowing&) = delete;

private:
    Engine& engine_;
    bool set_ = false;
};

}  // namespace vela
