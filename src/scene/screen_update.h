// The per-pass screen update: the dirty box clamped, the screen image composed when the
// scene changed, and the changed rectangle handed to whatever shows the screen.
#pragma once

#include <functional>

#include "engine.h"
#include "frame/frame.h"
#include "scene/scene.h"

namespace vela {

// Shows the inclusive rectangle `box` (never empty, inside the screen) of the screen image.
// Only that rectangle of the image is up to date, so a presenter that keeps a picture of the
// screen copies it from there.
using ScreenPresenter = std::function<void(const Frame& screen, const DirtyBox& box)>;

// Hands the dirty box, clamped to the screen, to the presenter when it is not empty, then
// empties the box. The screen must exist.
void presentScreen(Scene& scene, const ScreenPresenter& presenter);

// The main loop's update: nothing while the run is ending or the scene has not changed;
// otherwise composition, presentation and the scene marked unchanged. A composition with
// nothing to present leaves the scene marked changed.
void updateScreen(Engine& engine, const ScreenPresenter& presenter);

}  // namespace vela
