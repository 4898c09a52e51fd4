#include "sound/cd_playback.h"

#include <filesystem>
#include <system_error>

#include "shell/window.h"
#include "sound/ripped_tracks.h"
#include "sound/sound_device_setup.h"

namespace vela {

namespace {

bool openRippedTracks(Engine& engine, const std::string& hostFolder) {
    std::vector<std::string> tracks = rippedTracks(engine, hostFolder);
    return !tracks.empty() && engine.platform.cdAudio().openTracks(tracks);
}

// The disc, in the order a player expects: the image named on the command line, tracks
// ripped beside the game, tracks ripped on the disc, the drive of the game disc.
bool openDisc(Engine& engine) {
    const ShellState& shell = engine.shell;
    platform::CdAudio& cd = engine.platform.cdAudio();
    std::error_code error;
    if (!shell.discImage.empty() && std::filesystem::is_regular_file(shell.discImage, error)) {
        return cd.openImage(shell.discImage);
    }
    if (openRippedTracks(engine, shell.exeFolder)) return true;
    if (shell.discFolder.empty()) return false;
    if (openRippedTracks(engine, shell.discFolder)) return true;
    return shell.discImage.empty() && cd.openDrive();
}

// One track alone, or the last one to the end of the disc.
void playRequest(Engine& engine) {
    const MusicState& music = engine.sound.music;
    int32_t last = music.cdTrack == music.cdTrackCount ? music.cdTrackCount : music.cdTrack;
    engine.platform.cdAudio().play(music.cdTrack, last);
}

}  // namespace

int32_t cdPlay(Engine& engine, int32_t track, int32_t loop) {
    MusicState& music = engine.sound.music;
    // One disc plays one thing at a time: a device still open is closed first.
    cdStop(engine);
    initSound(engine);
    if (engine.sound.soundState != kSoundReady || !openDisc(engine)) return 0;
    pumpMessages(engine);
    music.cdDevice = ++music.lastDeviceId;
    music.cdTrackCount = engine.platform.cdAudio().trackCount();
    music.cdTrack = static_cast<uint8_t>(track);
    playRequest(engine);
    pumpMessages(engine);
    music.cdLoop = loop != 0 ? track : -1;
    return music.cdDevice;
}

void cdReplay(Engine& engine) {
    playRequest(engine);
    pumpMessages(engine);
}

void cdStop(Engine& engine) {
    MusicState& music = engine.sound.music;
    if (music.cdDevice == 0) return;
    engine.platform.cdAudio().stop();
    pumpMessages(engine);
    engine.platform.cdAudio().close();
    music.cdDevice = 0;
    pumpMessages(engine);
}

void cdNotify(Engine& engine, int32_t flags) {
    if (flags == kNotifySuccessful && engine.sound.music.cdLoop >= 0) {
        cdReplay(engine);
    } else {
        cdStop(engine);
    }
}

}  // namespace vela
