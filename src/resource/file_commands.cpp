// The file command group (0x400-0x4FF): whole-file access to save data and to files of the
// game folder, saving and restoring whole variables, resources read as strings, the local
// time and file times, disc detection, and opening addresses and documents with the desktop.
// Every name is confined to the game's folders (host_path_confinement.h): a name that leads
// elsewhere is a file that cannot be opened.
//
// Every command that takes a handle refuses one that no fopen returned or that is already
// closed, with the "invalid handle" warning naming the command; only fclose takes -1, and
// does nothing with it.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "messages.h"
#include "platform/cp932.h"
#include "platform/local_time.h"
#include "resource/file_handles.h"
#include "resource/game_data_files.h"
#include "resource/desktop_opening.h"
#include "resource/host_path_confinement.h"
#include "resource/resource_reader.h"
#include "resource/save_folder.h"
#include "resource/saved_variable.h"
#include "script/arguments.h"
#include "script/command_groups.h"
#include "script/script_error.h"
#include "shell/disc_detection.h"

namespace vela {

namespace {

// fopen's modes that answer questions instead of opening a file.
constexpr int32_t kModeSaveFolderPath = -3;
constexpr int32_t kModeExistsInSaveFolder = -2;
constexpr int32_t kModeResourceExists = -1;
// Modes 0-3 open in the game folder, 4-7 in the save folder (the same four handle modes).
constexpr int32_t kModeFirstSaveFolder = 4;
constexpr int32_t kModeLast = 7;
constexpr int32_t kHandleModeMask = 3;

constexpr int32_t kCurrentTime = 0;  // ftime's source for "now"
constexpr int32_t kNoTime = -1;

// The record of an open handle, or the warning naming the command and none.
FileHandle* validHandle(Engine& engine, ScriptTask& task, int32_t handle, std::string_view command) {
    FileHandle* file = findHandle(engine.resource.files, handle);
    if (!file) scriptWarning(engine, task, command, msg(Msg::InvalidHandle));
    return file;
}

void warnTooLarge(Engine& engine, ScriptTask& task, std::string_view command, const FileHandle& file) {
    scriptWarning(engine, task, command, formatText(msg(Msg::FileTooLarge), file.buffer.limit));
}

// ---- fopen ----

int32_t existsInSaveFolder(Engine& engine, std::string_view name) {
    const std::string& folder = engine.resource.saveFolder.empty() ? saveFolder(engine) : engine.resource.saveFolder;
    std::optional<std::string> path = confinedHostPath(engine, folder, name, Reach::Files);
    std::error_code error;
    return path && std::filesystem::exists(*path, error) ? 1 : 0;
}

int32_t openInFolder(Engine& engine, std::string_view name, int32_t mode) {
    bool inSaveFolder = mode >= kModeFirstSaveFolder;
    const std::string& folder = inSaveFolder ? saveFolder(engine) : engine.shell.exeFolder;
    std::optional<std::string> path = confinedHostPath(engine, folder, name, Reach::Files);
    if (!path) return kNoHandle;
    int32_t handleMode = mode & kHandleModeMask;
    if (inSaveFolder && isWriteMode(handleMode)) makeFolders(*path);
    return openHandle(engine, *path, handleMode);
}

void pushOpenResult(Engine& engine, ScriptTask& task, int32_t mode, const Value* nameValue) {
    if (mode == kModeSaveFolderPath) {
        const std::string& folder = saveFolder(engine);
        return pushString(engine, task, platform::utf8ToCp932(folder).value_or(folder));
    }
    if (mode < kModeExistsInSaveFolder || mode > kModeLast) {
        scriptError(engine, task, "fopen", msg(Msg::ModeStrange));
        return pushInt(engine, task, kNoHandle);
    }
    // A name that is not a string has had its warning; it names nothing.
    const StringData* name = valueText(engine, nameValue);
    if (!name) return pushInt(engine, task, mode < 0 ? 0 : kNoHandle);
    std::string_view text = stringText(name);
    if (mode == kModeExistsInSaveFolder) return pushInt(engine, task, existsInSaveFolder(engine, text));
    if (mode == kModeResourceExists) return pushInt(engine, task, resourceExists(engine, text));
    pushInt(engine, task, openInFolder(engine, text, mode));
}

void fileOpen(Engine& engine, ScriptTask& task) {
    int32_t mode = ngetint(engine, task);
    Value* name = ngetvar(engine, task);
    pushOpenResult(engine, task, mode, name);
    releaseValue(engine, name);
}

// ---- fclose, fread, fwrite ----

void fileClose(Engine& engine, ScriptTask& task) {
    int32_t handle = ngetint(engine, task);
    if (handle == kNoHandle || !validHandle(engine, task, handle, "fclose")) return;
    closeHandle(engine, handle);
}

// A count below 0 reads nothing. The string's length is the number of bytes read.
void fileRead(Engine& engine, ScriptTask& task) {
    int32_t count = ngetint(engine, task);
    Value** destination = ngetdest(engine, task);
    int32_t handle = ngetint(engine, task);
    FileHandle* file = validHandle(engine, task, handle, "fread");
    if (!file) return;
    if (isWriteMode(file->mode)) return scriptError(engine, task, "fread", msg(Msg::ReadFromWriteFile));
    std::span<const uint8_t> remaining = remainingBytes(file->buffer);
    size_t wanted = static_cast<size_t>(std::max(count, 0));
    std::span<const uint8_t> bytes = remaining.first(std::min(wanted, remaining.size()));
    file->buffer.pos += static_cast<int32_t>(bytes.size());
    if (!destination) return scriptError(engine, task, "fread", msg(Msg::AssignTargetNotVariable));
    StringData* string = makeExactString(&engine.memory, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    releaseValue(engine, *destination);
    *destination = newValue(engine);
    if (*destination) {
        (*destination)->type = VT_STRING;
        (*destination)->string = string;
    } else {
        freeString(&engine.memory, string);
    }
}

// Writes min(count, the string's length) bytes of its block: a string shorter than the count
// writes the bytes it has (its terminating zero included), a count below 0 nothing.
void fileWrite(Engine& engine, ScriptTask& task) {
    int32_t count = ngetint(engine, task);
    Value** element = ngetdest(engine, task);
    int32_t handle = ngetint(engine, task);
    FileHandle* file = validHandle(engine, task, handle, "fwrite");
    if (!file) return;
    if (!isWriteMode(file->mode)) return scriptError(engine, task, "fwrite", msg(Msg::WriteToReadFile));
    const Value* value = element ? *element : nullptr;
    if (typeOf(value) != VT_STRING) return scriptError(engine, task, "fwrite", msg(Msg::WrittenDataNotString));
    if (!value->string) return;
    size_t length = std::min(static_cast<size_t>(std::max(count, 0)), size_t{value->string->length});
    if (!writeBytes(file->buffer, {reinterpret_cast<const uint8_t*>(value->string->text), length})) {
        warnTooLarge(engine, task, "fwrite", *file);
    }
}

// ---- fload, fsave ----

// Broken data leaves the variable a scalar with an empty slot.
void fileLoadVariable(Engine& engine, ScriptTask& task) {
    VarRecord* record = ngetbody(engine, task);
    int32_t handle = ngetint(engine, task);
    FileHandle* file = validHandle(engine, task, handle, "fload");
    if (!file || !record) return;
    switch (readSavedVariable(file->buffer, engine.script.pool, *record)) {
        case ReadVariableOutcome::Ok: break;
        case ReadVariableOutcome::Broken: scriptWarning(engine, task, "fload", msg(Msg::BrokenData)); break;
        case ReadVariableOutcome::PoolExhausted: warnPoolExhausted(engine); break;
    }
}

void fileSaveVariable(Engine& engine, ScriptTask& task) {
    VarRecord* record = ngetbody(engine, task);
    int32_t handle = ngetint(engine, task);
    FileHandle* file = validHandle(engine, task, handle, "fsave");
    if (!file || !record) return;
    if (!writeSavedVariable(file->buffer, *record)) warnTooLarge(engine, task, "fsave", *file);
}

// ---- ftime, findcd ----

int32_t timeField(const platform::LocalTime& time, int32_t field) {
    switch (field) {
        case 0: return time.year;
        case 1: return time.month;
        case 2: return time.day;
        case 3: return time.dayOfWeek;
        case 4: return time.hour;
        case 5: return time.minute;
        case 6: return time.second;
        case 7: return time.millisecond;
        default: return kNoTime;
    }
}

// Source 0 is now; any other is a handle, whose file's last-write time is asked.
void fileTime(Engine& engine, ScriptTask& task) {
    int32_t field = ngetint(engine, task);
    int32_t source = ngetint(engine, task);
    std::optional<platform::LocalTime> time;
    if (source == kCurrentTime) {
        time = platform::localTimeNow();
    } else if (FileHandle* file = validHandle(engine, task, source, "ftime")) {
        time = platform::fileLastWriteTime(file->path);
    }
    pushInt(engine, task, time ? timeField(*time, field) : kNoTime);
}

void findCd(Engine& engine, ScriptTask& task) { pushInt(engine, task, findDisc(engine) ? 1 : 0); }

// ---- shellexec, fget ----

void shellExecute(Engine& engine, ScriptTask& task) {
    Value* parameters = ngetvar(engine, task);
    Value* file = ngetvar(engine, task);
    if (typeOf(parameters) != VT_STRING || typeOf(file) != VT_STRING) {
        scriptError(engine, task, "shellexec", msg(Msg::ShellexecArguments));
    } else {
        // The parameters are taken, as the command takes two strings, and given to nothing:
        // only programs would read them, and a game never starts one.
        openWithDesktop(engine, stringText(file->string));
    }
    releaseValue(engine, parameters);
    releaseValue(engine, file);
}

// The resource as a string whose length is its size, or 0 when it is missing, empty or
// cannot be held.
void fileGet(Engine& engine, ScriptTask& task) {
    Value* path = ngetvar(engine, task);
    const StringData* name = valueText(engine, path);
    std::vector<uint8_t> bytes = name ? readResource(engine, stringText(name)) : std::vector<uint8_t>{};
    releaseValue(engine, path);
    StringData* string = bytes.empty() ? nullptr : makeExactString(&engine.memory, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (string) return pushStringBody(engine, task, string);
    pushInt(engine, task, 0);
}

}  // namespace

void fileCommand(Engine& engine, ScriptTask& task, int32_t id) {
    switch (id) {
        case 0x400: return fileOpen(engine, task);
        case 0x401: return fileClose(engine, task);
        case 0x402: return fileRead(engine, task);
        case 0x403: return fileWrite(engine, task);
        case 0x404: return fileLoadVariable(engine, task);
        case 0x405: return fileSaveVariable(engine, task);
        case 0x406: return fileTime(engine, task);
        case 0x407: return findCd(engine, task);
        case 0x409: return;  // does nothing
        case 0x40A: return shellExecute(engine, task);
        case 0x40B: return fileGet(engine, task);
        default: return unassignedCommand(engine, task, id);
    }
}

}  // namespace vela
