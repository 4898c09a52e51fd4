/*
 * Hands reports between threads through one vector guarded by the sink's lock.
 */
#include "report_sink.h"

#include <utility>

namespace vela {

void postReport(ReportSink& sink, Report report) {
    std::lock_guard<std::mutex> hold(sink.lock);
    sink.waiting.push_back(std::move(report));
}

std::vector<Report> takeReports(ReportSink& sink) {
    std::vector<Report> taken;
    std::lock_guard<std::mutex> hold(sink.lock);
    // The swap leaves waiting empty, so no report is taken twice.
    taken.swap(sink.waiting);
    return taken;
}

}  // namespace vela
