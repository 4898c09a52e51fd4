// The files scripts have open. A script holds a handle as a positive number; numbers are
// handed out in increasing order (1, 2, 3, ...) and not reused while the run lasts, so a
// handle that was closed stays refused instead of reaching a file opened later. -1 stands
// for no handle.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "resource/data_buffer.h"

namespace vela {

inline constexpr int32_t kMaxOpenFiles = 256;  // a script that never closes its files stops here
inline constexpr int32_t kNoHandle = -1;

enum FileMode : int32_t {
    kPlainRead = 0,
    kPlainWrite = 1,
    kEncodedRead = 2,
    kEncodedWrite = 3,
};

inline bool isWriteMode(int32_t mode) { return (mode & 1) != 0; }
inline bool isEncodedMode(int32_t mode) { return (mode & 2) != 0; }

struct FileHandle {
    DataBuffer buffer;  // the file's contents
    std::string path;   // the host path (UTF-8)
    int32_t mode = kPlainRead;
};

struct FileHandleTable {
    std::map<int32_t, FileHandle> open;
    int32_t nextNumber = 1;
};

// Keeps the record; its handle, or kNoHandle when kMaxOpenFiles are open.
int32_t addHandle(FileHandleTable& table, FileHandle&& handle);

// The record of an open handle; none for a number no opening returned or one already closed.
FileHandle* findHandle(FileHandleTable& table, int32_t number);

void removeHandle(FileHandleTable& table, int32_t number);

}  // namespace vela
