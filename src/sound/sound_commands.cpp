// The sound and media group (0x500 and up): MIDI music, CD audio, the voice, the 32 sound
// slots, one-shot clips from arrays, remaining times, the mixer lines and movies.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "messages.h"
#include "script/arguments.h"
#include "script/command_groups.h"
#include "script/command_names.h"
#include "script/script_error.h"
#include "shell/error_log.h"
#include "resource/host_path_confinement.h"
#include "shell/error_report.h"
#include "sound/cd_playback.h"
#include "sound/midi_playback.h"
#include "sound/mixer_lines.h"
#include "sound/movie_player.h"
#include "sound/sound_device_setup.h"
#include "sound/stream_playback.h"

namespace vela {

namespace {

// What pcmsw hands back to the script, whatever its argument.
constexpr int32_t kPcmswResult = -1;

// Reads and drops arguments a command has no use for, so that they do not stay behind unread.
void skipInts(Engine& engine, ScriptTask& task, int count) {
    for (int i = 0; i < count; ++i) ngetint(engine, task);
}

// The stream is released while its record still exists; only then is the record destroyed. Does
// nothing when there is no voice.
void releaseVoice(Engine& engine) {
    SoundState& sound = engine.sound;
    if (!sound.voice) return;
    releaseStream(engine, *sound.voice);
    sound.voice.reset();
}

// The slot a command names, or none after a script warning (an index outside 0-31, or an
// empty slot where the command needs a stream).
StreamRecord* slotFor(Engine& engine, ScriptTask& task, int32_t id, int32_t slot, bool emptyRefused) {
    std::string name(commandName(id));
    if (slot < 0 || slot >= kSoundSlotCount) {
        scriptWarning(engine, task, name, formatText(msg(Msg::SoundSlotOutOfRange), slot));
        return nullptr;
    }
    StreamRecord* record = engine.sound.slots[static_cast<size_t>(slot)].get();
    // With emptyRefused false an empty slot gives null without a warning, so callers must check
    // the pointer either way.
    if (!record && emptyRefused) scriptWarning(engine, task, name, formatText(msg(Msg::SoundSlotEmpty), slot));
    return record;
}

// Arguments are read last first, so the file name, read at the end, is the first one in the
// script. The type of that name decides between stopping the voice and starting a new one.
void cmdVoice(Engine& engine, ScriptTask& task) {
    int32_t mode = ngetint(engine, task);
    int32_t pan = ngetint(engine, task);
    int32_t volume = ngetint(engine, task);
    int32_t priority = ngetint(engine, task);
    Value* name = ngetvar(engine, task);
    switch (typeOf(name)) {
        // A void name is the request to silence the voice: it is released and nothing is opened.
        case VT_VOID:
            releaseValue(engine, name);
            releaseVoice(engine);
            return;
        case VT_STRING: {
            // The text is copied before the value is released, so nothing reads the value's string
            // afterwards.
            std::string file(stringText(name->string));
            releaseValue(engine, name);
            releaseVoice(engine);
            engine.sound.voice = std::make_unique<StreamRecord>();
            openStream(engine, *engine.sound.voice, file, kUnityGain);
            startStream(engine, *engine.sound.voice, static_cast<uint32_t>(priority), volume, pan, mode);
            return;
        }
        // A name of another type only warns; the voice already playing is left as it is.
        default:
            releaseValue(engine, name);
            warnBox(engine, msg(Msg::SoundFileNameInvalid), msg(Msg::WavePlayback));
            return;
    }
}

// Opens a file into a free slot without starting it, and pushes the slot number that sndplay,
// sndstop, sndfree and sndrest take. A name without text becomes an empty file name.
void cmdSndload(Engine& engine, ScriptTask& task) {
    int32_t gain = ngetint(engine, task);
    Value* name = ngetvar(engine, task);
    const StringData* text = valueText(engine, name);
    std::string file = text ? std::string(stringText(text)) : std::string();
    releaseValue(engine, name);
    int32_t slot = allocateSlot(engine);
    if (slot < 0) {
        platform::MessageBoxRequest request;
        request.text = msg(Msg::SoundSlotsExhausted);
        request.caption = msg(Msg::SoundSlotCreation);
        request.ownedByWindow = true;
        engine.platform.dialogs().messageBox(request);
        // With no slot left the result is a void value instead of a number, so a script can tell
        // it from slot 0.
        Value* empty = newValue(engine);
        if (empty) {
            empty->type = VT_VOID;
            empty->integer = 0;
        }
        pushValue(engine, task, empty);
        return;
    }
    auto& record = engine.sound.slots[static_cast<size_t>(slot)];
    record = std::make_unique<StreamRecord>();
    openStream(engine, *record, file, gain);
    pushInt(engine, task, slot);
}

void cmdSndplay(Engine& engine, ScriptTask& task, int32_t id) {
    int32_t mode = ngetint(engine, task);
    int32_t pan = ngetint(engine, task);
    int32_t volume = ngetint(engine, task);
    int32_t priority = ngetint(engine, task);
    int32_t slot = ngetint(engine, task);
    // The slot is checked only after all five arguments have been read, so a refused slot leaves
    // none of them behind.
    if (StreamRecord* record = slotFor(engine, task, id, slot, true)) {
        startStream(engine, *record, static_cast<uint32_t>(priority), volume, pan, mode);
    }
}

// The record stays in its slot after the stop; only sndfree empties it.
void cmdSndstop(Engine& engine, ScriptTask& task, int32_t id) {
    int32_t slot = ngetint(engine, task);
    if (StreamRecord* record = slotFor(engine, task, id, slot, true)) stopStream(engine, *record);
}

void cmdSndfree(Engine& engine, ScriptTask& task, int32_t id) {
    int32_t slot = ngetint(engine, task);
    // Freeing an empty slot is allowed and does nothing; an index out of range still warns.
    if (StreamRecord* record = slotFor(engine, task, id, slot, false)) {
        releaseStream(engine, *record);
        engine.sound.slots[static_cast<size_t>(slot)].reset();
    }
}

void cmdSndrest(Engine& engine, ScriptTask& task, int32_t id) {
    int32_t slot = ngetint(engine, task);
    bool inRange = slot >= 0 && slot < kSoundSlotCount;
    StreamRecord* record = slotFor(engine, task, id, slot, false);
    // One value is pushed in every case: 0 after the warning for an index out of range, else what
    // streamRemaining gives, which for an empty slot is called with null.
    pushInt(engine, task, inRange ? streamRemaining(engine, record) : 0);
}

// The array's elements as 16-bit samples: the low half of each stored value.
void cmdPcmplay(Engine& engine, ScriptTask& task) {
    VarRecord* array = ngetbody(engine, task);
    int32_t loop = ngetint(engine, task);
    int32_t pan = ngetint(engine, task);
    int32_t volume = ngetint(engine, task);
    int32_t priority = ngetint(engine, task);
    // Tested after the other arguments are read, so they are consumed even when there is no array
    // to play.
    if (!array) return;
    // A dim1 of 0 counts as a single element, giving a clip of one sample.
    size_t count = array->dim1 == 0 ? 1 : array->elements.size();
    std::vector<uint8_t> samples(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const Value* element = array->elements[i];
        // A missing element plays as a zero sample. The bytes go low first: 0x12345 is stored as
        // 0x45, 0x23, and the bits above 16 are dropped.
        uint32_t stored = element ? static_cast<uint32_t>(element->integer) : 0;
        samples[2 * i] = static_cast<uint8_t>(stored & 0xFF);
        samples[2 * i + 1] = static_cast<uint8_t>((stored >> 8) & 0xFF);
    }
    playClip(engine, samples, static_cast<uint32_t>(priority), volume, pan, loop != 0);
}

// Opening the file as well as checking its kind rejects one that exists but cannot be read. The
// error_code overload reports a bad path as false instead of throwing.
bool isReadableFile(const std::string& hostPath) {
    std::error_code error;
    return std::filesystem::is_regular_file(hostPath, error) && std::ifstream(hostPath, std::ios::binary).is_open();
}

// The MIDI file NAME.mid in the game folder, else in the disc folder; empty when neither has
// it (or the name leads out of them).
std::string findMidiFile(const Engine& engine, const std::string& fileName) {
    for (const std::string* folder : {&engine.shell.exeFolder, &engine.shell.discFolder}) {
        // An unset folder is skipped, so the name is never looked up against an empty base.
        if (folder->empty()) continue;
        std::optional<std::string> path = confinedHostPath(engine, *folder, fileName, Reach::Resources);
        if (path && isReadableFile(*path)) return *path;
    }
    return {};
}

// The extension is always added, so "theme" looks for "theme.mid".
void cmdMidiplay(Engine& engine, ScriptTask& task) {
    int32_t loop = ngetint(engine, task);
    Value* name = ngetvar(engine, task);
    const StringData* text = valueText(engine, name);
    std::string fileName = (text ? std::string(stringText(text)) : std::string()) + ".mid";
    releaseValue(engine, name);
    MusicState& music = engine.sound.music;
    // The current music is closed before the new file is looked for, so a name that is not found
    // still ends it.
    if (music.midiCurrent != 0) midiClose(engine);
    std::string hostPath = findMidiFile(engine, fileName);
    if (hostPath.empty()) return;
    music.midiCurrent = 0;
    midiOpenPlay(engine, hostPath, loop);
    // One is added so that a file played without looping (0 becomes 1) differs from no file at
    // all, which is 0. The value is set only after midiOpenPlay returns, which therefore runs with
    // midiCurrent at 0.
    music.midiCurrent = loop + 1;
}

// Values other than 0 and 1 change nothing, which makes them a plain query: the switch as it now
// stands is pushed each time.
void cmdMidisw(Engine& engine, ScriptTask& task) {
    int32_t value = ngetint(engine, task);
    int32_t& midiSwitch = engine.shell.midiSwitch;
    if (value == 0) {
        // Unlike midistop, this branch does not zero midiCurrent itself.
        if (midiSwitch == 1) midiClose(engine);
        midiSwitch = 0;
    } else if (value == 1 && midiSwitch != 1) {
        // Set before the call, so that midiResume already finds the switch on.
        midiSwitch = 1;
        midiResume(engine);
    }
    pushInt(engine, task, midiSwitch);
}

// A name that is not a string names no file: nothing plays.
void cmdMovieplay(Engine& engine, ScriptTask& task) {
    int32_t volume = ngetint(engine, task);
    int32_t height = ngetint(engine, task);
    int32_t width = ngetint(engine, task);
    int32_t y = ngetint(engine, task);
    int32_t x = ngetint(engine, task);
    Value* name = ngetvar(engine, task);
    std::string file = typeOf(name) == VT_STRING ? std::string(stringText(name->string)) : std::string();
    releaseValue(engine, name);
    if (file.empty()) return;
    std::string hostPath = findMovieFile(engine, file);
    // Returning here leaves a movie that is already open untouched, since only moviePlay would
    // release it.
    if (hostPath.empty()) return;
    moviePlay(engine, hostPath, file, MovieRect{x, y, width, height}, volume);
}

void cmdMovieseek(Engine& engine, ScriptTask& task) {
    // The stop frame is read first because it is the last argument in the script; swapping the two
    // reads would swap the range.
    int32_t stop = ngetint(engine, task);
    int32_t start = ngetint(engine, task);
    movieSeek(engine, start, stop);
}

}  // namespace

// Maps a command number to its handler. `id` is passed on to the slot commands so that their
// warnings can name the command. A command that yields a result must push exactly one value on
// every path, as sndload and sndrest do.
void soundCommand(Engine& engine, ScriptTask& task, int32_t id) {
    switch (id) {
        case 0x500: return cmdMidiplay(engine, task);
        case 0x501:  // midistop
            midiClose(engine);
            // Cleared after the close, so that the next midiplay finds no current file to close.
            engine.sound.music.midiCurrent = 0;
            return;
        case 0x502: return cmdVoice(engine, task);
        case 0x503: return cmdSndload(engine, task);
        case 0x504: return cmdSndplay(engine, task, id);
        case 0x505: return cmdSndstop(engine, task, id);
        case 0x506: return cmdSndfree(engine, task, id);
        case 0x507: return cmdMidisw(engine, task);
        case 0x508:  // pcmsw: its argument is ignored
            skipInts(engine, task, 1);
            return pushInt(engine, task, kPcmswResult);
        case 0x509: {  // cdplay track, loop
            int32_t loop = ngetint(engine, task);
            int32_t track = ngetint(engine, task);
            cdPlay(engine, track, loop);
            return;
        }
        case 0x50A: return cdStop(engine);
        // Without a voice the pointer passed is null, as sndrest does for an empty slot.
        case 0x50C: return pushInt(engine, task, streamRemaining(engine, engine.sound.voice.get()));
        case 0x50D: {  // mixer line, value
            // The value is read before the line, the reverse of the script's order, and both are
            // in hand before mixerLine is called with the line first.
            int32_t value = ngetint(engine, task);
            int32_t line = ngetint(engine, task);
            return pushInt(engine, task, mixerLine(engine, line, value));
        }
        case 0x50E: return cmdPcmplay(engine, task);
        case 0x50F: return cmdSndrest(engine, task, id);
        case 0x50B: return cmdMovieplay(engine, task);
        case 0x510: return pushInt(engine, task, engine.shell.movieMode);  // moviemode: the installer's "MV_Mode"
        case 0x511: return pushInt(engine, task, movieStatus(engine));     // moviestat
        case 0x512: return movieStop(engine);                              // moviestop
        case 0x513: return cmdMovieseek(engine, task);
        case 0x514: return movieVolume(engine, ngetint(engine, task));  // movievol
        default: return unassignedCommand(engine, task, id);
    }
}

}  // namespace vela
