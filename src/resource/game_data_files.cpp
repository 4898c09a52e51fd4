/*
 * Moves whole files between disk and the buffers of open handles. Opening builds a handle locally,
 * fills its buffer for a read mode, and only then adds it to the table in engine.resource. Closing
 * finds that record, writes its buffer back for a write mode, and removes it. The encoded routes
 * pass the bytes through the game-data codec on the way; the plain ones do not.
 */
#include "resource/game_data_files.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "messages.h"
#include "platform/cp932.h"
#include "resource/data_buffer.h"
#include "resource/game_data_codec.h"
#include "shell/error_report.h"

namespace vela {

namespace {

// The whole regular file; none when it is missing, unreadable, not a regular file or larger
// than a buffer may hold.
std::optional<std::vector<uint8_t>> readFileBytes(const std::string& hostPath) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(hostPath, error)) return std::nullopt;
    uintmax_t size = std::filesystem::file_size(hostPath, error);
    // Checked before the allocation below, so an oversized file costs no memory.
    if (error || size > static_cast<uintmax_t>(kMaxBufferBytes)) return std::nullopt;
    std::ifstream file(hostPath, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after it was measured yields fewer bytes and is refused; bytes added
    // since then are not read.
    if (static_cast<size_t>(file.gcount()) != bytes.size()) return std::nullopt;
    return bytes;
}

std::span<const uint8_t> contentsOf(const FileHandle& file) {
    // A handle without data counts as empty contents: a plain save then passes no bytes, an
    // encoded one 261 (4 header bytes, 256 list ends and the final 0).
    if (!file.buffer.data) return {};
    return {file.buffer.data.get(), static_cast<size_t>(file.buffer.size)};
}

// The path as messages show it: code page 932 where it can be, else its bytes as they are.
std::string messagePath(const std::string& hostPath) { return platform::utf8ToCp932(hostPath).value_or(hostPath); }

}  // namespace

bool loadPlain(FileHandle& file) {
    std::optional<std::vector<uint8_t>> bytes = readFileBytes(file.path);
    if (!bytes) return false;
    std::optional<DataBuffer> buffer = bufferOf(*bytes);
    if (!buffer) return false;
    file.buffer = std::move(*buffer);
    return true;
}

bool loadEncoded(Engine& engine, FileHandle& file) {
    std::optional<std::vector<uint8_t>> bytes = readFileBytes(file.path);
    if (!bytes) return false;
    DecodedGameData decoded = decodeGameData(*bytes);
    // Must come before the general check, which would report empty contents as garbled.
    if (decoded.status == DecodeStatus::EmptyContents) return false;
    if (decoded.status != DecodeStatus::Ok) {
        warnBox(engine, msg(Msg::DataGarbled), msg(Msg::LoadingGameData));
        return false;
    }
    // The bound is given again because the assignment below replaces the whole buffer, including
    // the limit openHandle set.
    std::optional<DataBuffer> buffer = bufferOf(decoded.contents, kMaxEncodedContents);
    if (!buffer) return false;
    file.buffer = std::move(*buffer);
    return true;
}

void savePlain(Engine& engine, const FileHandle& file) {
    if (engine.platform.files().replaceFile(file.path, contentsOf(file)) == platform::WriteOutcome::Ok) return;
    std::string text = formatText(msg(Msg::PlainSaveFailed), messagePath(file.path).c_str());
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = msg(Msg::WriteFileErrorCaption);
    request.ownedByWindow = engine.shell.windowExists;
    engine.platform.dialogs().messageBox(request);
}

void saveEncoded(Engine& engine, const FileHandle& file) {
    // The buffer of an encoded handle never grows beyond what the encoded form can hold.
    std::optional<std::vector<uint8_t>> encoded = encodeGameData(contentsOf(file));
    // Contents that cannot be encoded leave the disk untouched and are reported like a file that
    // cannot be created.
    platform::WriteOutcome outcome = encoded ? engine.platform.files().replaceFile(file.path, *encoded)
                                             : platform::WriteOutcome::CannotCreate;
    // The flag is shared by all handles of the engine, and a later successful save does not clear
    // it.
    if (outcome == platform::WriteOutcome::Ok || engine.resource.saveFailureShown) return;
    Msg message = outcome == platform::WriteOutcome::CannotCreate ? Msg::SaveCannotCreate : Msg::SaveShortWrite;
    warnBox(engine, formatText(msg(message), messagePath(file.path).c_str()), msg(Msg::SavingSaveData));
    engine.resource.saveFailureShown = true;
}

int32_t openHandle(Engine& engine, const std::string& hostPath, int32_t mode) {
    FileHandle file;
    file.path = hostPath;
    file.mode = mode;
    if (isEncodedMode(mode)) file.buffer.limit = kMaxEncodedContents;
    // A failed load returns before addHandle, so no record is left to close.
    if (!isWriteMode(mode) && !(isEncodedMode(mode) ? loadEncoded(engine, file) : loadPlain(file))) return kNoHandle;
    return addHandle(engine.resource.files, std::move(file));
}

void closeHandle(Engine& engine, int32_t handle) {
    FileHandle* file = findHandle(engine.resource.files, handle);
    if (!file) return;
    // Saving comes before removal because the pointer refers to the handle's record. The record
    // goes even if the save failed.
    if (file->mode == kPlainWrite) savePlain(engine, *file);
    if (file->mode == kEncodedWrite) saveEncoded(engine, *file);
    removeHandle(engine.resource.files, handle);
}

}  // namespace vela
