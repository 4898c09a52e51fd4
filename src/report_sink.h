// Boxes and log entries that threads other than the engine's own (background picture loads)
// have to tell: they wait here until the engine's thread takes them, which shows each box
// while the window exists and only logs it after, so that no other thread touches the window
// and shut-down waits for no box.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vela {

struct Report {
    bool box = false;  // a warning box (which is logged too); otherwise a log entry alone
    std::string title;
    std::string message;
};

struct ReportSink {
    const std::thread::id owner = std::this_thread::get_id();  // the engine's thread
    std::mutex lock;
    std::vector<Report> waiting;  // guarded by lock
};

inline bool onOwnerThread(const ReportSink& sink) { return std::this_thread::get_id() == sink.owner; }

// Any thread.
void postReport(ReportSink& sink, Report report);
// The engine's thread: every report waiting, oldest first.
std::vector<Report> takeReports(ReportSink& sink);

}  // namespace vela
