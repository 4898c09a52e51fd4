// Movie playback: one movie at a time, decoded by the platform's movie decoder, its picture
// drawn by the display over the game screen (never into the game's frames) and its sound
// mixed with the game's. Scripts start, seek, query and stop it with the movie commands; the
// window procedure keeps it in place and refuses screen-mode changes while it is shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine.h"
#include "sound/movie_state.h"

namespace vela {

// The host path of the movie file a script names: in the game folder, else in the disc
// folder; empty when neither holds it (or the name leads out of them).
std::string findMovieFile(Engine& engine, std::string_view scriptName);

// Opens and starts the movie at `hostPath` (`scriptName` is what the log names); a movie
// already open is released first. A file that cannot be played shows nothing, writes one log
// line, and leaves the movie shown (without a picture) until movieStop.
void moviePlay(Engine& engine, const std::string& hostPath, std::string_view scriptName, const MovieRect& rect,
               int32_t volume);
// Where the picture lies: its natural size centred on the screen (the desktop in full
// screen) for x < 0, else the rectangle asked for (moved by the full-screen margins).
void placeMovie(Engine& engine);
// 1 while the movie plays, -1 once it has completed, failed, or there is none. Refreshes the
// mouse buttons.
int32_t movieStatus(Engine& engine);
// Plays video frames `start` to `stop` from the key frame at or before `start`; a negative
// bound keeps the whole movie's.
void movieSeek(Engine& engine, int32_t start, int32_t stop);
void movieVolume(Engine& engine, int32_t volume);
// Releases everything; after 100 ms the whole screen is marked for repainting.
void movieStop(Engine& engine);
// The release alone, at the end of the run: the display keeps the last picture, as what
// was last shown.
void closeMovie(Engine& engine);

// The main loop's share: the picture due now drawn over the screen.
void showDueMovieFrame(Engine& engine);
// Milliseconds until the next picture may be due, so that the main loop wakes for it; -1
// when no movie plays.
int32_t movieWakeMs(Engine& engine);

inline bool movieShown(const Engine& engine) { return engine.sound.movie.shown; }

}  // namespace vela
