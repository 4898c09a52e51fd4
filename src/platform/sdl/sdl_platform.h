// The SDL2 back end: a real window with its events, display, cursor, input method and
// joysticks; the host's clock, files, opener and removable media.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/disc_audio_player.h"
#include "platform/fluid_midi_sequencer.h"
#include "platform/headless/headless_platform.h"
#include "platform/instance_lock.h"
#include "platform/platform.h"
#include "platform/removable_media.h"
#include "platform/sdl/sdl_cursor.h"
#include "platform/sdl/sdl_dialogs.h"
#include "platform/sdl/sdl_display_modes.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_input_method.h"
#include "platform/sdl/sdl_joysticks.h"
#include "platform/sdl/sdl_screen_window.h"
#include "platform/sdl/sdl_sound_device.h"
#include "platform/system_files.h"
#include "platform/xdg_desktop.h"

namespace vela::platform {

// Owns every service of the platform and hands them out by reference, so none of those references
// may outlive this object. The services are wired together through the members: events, dialogs,
// cursor and input method all work on the one window, and the window and the events share one
// queue.
class SdlPlatform final : public Platform {
public:
    // The platform, or none with `error` saying why when SDL cannot reach a display.
    static std::unique_ptr<SdlPlatform> open(const SdlWindowOptions& options, std::string& error);
    // Destroys the window before SDL shuts down, as the members' own destructors run only after
    // this body; the window's destructor then finds nothing left to destroy.
    ~SdlPlatform() override;
    // Members hold references to one another, so a copy's events would still work on the first
    // object's window and queue.
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    Clock& clock() override { return clock_; }
    Dialogs& dialogs() override { return dialogs_; }
    Window& window() override { return window_; }
    Events& events() override { return events_; }
    // The same object as window(): what is presented through one changes the state seen through
    // the other.
    Display& display() override { return window_; }
    DisplayModes& displayModes() override { return displayModes_; }
    Cursor& cursor() override { return cursor_; }
    InputMethod& inputMethod() override { return inputMethod_; }
    Joysticks& joysticks() override { return joysticks_; }
    Files& files() override { return files_; }
    Desktop& desktop() override { return desktop_; }
    RemovableMedia& removableMedia() override { return media_; }
    SoundDevice& sound() override { return sound_; }
    MovieDecoder& movies() override { return movies_; }
    MidiSequencer& midi() override { return midi_; }
    CdAudio& cdAudio() override { return cdAudio_; }
    SingleInstance& singleInstance() override { return instance_; }
    // Asks the system nothing and answers with a default-made value.
    DirectXVersion directXVersion() override { return DirectXVersion{}; }

    SdlScreenWindow& screenWindow() { return window_; }

private:
    // Private so that open() is the only way in: it starts SDL first, which the constructor's call
    // for text input needs.
    explicit SdlPlatform(const SdlWindowOptions& options);

    // Members are built in the order they are declared. The queue comes before the window and the
    // events, which keep references to it, and the window before the dialogs, events, cursor and
    // input method.
    std::deque<Event> pending_;  // the engine's own events and those one SDL event gave
    RealClock clock_;
    SdlScreenWindow window_;
    SdlDialogs dialogs_;
    SdlEvents events_;
    SdlDisplayModes displayModes_;
    SdlCursor cursor_;
    SdlInputMethod inputMethod_;
    SdlJoysticks joysticks_;
    SystemFiles files_;
    XdgDesktop desktop_;
    SystemRemovableMedia media_;
    // Stays above the MIDI sequencer and the CD player: both take its mixer when they are built,
    // and are destroyed before it.
    SdlSoundDevice sound_;
    FfmpegMovieDecoder movies_{FfmpegMovieOptions{}};
    FluidMidiSequencer midi_{sound_.mixer()};
    DiscAudioPlayer cdAudio_{sound_.mixer()};
    SystemSingleInstance instance_;
};

}  // namespace vela::platform
