// The desktop opener of this system: `xdg-open` with the target as its one operand, started
// with posix_spawnp and an argument vector, never through a shell, and waited for by nobody;
// finished ones are reaped at the next request and when the opener goes away. A target that
// is a program (a file the user may execute) or that could be read as an option is refused:
// the opener shows documents and addresses, it never starts programs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vela::platform {

// The argument vector a request starts (xdg-open and the target), or none for a target that
// may not be opened.
std::vector<std::string> openerCommand(std::string_view targetUtf8);

class XdgDesktop final : public Desktop {
public:
    XdgDesktop() = default;
    XdgDesktop(const XdgDesktop&) = delete;
    XdgDesktop& operator=(const XdgDesktop&) = delete;
    ~XdgDesktop() override { reapFinished(); }
    bool open(std::string_view targetUtf8) override;

private:
    void reapFinished();
    std::vector<int> started_;  // process ids (kept as int so that this header needs no system header)
};

}  // namespace vela::platform
