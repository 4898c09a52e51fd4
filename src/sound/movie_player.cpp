/*
 * Plays one movie over the game screen: opens it, places it, shows its frames by the clock and
 * takes it down. The shared movie state holds the stream, its sound, the last picture and its
 * place. moviePlay and movieSeek start a range through startRange; the time since that start then
 * decides which frame showDueMovieFrame puts up and when movieStatus reports the end. New frames
 * appear only when showDueMovieFrame is called.
 */
#include "sound/movie_player.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "messages.h"
#include "resource/host_path_confinement.h"
#include "scene/screen_presentation.h"
#include "scene/screen_update.h"
#include "shell/clock.h"
#include "shell/error_log.h"
#include "shell/input_devices.h"
#include "shell/window.h"
#include "sound/sound_device_setup.h"

namespace vela {

namespace {

constexpr int32_t kStopSettleMs = 100;
constexpr int32_t kMicrosecondsPerMs = 1000;
constexpr int64_t kToTheEnd = INT64_MAX;  // a range's end: the movie's last frame

bool isMovieFile(const std::string& hostPath) {
    std::error_code error;
    return std::filesystem::is_regular_file(hostPath, error);
}

int64_t movieTimeUs(Engine& engine) {
    // Widened before multiplying: in 32 bits the product would overflow after about 35 minutes.
    return int64_t{clockDifference(clockMs(engine), engine.sound.movie.rangeStartMs)} * kMicrosecondsPerMs;
}

// Starts the range on the stream and its sound from its first frame, now.
void startRange(Engine& engine, int64_t first, int64_t end) {
    MovieState& movie = engine.sound.movie;
    // The old sound was built on the stream, so it goes before the stream changes its range.
    movie.sound.reset();
    // Only an untried device is set up here; in any state but ready the movie plays silently.
    if (engine.sound.soundState == kSoundUntried) initSound(engine);
    bool withSound = engine.sound.soundState == kSoundReady && movie.stream->info().hasSound;
    movie.stream->play(first, end, withSound);
    movie.rangeStartMs = clockMs(engine);
    if (withSound) movie.sound = std::make_unique<MovieSound>(engine.platform.sound(), *movie.stream, movie.volume);
}

void releaseMovie(MovieState& movie) {
    // The sound was built on the stream, so it is destroyed first.
    movie.sound.reset();
    movie.stream.reset();
    movie.picture = platform::MovieFrame{};
    movie.placed = platform::ScreenRect{};
}

// The screen beneath the movie is shown as it is before the movie covers it, also when
// nothing has been presented yet (a movie at the start of a game).
void presentWholeScreen(Engine& engine) {
    Scene& scene = engine.scene;
    if (!scene.screen) return;
    // The box includes its last pixel: a 640 by 480 screen is 0, 0 to 639, 479.
    scene.dirtyBox = DirtyBox{0, 0, scene.screen->width - 1, scene.screen->height - 1};
    scene.sceneChanged = true;
    updateScreen(engine, displayPresenter(engine));
}

}  // namespace

std::string findMovieFile(Engine& engine, std::string_view scriptName) {
    // The game folder comes first, so a movie there hides one of the same name on the disc.
    for (const std::string* folder : {&engine.shell.exeFolder, &engine.shell.discFolder}) {
        if (folder->empty()) continue;
        std::optional<std::string> path = confinedHostPath(engine, *folder, scriptName, Reach::Resources);
        if (path && isMovieFile(*path)) return *path;
    }
    return {};
}

void moviePlay(Engine& engine, const std::string& hostPath, std::string_view scriptName, const MovieRect& rect,
               int32_t volume) {
    MovieState& movie = engine.sound.movie;
    releaseMovie(movie);
    presentWholeScreen(engine);
    movie.movieRect = rect;
    movie.volume = volume;
    movie.shown = true;
    std::string reason;
    movie.stream = engine.platform.movies().open(hostPath, reason);
    if (!movie.stream) {
        // releaseMovie leaves the display alone, so an earlier movie's picture has to be taken
        // down here.
        engine.platform.display().hideMovie();
        logError(engine, msg(Msg::MoviePlayback),
                 formatText(msg(Msg::WavRejected), std::string(scriptName).c_str(), reason.c_str()));
        return;
    }
    // releaseMovie emptied the placement, which the first frame needs.
    placeMovie(engine);
    startRange(engine, 0, kToTheEnd);
    showDueMovieFrame(engine);
}

void placeMovie(Engine& engine) {
    MovieState& movie = engine.sound.movie;
    if (!movie.shown || !movie.stream) return;
    const DisplayState& display = engine.scene.display;
    int32_t screenWidth = engine.scene.screen ? engine.scene.screen->width : 0;
    int32_t screenHeight = engine.scene.screen ? engine.scene.screen->height : 0;
    bool fullScreen = display.screenMode == kFullScreen && display.displayWidth > 0;
    int32_t areaWidth = fullScreen ? display.displayWidth : screenWidth;
    int32_t areaHeight = fullScreen ? display.displayHeight : screenHeight;
    const platform::MovieInfo& info = movie.stream->info();
    int32_t left, top, width, height;
    // A negative x centres the movie at its own size: 320 by 240 in 640 by 480 lands at 160, 120.
    if (movie.movieRect.x < 0) {
        left = (areaWidth - info.width) / 2;
        top = (areaHeight - info.height) / 2;
        width = info.width;
        height = info.height;
    } else {
        // The rectangle counts from the game screen, centred in the display: x 10 on a 640 wide
        // screen in an 800 wide display is 10 + 80 = 90.
        left = movie.movieRect.x + (fullScreen ? (areaWidth - screenWidth) / 2 : 0);
        top = movie.movieRect.y + (fullScreen ? (areaHeight - screenHeight) / 2 : 0);
        width = movie.movieRect.width;
        height = movie.movieRect.height;
    }
    // The display lies the screen at the full-screen centring: its pixels are counted from there.
    if (fullScreen) {
        left -= display.originX;
        top -= display.originY;
    }
    platform::ScreenRect placed{left, top, left + width - 1, top + height - 1};
    bool moved = placed.left != movie.placed.left || placed.top != movie.placed.top ||
                 placed.right != movie.placed.right || placed.bottom != movie.placed.bottom;
    movie.placed = placed;
    // Redraws the last picture at its new place without waiting for the next frame; before the
    // first frame there is nothing to draw.
    if (moved && !movie.picture.pixels.empty()) engine.platform.display().showMovie(movie.picture, movie.placed);
}

int32_t movieStatus(Engine& engine) {
    MovieState& movie = engine.sound.movie;
    // Stays -1 without a movie, after a failed open and once the range is over.
    int32_t result = -1;
    if (movie.shown && movie.stream && !movie.stream->finished(movieTimeUs(engine))) result = 1;
    refreshButtons(engine.shell.input);
    return result;
}

void movieSeek(Engine& engine, int32_t start, int32_t stop) {
    MovieState& movie = engine.sound.movie;
    if (!movie.shown || !movie.stream) return;
    // A negative start means the first frame, a negative stop the end of the movie.
    int64_t first = start >= 0 ? start : 0;
    int64_t end = stop >= 0 ? stop : kToTheEnd;
    startRange(engine, first, end);
    showDueMovieFrame(engine);
}

void movieVolume(Engine& engine, int32_t volume) {
    MovieState& movie = engine.sound.movie;
    // Kept even while there is no sound, since startRange gives it to the next one.
    movie.volume = volume;
    if (movie.sound) movie.sound->setVolume(volume);
}

void closeMovie(Engine& engine) {
    MovieState& movie = engine.sound.movie;
    releaseMovie(movie);
    movie.shown = false;
}

void movieStop(Engine& engine) {
    // Asked before closeMovie clears the shown state.
    if (movieShown(engine)) engine.platform.display().hideMovie();
    closeMovie(engine);
    refreshButtons(engine.shell.input);
    pumpMessages(engine);
    engine.platform.clock().sleepMs(kStopSettleMs);
    if (Frame* screen = engine.scene.screen.get()) {
        // The whole screen is only marked here; redrawing what the movie covered is left to a
        // later screen update.
        engine.scene.dirtyBox = DirtyBox{0, 0, screen->width - 1, screen->height - 1};
    }
}

void showDueMovieFrame(Engine& engine) {
    MovieState& movie = engine.sound.movie;
    if (!movie.shown || !movie.stream) return;
    if (movie.stream->takeDueFrame(movieTimeUs(engine), movie.picture)) {
        engine.platform.display().showMovie(movie.picture, movie.placed);
    }
}

int32_t movieWakeMs(Engine& engine) {
    MovieState& movie = engine.sound.movie;
    if (!movie.shown || !movie.stream) return -1;
    // Rounded down, but the answer is at least 1: 40000 microseconds give 40 ms, 500 give 1 and
    // not 0.
    int64_t frameMs = movie.stream->info().frameDurationUs / kMicrosecondsPerMs;
    return static_cast<int32_t>(std::max<int64_t>(frameMs, 1));
}

}  // namespace vela
