/*
 * Writes window events as timed text lines that parseInputReplay can read. The file is opened
 * first and recording begins only with startInputRecording; from then on recordEvent works out the
 * elapsed time and recordEventAt chooses the line. Two things are carried between events in
 * InputRecording: a lead byte waiting for its trail byte, and wheel movement too small for a
 * notch. The first failed write sets failed, which stops further recording.
 */
#include "shell/input_recording.h"

#include <cstdio>

#include "engine.h"
#include "platform/cp932.h"
#include "shell/clock.h"
#include "shell/input_replay.h"

namespace vela {

namespace {

// The replay multiplies its notches by the same 120, so the two must stay equal.
constexpr int32_t kWheelNotch = 120;

const char* buttonName(platform::MouseButton button) {
    switch (button) {
        case platform::MouseButton::Left: return "left";
        case platform::MouseButton::Right: return "right";
        case platform::MouseButton::Middle: return "middle";
    }
    return "left";
}

// Two hex digits with leading zero, as the replay's char action reads them: 13 gives "char 0x0d".
std::string charLine(uint8_t byte) {
    constexpr char kHexDigits[] = "0123456789abcdef";
    return std::string("char 0x") + kHexDigits[byte >> 4] + kHexDigits[byte & 0xF];
}

// Typed bytes that a text line holds as they are: printable ASCII other than the space (a
// text line's leading spaces are skipped) and the half-width katakana.
bool printableAlone(uint8_t byte) { return (byte > 0x20 && byte < 0x7F) || (byte >= 0xA1 && byte <= 0xDF); }

void writeLine(InputRecording& recording, int64_t elapsedMs, const std::string& action) {
    recording.file << elapsedMs << ' ' << action << '\n';
    // Flushed line by line, so that a full disk shows at once and the lines so far survive a
    // crash.
    recording.file.flush();
    if (recording.file) return;
    recording.failed = true;
    std::fprintf(stderr, "vela: --record: cannot write '%s' (is the disk full?); the game runs on, unrecorded\n",
                 recording.path.c_str());
}

// A typed byte: a double-byte character waits for its trail byte so that both go on one
// text line; bytes a text line cannot hold go on char lines.
void recordTypedByte(InputRecording& recording, uint8_t byte, int64_t elapsedMs) {
    // This byte completes the waiting character, whatever its value; leadByte is cleared before
    // writing so that the pair is used once.
    if (recording.leadByte >= 0) {
        std::string pair{static_cast<char>(recording.leadByte), static_cast<char>(byte)};
        recording.leadByte = -1;
        std::string utf8 = platform::cp932ToUtf8(pair);
        // Some pairs do not come back from UTF-8 as the same bytes, or are no character at all.
        // Only a pair that survives the round trip may be a text line; otherwise its two bytes go
        // on separate char lines, which replay exactly.
        if (platform::utf8ToCp932(utf8) == pair) {
            writeLine(recording, elapsedMs, "text " + utf8);
            return;
        }
        writeLine(recording, elapsedMs, charLine(static_cast<uint8_t>(pair[0])));
        if (!recording.failed) writeLine(recording, elapsedMs, charLine(byte));
        return;
    }
    if (platform::isLeadByte(byte)) {
        // Nothing is written yet: the line appears with the next event, at that event's time.
        recording.leadByte = byte;
    } else if (printableAlone(byte)) {
        writeLine(recording, elapsedMs, "text " + platform::cp932ToUtf8(std::string(1, static_cast<char>(byte))));
    } else {
        writeLine(recording, elapsedMs, charLine(byte));
    }
}

}  // namespace

bool openInputRecording(InputRecording& recording, const std::string& path, std::string& why) {
    recording.path = path;
    recording.file.open(path, std::ios::binary | std::ios::trunc);
    // The replay skips this line because it starts with '#'. Writing it at once also tests that
    // the file can be written.
    recording.file << "# vela --record: the player's events, in milliseconds from the start of the main loop\n";
    recording.file.flush();
    if (recording.file) return true;
    why = "cannot write the recording '" + path + "'";
    return false;
}

void startInputRecording(InputRecording& recording, int32_t startMs) {
    // Without an opened file started stays false, and the record functions return at once.
    recording.started = recording.file.is_open();
    recording.startMs = startMs;
}

void recordEventAt(InputRecording& recording, const platform::Event& event, int64_t elapsedMs) {
    if (!recording.started || recording.failed) return;
    using platform::EventKind;
    // A lead byte not followed by its trail byte is written alone.
    if (recording.leadByte >= 0 && event.kind != EventKind::Character) {
        // Has to come before the event's own line, to keep the order in which the player typed.
        writeLine(recording, elapsedMs, charLine(static_cast<uint8_t>(recording.leadByte)));
        recording.leadByte = -1;
        if (recording.failed) return;
    }
    switch (event.kind) {
        case EventKind::MouseMove:
            writeLine(recording, elapsedMs, "move " + std::to_string(event.x) + " " + std::to_string(event.y));
            break;
        case EventKind::ButtonDown: writeLine(recording, elapsedMs, std::string("down ") + buttonName(event.button)); break;
        case EventKind::ButtonUp: writeLine(recording, elapsedMs, std::string("up ") + buttonName(event.button)); break;
        case EventKind::Wheel: {
            recording.wheelRemainder += event.wheelDelta;
            int32_t notches = recording.wheelRemainder / kWheelNotch;
            // Two turns of 80 make 160: one notch is written and 40 stays for the next turn.
            // Division rounds toward zero, so backward turns carry a negative remainder in the
            // same way.
            recording.wheelRemainder -= notches * kWheelNotch;
            if (notches != 0) writeLine(recording, elapsedMs, "wheel " + std::to_string(notches));
            break;
        }
        case EventKind::KeyDown: writeLine(recording, elapsedMs, "key " + replayKeyName(event.virtualKey) + " down"); break;
        case EventKind::KeyUp: writeLine(recording, elapsedMs, "key " + replayKeyName(event.virtualKey) + " up"); break;
        case EventKind::Character: recordTypedByte(recording, static_cast<uint8_t>(event.character), elapsedMs); break;
        // Committed by the input method: replayed as typed without it.
        case EventKind::ImeCharacter:
            // A double-byte character arrives in one event with the lead byte on top: 0x82A0 is
            // recorded as 0x82, then 0xA0, and the two join into one text line.
            if (event.character > 0xFF) recordTypedByte(recording, static_cast<uint8_t>(event.character >> 8), elapsedMs);
            if (!recording.failed) recordTypedByte(recording, static_cast<uint8_t>(event.character), elapsedMs);
            break;
        case EventKind::CloseRequested: writeLine(recording, elapsedMs, "close"); break;
        default: break;
    }
}

void recordEvent(Engine& engine, const platform::Event& event) {
    InputRecording& recording = engine.shell.recording;
    if (!recording.started || recording.failed) return;
    int64_t elapsed = clockDifference(clockMs(engine), recording.startMs);
    // The replay refuses negative times, so an event stamped before the start counts as 0.
    recordEventAt(recording, event, elapsed < 0 ? 0 : elapsed);
}

}  // namespace vela
