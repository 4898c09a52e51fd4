// The scene: the screen image, the sprite table, the display list that orders the shown
// sprites, the sixteen sprite groups, the dirty box that tells the screen update what to
// redraw and the background wave.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "frame/frame.h"
#include "scene/display_state.h"

namespace vela {

constexpr int32_t kNoSprite = -1;
constexpr int32_t kSpriteGroups = 16;

// One sprite handle. Links and the frame slot are indices (kNoSprite / -1 for none).
struct Sprite {
    int32_t inUse = 0;
    int32_t prev = kNoSprite;  // display-list neighbour nearer the head
    int32_t next = kNoSprite;  // display-list neighbour further from the head
    int32_t frameSlot = -1;    // the frame number whose frame is shown, whatever frame holds it
    int32_t srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    uint32_t attr = 0;  // wrap bits 0-1, own opacity bit 3, group 4-7, opacity 8-15, blend 16-19
    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t z = -1;  // negative: hidden and not in the display list
    float angle = 0;
    int32_t maskFrame = -1;
    int32_t maskLevel = 0, maskOffset = 0, maskSharpness = 0;
};

inline int32_t spriteGroup(const Sprite& sprite) { return static_cast<int32_t>((sprite.attr >> 4) & 15); }
inline int32_t spriteBlendType(const Sprite& sprite) { return static_cast<int32_t>((sprite.attr >> 16) & 15); }

// The inclusive screen rectangle the next update must redraw.
struct DirtyBox {
    static constexpr int32_t kEmptyMin = 1000;
    static constexpr int32_t kEmptyMax = -1;
    int32_t minX = kEmptyMin, minY = kEmptyMin, maxX = kEmptyMax, maxY = kEmptyMax;
};

struct SpriteGroup {
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t opacity = 0;
};

// The background wave: the bottom sprite drawn row by row, each row shifted sideways.
// The band counts rows of the sprite, not of the screen; the angles are radians.
struct WaveEffect {
    int32_t amplitude = 0;  // pixels; 0 is off
    int32_t top = 0;        // first row of the wavy band
    int32_t bottom = 480;   // the row after the band
    float beat = 2.0943334f;       // per second (2π/3): how fast the amplitude swells
    float speed = 1.5707499f;      // per second (π/2): how fast the wave runs
    float rowPhase = 0.13089584f;  // per row (π/24)
};

struct Scene {
    Scene() { groups[0].opacity = 255; }  // group 0 is global and visible; 1-15 start invisible

    // The screen image: 32-bit, no alpha channel, not in the frame table; none before the
    // first screen initialisation.
    std::unique_ptr<Frame> screen;
    std::vector<Sprite> sprites;      // fixed in length by the first screen initialisation
    int32_t spriteList = kNoSprite;   // head of the display list, ascending z
    std::array<SpriteGroup, kSpriteGroups> groups{};
    DirtyBox dirtyBox;
    WaveEffect wave;
    // Set by the main loop after the scripts ran and by repaints; cleared once the screen
    // was presented. While clear, the update composes nothing.
    bool sceneChanged = false;
    int32_t screenDepth = 32;  // the screen image's depth, which frames in the screen format take
    int32_t colourDepth = 32;  // the colour depth recorded for the screen (scrinit's, or the display's)
    DisplayState display;
};

}  // namespace vela
