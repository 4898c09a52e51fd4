// The signals by which the player's system asks the game to stop: SIGTERM and SIGHUP (the
// session ends, a service manager stops it) end the game, as does a second SIGINT; a first
// SIGINT (Ctrl+C) asks a game that handles close requests itself. The handlers only note
// the signal; the message pump reads the note.
#pragma once

namespace vela::platform {

enum class StopRequest {
    None,
    Close,  // ask the game to close (a first SIGINT)
    End,    // end the game now, whatever the scripts do
};

// Installs the handlers (once per process; later calls do nothing).
void installStopSignals();

// What arrived since the last call: End once it has been asked, every call from then on;
// Close once per first SIGINT; otherwise None. Safe to call whether or not the handlers
// are installed.
StopRequest takeStopRequest();

}  // namespace vela::platform
