// The memory that scripts make the engine hold (value cells, strings, arrays, frames,
// pictures being decoded, cached scripts, archive members), counted against one budget, so
// that a game asking for too much gets a script error instead of exhausting the machine.
// The budget may be charged from any thread; a refusal on the script thread is kept for the
// running command to report as its failure.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace vela {

// The most the original's 32-bit process could ever address.
inline constexpr int64_t kDefaultMemoryBudget = int64_t{2} << 30;

struct MemoryBudget {
    int64_t limit = kDefaultMemoryBudget;
    std::atomic<int64_t> held{0};
    // The last request of the script thread that was refused and not yet reported: what it
    // was for and how many bytes it asked (0: none).
    std::string refusedRequest;
    int64_t refusedBytes = 0;
};

// Counts `bytes` against the budget and returns true, or counts nothing and returns false
// when they would pass its limit. Any thread. A null budget counts nothing and refuses nothing.
bool reserveMemory(MemoryBudget* budget, int64_t bytes);
void releaseMemory(MemoryBudget* budget, int64_t bytes);

// reserveMemory for a request of the script thread: a refusal is kept, with `what`, for
// the command to report.
bool reserveForScript(MemoryBudget* budget, int64_t bytes, std::string_view what);

// Bytes counted against a budget for as long as the hold lives (or until reset); an empty
// hold counts nothing. Moving a hold moves the count.
class MemoryHold {
public:
    MemoryHold() = default;
    MemoryHold(MemoryBudget* budget, int64_t bytes) : budget_(budget), bytes_(bytes) {}
    MemoryHold(MemoryHold&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.bytes_ = 0; }
    MemoryHold& operator=(MemoryHold&& other) noexcept {
        if (this != &other) {
            reset();
            budget_ = other.budget_;
            bytes_ = other.bytes_;
            other.bytes_ = 0;
        }
        return *this;
    }
    MemoryHold(const MemoryHold&) = delete;
    MemoryHold& operator=(const MemoryHold&) = delete;
    ~MemoryHold() { reset(); }

    // Takes over `bytes` more, already reserved from the hold's budget.
    void add(int64_t bytes) { bytes_ += bytes; }
    void reset() {
        releaseMemory(budget_, bytes_);
        bytes_ = 0;
    }
    int64_t bytes() const { return bytes_; }

private:
    MemoryBudget* budget_ = nullptr;
    int64_t bytes_ = 0;
};

// A hold of `bytes` reserved for the script thread (see reserveForScript); false when refused.
bool holdForScript(MemoryBudget* budget, int64_t bytes, std::string_view what, MemoryHold& hold);
// holdForScript on the script thread; on another thread the same, but a refusal is left to
// the caller to report.
bool holdOnAnyThread(MemoryBudget* budget, bool onScriptThread, int64_t bytes, std::string_view what, MemoryHold& hold);

}  // namespace vela
