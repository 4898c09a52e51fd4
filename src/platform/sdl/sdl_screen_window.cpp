/*
 * Shows the game's picture in a window, magnified to fit. A presented box is copied into a picture
 * in memory, uploaded from there to a texture, and drawn either alone over what the window already
 * shows or as part of a complete redraw. Two members remember whether the output holds a whole
 * picture and in which layout, which decides between the two ways. Drawing and pointer conversion
 * ask the same layout function, so a click lands on the pixel that is seen there. A movie lies
 * over the picture as a texture of its own and is not written into the picture in memory. Drawing
 * needs a successful create first; without a renderer the drawing methods do nothing.
 */
#include "platform/sdl/sdl_screen_window.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/cp932.h"
#include "platform/movie_overlay.h"
#include "platform/resource_pictures.h"

namespace vela::platform {

namespace {

constexpr int32_t kPlaceholderBitmap = 120;
constexpr uint32_t kGlRendererString = 0x1F01;  // GL_RENDERER, asked of glGetString

// True when an accelerated renderer is in fact a software GL, which presents several times
// slower than SDL's own software renderer.
bool runsOnSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // Every question that gets no answer counts as "not software", so the renderer is kept in
    // doubt.
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    std::string_view name = info.name;
    // SDL's names for its GL renderers, such as "opengl" and "opengles2", all contain this word.
    // Only for them is there a current GL context to ask.
    if (name.find("opengl") == std::string_view::npos) return false;
    using GetString = const unsigned char* (*)(uint32_t);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned char* text = getString(kGlRendererString);
    if (!text) return false;
    std::string_view glRenderer = reinterpret_cast<const char*>(text);
    // Searched for as parts of the text, because the drivers add details of the build and the
    // processor after the name.
    for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (glRenderer.find(software) != std::string_view::npos) return true;
    }
    return false;
}

// Whether the machine has a graphics device a GL could drive (a render node of the kernel's
// display drivers). Without one every GL is a software GL, which is rejected anyway: not
// asking for it spares loading it (tens of megabytes, tens of milliseconds, many threads).
bool hasRenderNode() {
    std::error_code error;
    // With the error code a missing directory gives an empty loop instead of an exception, and so
    // the answer false. A match looks like "renderD128".
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

// The surface borrows the picture's pixels without copying them: the picture must outlive it, and
// freeing the surface leaves them alone. A row is width times 4 bytes, so 128 for a picture 32
// wide.
SDL_Surface* pictureSurface(const ResourcePicture& picture) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.argb.data()), picture.width,
                                              picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

SdlScreenWindow::SdlScreenWindow(const SdlWindowOptions& options, std::deque<Event>& engineEvents)
    : options_(options), engineEvents_(engineEvents) {}

SdlScreenWindow::~SdlScreenWindow() { destroy(); }

// Opens the window at the plain screen size; place() magnifies it later. If no renderer can be had
// the window is destroyed again, so a false result leaves nothing behind.
bool SdlScreenWindow::create(std::string_view captionCp932) {
    window_ = SDL_CreateWindow(cp932ToUtf8(captionCp932).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               screenWidth_, screenHeight_, SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return false;
    if (!createRenderer()) {
        destroy();
        return false;
    }
    setIcon(kNormalIcon);
    SDL_RaiseWindow(window_);
    // Makes the texture and presents black, so the window has defined contents before the game's
    // first picture.
    clear();
    return true;
}

bool SdlScreenWindow::createRenderer() {
    // A driver the user names (SDL_RENDER_DRIVER) is taken as it is.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        // There is no fallback here: if the named driver fails, so does create.
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    } else {
        if (hasRenderNode()) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        // A software GL is given up and the pointer cleared, which leads into the branch below.
        if (renderer_ && runsOnSoftwareGl(renderer_)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (!renderer_) {
            // Straight to the window system's framebuffer, not through a GL texture.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!renderer_) return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) rendererName_ = info.name;
    return true;
}

// Makes the texture fit the given size. At an unchanged size it keeps its contents; otherwise both
// it and the copy in memory start black, and the next picture is drawn whole. After a failure the
// texture is null, so the next call tries again.
bool SdlScreenWindow::ensureTexture(int32_t width, int32_t height) {
    screenWidth_ = width;
    screenHeight_ = height;
    if (texture_ && width == textureWidth_ && height == textureHeight_) return true;
    wholePictureShown_ = false;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    textureWidth_ = width;
    textureHeight_ = height;
    shown_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // A new texture's contents are undefined, so the zeros are uploaded before a small box can be
    // all that is written to it.
    SDL_UpdateTexture(texture_, nullptr, shown_.data(), width * 4);
    return true;
}

void SdlScreenWindow::updateTexture(const ScreenRect& box) {
    // Both corners belong to the box: left 10 and right 19 make a width of 10.
    SDL_Rect rect{box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1};
    // The source starts at the box's first pixel but steps by whole picture rows: at width 640,
    // top 2 and left 10 begin at pixel 1290.
    SDL_UpdateTexture(texture_, &rect, shown_.data() + static_cast<ptrdiff_t>(box.top) * textureWidth_ + box.left,
                      textureWidth_ * 4);
    // Cleared before drawing, because a redraw leaves the picture out while this is set.
    showingPlaceholder_ = false;
    if (!presentPart(box)) redraw();
}

// Draws just the changed box over the earlier output and presents it. Returns false without
// drawing when the output cannot be relied on to hold the rest of the picture; the caller then
// redraws everything.
bool SdlScreenWindow::presentPart(const ScreenRect& box) {
    if (!wholePictureShown_ || !keepsWhatItDrew()) return false;
    ScaledView shown = view();
    // A magnification by a whole factor maps the box to whole pixels; a smoothed one would
    // blend it with its neighbours differently at the edges. A window of another size needs
    // its border drawn anew.
    const ScaledView& whole = wholePictureView_;
    if (!shown.wholeFactor || shown.x != whole.x || shown.y != whole.y || shown.width != whole.width ||
        shown.height != whole.height) {
        return false;
    }
    // Exact divisions, as the factor is whole. With a 640x480 screen shown 1280x960 at (320, 60),
    // the factors are 2 and a box at (10, 20) lands at (340, 100).
    const int factorX = shown.width / std::max(1, screenWidth_);
    const int factorY = shown.height / std::max(1, screenHeight_);
    SDL_Rect source{box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1};
    SDL_Rect target{shown.x + box.left * factorX, shown.y + box.top * factorY, source.w * factorX, source.h * factorY};
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_RenderCopy(renderer_, texture_, &source, &target);
    SDL_RenderPresent(renderer_);
    return true;
}

void SdlScreenWindow::setCaption(std::string_view captionCp932) {
    if (window_) SDL_SetWindowTitle(window_, cp932ToUtf8(captionCp932).c_str());
}

void SdlScreenWindow::setIcon(int32_t iconResource) {
    std::optional<ResourcePicture> picture = resourcePicture(iconResource);
    // Without a window or such a resource the present icon stays.
    if (!window_ || !picture) return;
    if (SDL_Surface* surface = pictureSurface(*picture)) {
        // SDL makes its own copy of the icon, so the surface can be freed at once.
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }
}

// Switches between covering the display and a centred window. Full screen ignores the placement's
// size and keeps the screen's; a window takes it over and multiplies it by the factor.
void SdlScreenWindow::place(const WindowPlacement& placement) {
    if (!window_) return;
    wholePictureShown_ = false;
    fullScreen_ = placement.fullScreen;
    if (fullScreen_) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        screenWidth_ = placement.width;
        screenHeight_ = placement.height;
        int32_t factor = options_.scale;
        SDL_Rect usable;
        // A positive scale from the options is taken as it is; otherwise the factor comes from the
        // usable part of the window's display. If that cannot be read, the factor is raised to 1
        // below.
        if (factor <= 0 && SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable) == 0) {
            factor = windowFactor(placement.width, placement.height, usable.w, usable.h);
        }
        factor = std::max(1, factor);
        SDL_SetWindowSize(window_, placement.width * factor, placement.height * factor);
        // Centred after resizing, since the position depends on the new size.
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    redraw();
}

// Leaves the SDL window as it is and only queues the event, which the engine meets at a later
// poll.
void SdlScreenWindow::maximize() { engineEvents_.push_back(plainEvent(EventKind::Maximized)); }

void SdlScreenWindow::raise() {
    if (!window_) return;
    // Raising alone does not bring back a minimized window.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

// The size in game pixels. A window reports the plain screen size whatever its magnification; full
// screen reports the whole display, borders included.
void SdlScreenWindow::clientSize(int32_t& width, int32_t& height) {
    width = screenWidth_;
    height = screenHeight_;
    if (!fullScreen_ || !renderer_) return;
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    ScaledView shown = view();
    // If a 640x480 screen is shown 1440x1080 on a 1920x1080 output, the result is 853 by 480.
    width = static_cast<int32_t>(int64_t{outputWidth} * screenWidth_ / shown.width);
    height = static_cast<int32_t>(int64_t{outputHeight} * screenHeight_ / shown.height);
}

// Textures go before the renderer, which would free them itself and leave the pointers dangling,
// and the renderer before its window. The cleared pointers let a second call pass without effect,
// as happens when the destructor follows an earlier destroy.
void SdlScreenWindow::destroy() {
    if (movieTexture_) SDL_DestroyTexture(movieTexture_);
    movieTexture_ = nullptr;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

// Worked out anew from the output's present size at each call, so a resized window is noticed
// without waiting for its event. Without a renderer the output counts as the size of the screen.
ScaledView SdlScreenWindow::view() {
    int outputWidth = screenWidth_, outputHeight = screenHeight_;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    return fitScreen(screenWidth_, screenHeight_, outputWidth, outputHeight, !fullScreen_);
}

void SdlScreenWindow::redraw() {
    if (!renderer_) return;
    drawPicture();
    SDL_RenderPresent(renderer_);
    // The placeholder is not the game's picture, so no box may be added to it.
    wholePictureShown_ = !showingPlaceholder_;
    wholePictureView_ = view();
}

void SdlScreenWindow::drawPicture() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Blackens the borders too, and is all that is drawn while the placeholder is up.
    SDL_RenderClear(renderer_);
    if (texture_ && !showingPlaceholder_) {
        ScaledView shown = view();
        // Whole factors keep pixels sharp; at other factors nearest sampling would make some
        // pixels wider than others, so they are smoothed.
        SDL_SetTextureScaleMode(texture_, shown.wholeFactor ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_Rect target{shown.x, shown.y, shown.width, shown.height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        if (movieShown_ && movieTexture_) {
            // Maps an edge in game pixels to the output. Sizes are taken as the difference of
            // mapped edges, so rounding leaves no gap beside the picture. With 640 shown as 1440
            // from x 240, a movie from 0 to 319 spans 240 to 960.
            auto along = [](int32_t game, int32_t offset, int32_t shownSize, int32_t screenSize) {
                return offset + static_cast<int>(int64_t{game} * shownSize / std::max(1, screenSize));
            };
            int left = along(movieRect_.left, shown.x, shown.width, screenWidth_);
            int top = along(movieRect_.top, shown.y, shown.height, screenHeight_);
            int right = along(movieRect_.right + 1, shown.x, shown.width, screenWidth_);
            int bottom = along(movieRect_.bottom + 1, shown.y, shown.height, screenHeight_);
            SDL_Rect movieTarget{left, top, right - left, bottom - top};
            SDL_SetTextureScaleMode(movieTexture_, SDL_ScaleModeLinear);
            SDL_RenderCopy(renderer_, movieTexture_, nullptr, &movieTarget);
        }
    }
}

void SdlScreenWindow::showMovie(const MovieFrame& frame, const ScreenRect& rect) {
    // An empty frame is ignored and the earlier one stays.
    if (!renderer_ || frame.pixels.empty()) return;
    // The texture is reused while frames keep their size. If a new one cannot be made, the method
    // ends before the rectangle or the kept frame changes.
    if (!movieTexture_ || frame.width != movieWidth_ || frame.height != movieHeight_) {
        if (movieTexture_) SDL_DestroyTexture(movieTexture_);
        movieTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                          frame.height);
        if (!movieTexture_) return;
        SDL_SetTextureBlendMode(movieTexture_, SDL_BLENDMODE_NONE);
        movieWidth_ = frame.width;
        movieHeight_ = frame.height;
    }
    SDL_UpdateTexture(movieTexture_, nullptr, frame.pixels.data(), frame.width * 4);
    // Kept for shownImage, which builds its result from memory.
    moviePicture_ = frame;
    movieRect_ = rect;
    movieShown_ = true;
    redraw();
}

// The texture stays for a next movie of the same size; the redraw uncovers the picture beneath.
void SdlScreenWindow::hideMovie() {
    movieShown_ = false;
    redraw();
}

void SdlScreenWindow::present(const uint32_t* bottomUpRows, int32_t width, int32_t height, const ScreenRect& box) {
    if (!renderer_ || !ensureTexture(width, height)) return;
    // The box must lie inside the picture: nothing here clips it.
    size_t count = static_cast<size_t>(box.right - box.left + 1);
    for (int32_t y = box.top; y <= box.bottom; ++y) {
        // Row 0 of the source is the lowest: at height 480 the top row of the screen is read from
        // row 479.
        const uint32_t* row = bottomUpRows + static_cast<ptrdiff_t>(height - 1 - y) * width + box.left;
        std::memcpy(shown_.data() + static_cast<ptrdiff_t>(y) * width + box.left, row, count * 4);
    }
    updateTexture(box);
}

// The surface is in the display's format, which is the texture's: its rows are copied as they are.
void SdlScreenWindow::presentSurface(const uint8_t* rows, int32_t pitch, int32_t width, int32_t height,
                                     const ScreenRect& box) {
    if (!renderer_ || !ensureTexture(width, height)) return;
    size_t count = static_cast<size_t>(box.right - box.left + 1);
    for (int32_t y = box.top; y <= box.bottom; ++y) {
        // The pitch counts bytes and may be larger than a row's pixels need, while the copy in
        // memory is packed tightly. The source is addressed in bytes, so left 10 is 40 bytes in.
        std::memcpy(shown_.data() + static_cast<ptrdiff_t>(y) * width + box.left,
                    rows + static_cast<ptrdiff_t>(y) * pitch + box.left * 4, count * 4);
    }
    updateTexture(box);
}

void SdlScreenWindow::paintPlaceholder() {
    if (!renderer_) return;
    // Set before the redraw, which then draws only black and does not record a whole picture.
    showingPlaceholder_ = true;
    redraw();  // the placeholder covers part of it: the next picture is drawn whole
    std::optional<ResourcePicture> picture = resourcePicture(kPlaceholderBitmap);
    SDL_Surface* surface = picture ? pictureSurface(*picture) : nullptr;
    SDL_Texture* placeholder = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    if (placeholder) {
        // Drawn in the output's own pixels at its top left corner, without magnification. If the
        // resource is missing, the window stays black.
        SDL_Rect target{0, 0, picture->width, picture->height};
        SDL_RenderCopy(renderer_, placeholder, nullptr, &target);
        SDL_RenderPresent(renderer_);
        SDL_DestroyTexture(placeholder);
    }
    if (surface) SDL_FreeSurface(surface);
}

// Blackens the picture in memory as well as the texture, so later boxes and shownImage start from
// black.
void SdlScreenWindow::clear() {
    if (!renderer_ || !ensureTexture(screenWidth_, screenHeight_)) return;
    std::fill(shown_.begin(), shown_.end(), 0u);
    SDL_UpdateTexture(texture_, nullptr, shown_.data(), textureWidth_ * 4);
    redraw();
}

// The picture at the game's own size, taken from memory without asking the renderer; borders and
// magnification do not appear in it.
void SdlScreenWindow::shownImage(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    pixels.clear();
    // The top byte carries no colour and is cleared: 0xFF102030 becomes 0x102030.
    for (uint32_t pixel : shown_) pixels.push_back(pixel & 0xFFFFFFu);
    width = textureWidth_;
    height = textureHeight_;
    if (movieShown_) overlayMovie(pixels, width, height, moviePicture_, movieRect_);
}

// Goes from window points to output pixels and then through the layout to game pixels. With a
// window 800 points wide and an output of 1600 pixels, x 100 becomes pixel 200 before the layout
// is applied.
void SdlScreenWindow::gamePointOf(int32_t windowX, int32_t windowY, int32_t& gameX, int32_t& gameY) {
    int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
    if (window_) SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    // Window coordinates are points; on a high-density display the output has more pixels.
    int32_t px = static_cast<int32_t>(int64_t{windowX} * outputWidth / std::max(1, windowWidth));
    int32_t py = static_cast<int32_t>(int64_t{windowY} * outputHeight / std::max(1, windowHeight));
    gamePoint(view(), px, py, gameX, gameY);
}

// The same steps in reverse order. The divisions drop fractions, so output pixel 201 at two pixels
// per point gives point 100, and a round trip may be off by a little.
void SdlScreenWindow::windowPointOf(int32_t gameX, int32_t gameY, int32_t& windowX, int32_t& windowY) {
    int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
    if (window_) SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    int32_t px = 0, py = 0;
    outputPoint(view(), gameX, gameY, px, py);
    windowX = static_cast<int32_t>(int64_t{px} * windowWidth / std::max(1, outputWidth));
    windowY = static_cast<int32_t>(int64_t{py} * windowHeight / std::max(1, outputHeight));
}

// Reads the output as it is drawn, with borders and magnification, unlike shownImage. When reading
// fails the result is false, though the size and the pixel buffer have already been set.
bool SdlScreenWindow::readBack(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    if (!renderer_) return false;
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    width = outputWidth;
    height = outputHeight;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // What the renderer keeps is read as it is; another renderer reads the frame being drawn,
    // so the picture is drawn once more first.
    if (!keepsWhatItDrew()) drawPicture();
    // Comes before the present below, after which the contents of a renderer that does not keep
    // its frame are undefined.
    bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) == 0;
    if (!keepsWhatItDrew()) SDL_RenderPresent(renderer_);
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return read;
}

}  // namespace vela::platform
