/*
 * Turns key presses made with Alt held into player controls and keeps their keys away from the
 * game. A press is looked up in one table, marked as taken and carried out; the mark lets the
 * later release be claimed too, whatever Alt does in between. Volume, mute and fast-forward share
 * the player state, and a change to one of them ends in a single function that works out the
 * output level. The stored volume has to be applied after the player settings are loaded, since it
 * is read from them.
 */
#include "shell/player_controls.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/virtual_keys.h"
#include "scene/screen_modes.h"
#include "shell/clock.h"
#include "shell/player_settings.h"
#include "shell/screenshot.h"
#include "sound/movie_player.h"

namespace vela {

namespace {

// Lookup, dispatch and the help text all work from this table, so a new row needs a case in
// perform as well. A virtual key may appear once, as the first match wins.
constexpr PlayerKey kPlayerKeys[] = {
    {vk::Return, PlayerControl::FullScreen, "Alt+Enter", "full screen, or back to a window"},
    {vk::letter('S'), PlayerControl::Screenshot, "Alt+S", "save a screenshot in your pictures folder (vela/GAME/)"},
    {vk::Up, PlayerControl::VolumeUp, "Alt+Up", "louder (over the game's own levels; remembered for the game)"},
    {vk::Down, PlayerControl::VolumeDown, "Alt+Down", "softer"},
    {vk::letter('M'), PlayerControl::Mute, "Alt+M", "mute, or sound again"},
    {vk::letter('F'), PlayerControl::FastForward, "Alt+F", "held: the game runs 4 times as fast, without sound"},
};

constexpr const char* kVolumeSetting = "volume";

const PlayerKey* playerKeyOf(uint8_t virtualKey) {
    for (const PlayerKey& key : kPlayerKeys) {
        if (key.virtualKey == virtualKey) return &key;
    }
    return nullptr;
}

// What the output plays at: silent while muted or fast-forwarding.
void updateOutputVolume(Engine& engine) {
    // The chosen volume stays in the state while the output is silent, so ending mute or
    // fast-forward brings back the same level.
    const PlayerControlState& player = engine.shell.player;
    engine.platform.sound().setPlayerVolume(player.muted || player.fastForward ? 0 : player.volume);
}

// Clamping comes before storing, so steps past an end do not pile up: 5 - 10 gives 0, and the next
// step up gives 10. Changing the volume also ends a mute. The new level is heard even when saving
// it fails, which costs only the memory of it for the next run.
void changeVolume(Engine& engine, int32_t step) {
    PlayerControlState& player = engine.shell.player;
    player.volume = std::clamp(player.volume + step, 0, platform::kFullPlayerVolume);
    player.muted = false;
    updateOutputVolume(engine);
    setPlayerSetting(engine.shell.playerSettings, kVolumeSetting, std::to_string(player.volume));
    if (!savePlayerSettings(engine.platform.files(), engine.shell.playerSettings)) {
        std::fprintf(stderr, "vela: the volume cannot be kept for the next run (%s cannot be written)\n",
                     engine.shell.playerSettings.filePath.c_str());
    }
}

void takeScreenshot(Engine& engine) {
    std::string path = nextScreenshotPath(engine, engine.shell.exeFolder);
    std::string error;
    if (writeScreenshot(engine.platform.display(), path, error)) {
        std::fprintf(stderr, "vela: screenshot saved to %s\n", path.c_str());
    } else {
        std::fprintf(stderr, "vela: %s\n", error.c_str());
    }
}

void setFastForward(Engine& engine, bool on) {
    PlayerControlState& player = engine.shell.player;
    if (player.fastForward == on) return;  // a held key repeats
    player.fastForward = on;
    // Speed 1 is the normal clock. The output is updated after the flag has changed, because the
    // level is worked out from that flag.
    setClockSpeed(engine, on ? kFastForwardSpeed : 1);
    updateOutputVolume(engine);
}

void toggleFullScreen(Engine& engine) {
    if (movieShown(engine)) return;  // a movie keeps the screen as it is
    if (engine.scene.display.screenMode == kFullScreen) {
        setScreenMode(engine, kWindowModeScreen);
    } else {
        maximiseToFullScreen(engine);
    }
}

void perform(Engine& engine, PlayerControl control) {
    switch (control) {
        case PlayerControl::FullScreen: toggleFullScreen(engine); break;
        case PlayerControl::Screenshot: takeScreenshot(engine); break;
        case PlayerControl::VolumeUp: changeVolume(engine, kVolumeStep); break;
        case PlayerControl::VolumeDown: changeVolume(engine, -kVolumeStep); break;
        case PlayerControl::Mute:
            engine.shell.player.muted = !engine.shell.player.muted;
            updateOutputVolume(engine);
            break;
        // A press can only switch this on; the release of the key or of Alt, or the loss of focus,
        // switches it off.
        case PlayerControl::FastForward: setFastForward(engine, true); break;
    }
}

}  // namespace

bool playerKeyDown(Engine& engine, const platform::Event& event) {
    ShellState& shell = engine.shell;
    // Alt counts as held if either the event or the key state table says so.
    bool altHeld = event.altHeld || (shell.input.keys[vk::Menu] & kKeyPressedBit) != 0;
    const PlayerKey* key = playerKeyOf(event.virtualKey);
    if (!altHeld || !key) return false;
    // Remembered by key, so the release is still claimed when Alt is let go first and the key
    // comes up alone.
    shell.player.keysTaken[event.virtualKey] = true;
    perform(engine, key->control);
    return true;
}

bool playerKeyUp(Engine& engine, uint8_t virtualKey) {
    PlayerControlState& player = engine.shell.player;
    // Alt is not in the table and is never marked as taken, so its release ends fast-forward here
    // and then returns false below.
    if (virtualKey == vk::Menu) setFastForward(engine, false);
    if (!player.keysTaken[virtualKey]) return false;
    player.keysTaken[virtualKey] = false;
    // The lookup cannot give null: a key is marked only after it was found in the same constant
    // table.
    if (playerKeyOf(virtualKey)->control == PlayerControl::FastForward) setFastForward(engine, false);
    return true;
}

void releasePlayerKeys(Engine& engine) {
    // A release that arrives after this is no longer claimed and returns false.
    engine.shell.player.keysTaken.fill(false);
    setFastForward(engine, false);
}

void applyPlayerVolume(Engine& engine) {
    std::string text = playerSetting(engine.shell.playerSettings, kVolumeSetting);
    int32_t volume = platform::kFullPlayerVolume;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), volume);
    // The whole text must be a number: "80" is taken, while "80x" or an empty text means full
    // volume. A number outside the range is clamped below, so "-5" becomes 0.
    if (problem != std::errc() || end != text.data() + text.size()) volume = platform::kFullPlayerVolume;
    engine.shell.player.volume = std::clamp(volume, 0, platform::kFullPlayerVolume);
    updateOutputVolume(engine);
}

std::string playerKeysHelp() {
    std::string text;
    for (const PlayerKey& key : kPlayerKeys) {
        std::string head(2, ' ');
        head += key.keys;
        // Pads the key column to 22 characters: "Alt+Enter" with its indent takes 11 and gets 11
        // spaces. The resize would cut off key names longer than 20.
        head.resize(22, ' ');
        text += head + std::string(key.does) + "\n";
    }
    return text;
}

}  // namespace vela
