/*
 * Loads the game's settings from its .cfg file and saves them again. readConfiguration first sorts
 * out a missing, unreadable, marked or other-version file; only one that passes reaches
 * takeSettings, which copies its lines into the engine. normalEndText builds the same lines from
 * the engine's state, so a change to the layout must be made in both. Both writers replace the
 * whole file through replaceWith.
 */
#include "shell/configuration_file.h"

#include <span>

#include "messages.h"
#include "platform/cp932.h"
#include "resource/host_path_confinement.h"
#include "resource/save_folder.h"
#include "resource/text_mode.h"
#include "script/crt.h"
#include "shell/error_log.h"
#include "shell/text_lines.h"

namespace vela {

namespace {

constexpr size_t kConfigLines = 10;
constexpr int32_t kConfigVersion = 4;
constexpr size_t kVersionDigits = 3;

// A line's first byte minus "0", unchecked, as the file's numbers are read.
int32_t digitOf(const std::string& line) { return static_cast<unsigned char>(line[0]) - '0'; }

void logAbout(Engine& engine, Msg text) {
    std::string path = configurationPath(engine);
    logError(engine, msg(Msg::Information), formatText(msg(text), path.c_str()));
}

// Lines 3 to 10 (index 2 to 9); an empty or missing line keeps its default.
void takeSettings(Engine& engine, const std::vector<std::string>& lines) {
    DisplayState& display = engine.scene.display;
    // Counts lines from 1. Empty lines are held back because digitOf would read the terminating
    // zero and give -48.
    auto line = [&](size_t number) -> const std::string* {
        return number <= lines.size() && !lines[number - 1].empty() ? &lines[number - 1] : nullptr;
    };
    if (const std::string* directX = line(3); directX && engine.shell.installMode == -1) {
        int32_t digit = digitOf(*directX);
        // One digit carries two flags: 1 means dxFlag 1 and d3dFlag 0, 2 means both are 1. Any
        // other digit goes into dxFlag as it is, and d3dFlag keeps its value.
        display.dxFlag = digit == 1 || digit == 2 ? 1 : digit;
        if (digit == 1 || digit == 2) display.d3dFlag = digit - 1;
    }
    if (const std::string* joystick = line(4)) {
        // The file holds joyMode + 1. A stored kJoyFound becomes kJoyUndetected, so an earlier
        // run's finding isn't taken over as this run's.
        int32_t mode = digitOf(*joystick) - 1;
        engine.shell.input.joyMode = mode == kJoyFound ? kJoyUndetected : mode;
    }
    if (const std::string* midi = line(5)) engine.shell.midiSwitch = digitOf(*midi);
    if (const std::string* windowMode = line(8)) display.windowModeSetting = digitOf(*windowMode);
    if (const std::string* face = line(10)) engine.text.fontFace = face->substr(0, kMaxFontFaceBytes);
}

bool replaceWith(Engine& engine, const std::string& bytes) {
    std::string path = configurationPath(engine);
    // Stays in force when makeFolders fails, so that case is logged like a failed write.
    platform::WriteOutcome outcome = platform::WriteOutcome::CannotCreate;
    if (makeFolders(path)) {
        outcome = engine.platform.files().replaceFile(
            path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    if (outcome == platform::WriteOutcome::Ok) return true;
    logAbout(engine, Msg::ConfigNotWritten);
    return false;
}

}  // namespace

std::string configurationPath(Engine& engine) {
    const std::string& folder = saveFolder(engine);
    // Yields an empty path when confinedHostPath gives none.
    return confinedHostPath(engine, folder, engine.shell.gameName + ".cfg", Reach::Files).value_or(std::string());
}

ConfigRead readConfiguration(Engine& engine) {
    TextLines file = readTextLines(configurationPath(engine), kConfigLines);
    if (file.status == TextLinesStatus::Missing) return ConfigRead::Missing;
    if (file.status == TextLinesStatus::Unreadable) {
        logAbout(engine, Msg::ConfigUnreadable);
        return ConfigRead::Unreadable;
    }
    const std::vector<std::string>& lines = file.lines;
    // Tested before the version, so a marked file is recognised whatever its other lines hold.
    if (!lines.empty() && lines[0].starts_with("!")) {
        engine.shell.configState = 2;
        return ConfigRead::Marker;
    }
    // The size test comes first because lines[1] is read next; only its first three characters
    // count as the version.
    if (lines.size() < 2 || crtAtoi(std::string_view(lines[1]).substr(0, kVersionDigits)) != kConfigVersion) {
        logAbout(engine, Msg::ConfigOtherVersion);
        return ConfigRead::OtherVersion;
    }
    takeSettings(engine, lines);
    return ConfigRead::Read;
}

std::string normalEndText(const Engine& engine) {
    const DisplayState& display = engine.scene.display;
    // Packs the two flags back into one digit: with dxFlag 1 it gives 1, or 2 when d3dFlag is set
    // as well.
    int32_t directX = display.dxFlag + (display.dxFlag != 0 && display.d3dFlag != 0 ? 1 : 0);
    return msg(Msg::ConfigNormalEnd) + formatText(msg(Msg::ConfigVersionLine), kConfigVersion) +
           formatText(msg(Msg::ConfigDirectXLine), directX) +
           formatText(msg(Msg::ConfigJoystickLine), engine.shell.input.joyMode + 1) +
           formatText(msg(Msg::ConfigMidiLine), engine.shell.midiSwitch) + formatText(msg(Msg::ConfigPcmLine), 0) +
           formatText(msg(Msg::ConfigDirectSoundLine), engine.sound.soundState + 1) +
           formatText(msg(Msg::ConfigWindowModeLine), display.screenMode) + formatText(msg(Msg::ConfigVsyncLine), 0) +
           engine.text.fontFace;
}

bool writeConfig(Engine& engine) { return replaceWith(engine, textModeBytes(normalEndText(engine))); }

bool writeRunningMarker(Engine& engine) { return replaceWith(engine, msg(Msg::ConfigRunningMarker)); }

}  // namespace vela
