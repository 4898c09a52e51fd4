// The game window on SDL2: the window itself and what it shows. The screen image goes into a
// streaming texture of the screen's size, drawn magnified without blending onto a renderer
// chosen so that presenting stays cheap (a software GL would cost several times more than
// SDL's own software renderer).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/screen_scaling.h"

namespace vela::platform {

struct SdlWindowOptions {
    int32_t scale = 0;  // the window's magnification; 0: the largest whole factor that fits the desktop
};

class SdlScreenWindow final : public Window, public Display {
public:
    SdlScreenWindow(const SdlWindowOptions& options, std::deque<Event>& engineEvents);
    ~SdlScreenWindow() override;
    SdlScreenWindow(const SdlScreenWindow&) = delete;
    SdlScreenWindow& operator=(const SdlScreenWindow&) = delete;

    // Window
    bool create(std::string_view captionCp932) override;
    void setCaption(std::string_view captionCp932) override;
    void setIcon(int32_t iconResource) override;
    void place(const WindowPlacement& placement) override;
    void maximize() override;
    void raise() override;
    void clientSize(int32_t& width, int32_t& height) override;
    void destroy() override;

    // Display
    void present(const uint32_t* bottomUpRows, int32_t width, int32_t height, const ScreenRect& box) override;
    PixelFormat surfaceFormat() override { return PixelFormat{}; }
    void presentSurface(const uint8_t* rows, int32_t pitch, int32_t width, int32_t height,
                        const ScreenRect& box) override;
    void paintPlaceholder() override;
    void clear() override;
    void shownImage(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;
    void showMovie(const MovieFrame& frame, const ScreenRect& rect) override;
    void hideMovie() override;

    // For the events: the game pixel under a point of the window (in window coordinates).
    void gamePointOf(int32_t windowX, int32_t windowY, int32_t& gameX, int32_t& gameY);
    // The window point at the top-left corner of a game pixel.
    void windowPointOf(int32_t gameX, int32_t gameY, int32_t& windowX, int32_t& windowY);
    SDL_Window* sdlWindow() { return window_; }
    const char* rendererName() const { return rendererName_.c_str(); }
    // Reads back what the window shows now, as 0x00RRGGBB top row first at the output's size.
    bool readBack(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);

private:
    bool createRenderer();
    bool ensureTexture(int32_t width, int32_t height);
    void updateTexture(const ScreenRect& box);
    ScaledView view();
    void redraw();
    void drawPicture();  // the black border and the magnified screen, not yet presented
    // Draws and presents only `box` when the renderer keeps what it drew (the software
    // renderer draws into the window's own surface) and the whole picture is drawn already;
    // false when the whole picture must be drawn.
    bool presentPart(const ScreenRect& box);
    // The software renderer draws into the window's own surface, which keeps what it shows.
    bool keepsWhatItDrew() const { return rendererName_ == "software"; }

    SdlWindowOptions options_;
    std::deque<Event>& engineEvents_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // The movie's picture, drawn over the screen into movieRect_ scaled as the screen is.
    SDL_Texture* movieTexture_ = nullptr;
    int32_t movieWidth_ = 0, movieHeight_ = 0;
    MovieFrame moviePicture_;  // kept for shownImage
    ScreenRect movieRect_;
    bool movieShown_ = false;
    std::string rendererName_;
    int32_t textureWidth_ = 0, textureHeight_ = 0;
    std::vector<uint32_t> shown_;  // the texture's pixels, top row first, kept for screenshots
    int32_t screenWidth_ = 640, screenHeight_ = 480;  // before the game makes its screen
    bool fullScreen_ = false;
    bool showingPlaceholder_ = false;
    bool wholePictureShown_ = false;  // since the last change of size, placement or placeholder
    ScaledView wholePictureView_;      // where it was drawn
};

}  // namespace vela::platform
