#include "scene/screen_update.h"

#include "scene/frame_changed.h"
#include "scene/scene_composition.h"
#include "scene/scene_rendering.h"
#include "shell/clock.h"
#include "sound/movie_player.h"

namespace vela {

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

}  // namespace

void presentScreen(Scene& scene, const ScreenPresenter& presenter) {
    DirtyBox& box = scene.dirtyBox;
    clampDirtyBox(box, scene.screen->width, scene.screen->height);
    if (box.minX <= box.maxX && box.minY <= box.maxY) presenter(*scene.screen, box);
    box = DirtyBox{};
}

void updateScreen(Engine& engine, const ScreenPresenter& presenter) {
    Scene& scene = engine.scene;
    // A movie centred at its natural size suspends the update while it is shown.
    if (movieShown(engine) && engine.sound.movie.movieRect.x < 0) return;
    if (!scene.screen) return;
    clampDirtyBox(scene.dirtyBox, scene.screen->width, scene.screen->height);
    if (engine.shell.quitState != 0 || !scene.sceneChanged) return;
    if (backEnd(scene.display) == BackEnd::Direct3D && scene.display.gpu) {
        // The GPU draws the whole scene; the dirty box only decides whether it is drawn.
        bool changed = scene.dirtyBox.minX <= scene.dirtyBox.maxX && scene.dirtyBox.minY <= scene.dirtyBox.maxY;
        scene.dirtyBox = DirtyBox{};
        scene.sceneChanged = false;
        if (changed) renderScene(engine);
        return;
    }
    float seconds = static_cast<float>(clockMs(engine) / kMillisecondsPerSecond);
    if (!composeScreen(engine, seconds)) return;
    presentScreen(scene, presenter);
    scene.sceneChanged = false;
}

}  // namespace vela
