// The files scripts open: a file is read whole into its handle's buffer when it is opened
// for reading, and a write handle's buffer is written whole when it is closed; either as the
// plain bytes or in the encoded game-data form. Failed saves and damaged data are reported
// here.
#pragma once

#include <cstdint>
#include <string>

#include "engine.h"
#include "resource/file_handles.h"

namespace vela {

// A handle of `mode` (kPlainRead ... kEncodedWrite) for the host path. A read mode loads the
// file now and gives kNoHandle when that fails; a write mode starts an empty buffer and
// touches nothing on disk. kNoHandle too when kMaxOpenFiles are open.
int32_t openHandle(Engine& engine, const std::string& hostPath, int32_t mode);

// Writes a write handle's buffer (plain or encoded) and frees the record; an open handle only.
void closeHandle(Engine& engine, int32_t handle);

// Read the file at the handle's path into its buffer (capacity = size, position 0); false when
// it is missing, not a regular file or too large. Damaged encoded data shows the garbled-data
// report; encoded contents of size 0 fail without a message.
bool loadPlain(FileHandle& file);
bool loadEncoded(Engine& engine, FileHandle& file);

// Replace the file at the handle's path by its buffer, atomically (the previous file survives
// any failure). A failed plain save shows the "error on writefile" box; a failed encoded save
// shows the cannot-create or the short-write message, the first failure of the run only.
void savePlain(Engine& engine, const FileHandle& file);
void saveEncoded(Engine& engine, const FileHandle& file);

}  // namespace vela
