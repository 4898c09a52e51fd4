// The display back end and the screen mode: which back end shows the screen, window mode or
// full screen, the full-screen centring and the DirectDraw back end's surface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gpu_scene.h"
#include "platform/platform.h"

namespace vela {

// scrinit's answer for the back end in use.
enum class BackEnd : int32_t { Gdi = 0, DirectDraw = 1, Direct3D = 2 };

constexpr int32_t kScreenModeUnset = -1;
constexpr int32_t kWindowModeScreen = 0;
constexpr int32_t kFullScreen = 1;

struct DisplayState {
    // > 0: a DirectX back end; <= 0: GDI. With dxFlag > 0, d3dFlag != 0 is Direct3D (the
    // scene drawn by the GPU), 0 DirectDraw.
    int32_t dxFlag = 1;
    int32_t d3dFlag = 0;
    bool directDrawExists = false;  // the object full-screen switches go through
    int32_t screenMode = kScreenModeUnset;
    int32_t windowModeSetting = 0;  // the mode the screen takes when it is created
    int32_t fullScreenDepth = 32;
    int32_t depthSetting = -1;
    int32_t originX = 0, originY = 0;  // the screen's place in the client area in full screen
    bool modeSwitching = false;        // set while a switch runs; display changes are ignored
    int32_t displayWidth = 0, displayHeight = 0;  // the display mode set for full screen
    int32_t desktopBits = 32;                     // the desktop's depth at start-up

    // The DirectDraw back end's back surface, in the display's own format, rows top-down.
    bool surfacesExist = false;
    platform::PixelFormat surfaceFormat;
    int32_t surfacePitch = 0;
    std::vector<uint8_t> backSurface;

    // The Direct3D back end's device, none until it is made; the texels of an upload and the
    // drawn back buffer, kept between updates.
    std::shared_ptr<platform::GpuScene> gpu;
    platform::GpuOpener openGpu = platform::openGlScene;
    std::vector<uint32_t> texelScratch;
    std::vector<uint32_t> backBuffer;
};

inline BackEnd backEnd(const DisplayState& display) {
    if (display.dxFlag <= 0) return BackEnd::Gdi;
    return display.d3dFlag != 0 ? BackEnd::Direct3D : BackEnd::DirectDraw;
}

}  // namespace vela
