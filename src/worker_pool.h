// A few threads kept waiting for work that a caller shares out in parts (bands of rows of a
// picture, pieces of an archive member), so that sharing costs a wake-up rather than new
// threads, which take hundreds of microseconds to start on some systems.
#pragma once

#include <cstdint>
#include <functional>

namespace vela {

inline constexpr int32_t kMaxWorkerThreads = 4;  // the calling thread included

// The threads a call of runParts can use: kMaxWorkerThreads or the processor's cores if fewer.
int32_t workerThreads();

// Calls part(0) .. part(parts - 1), each once, on the waiting threads and the calling thread,
// and returns when all are done. They all run on the calling thread, in order, when the
// processor has one core, the call comes from inside a part, or another caller has the threads.
void runParts(int32_t parts, const std::function<void(int32_t)>& part);

}  // namespace vela
