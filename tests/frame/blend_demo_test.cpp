// The demo's blend piece runs as a task beside a main script that waits for it: it assembles,
// draws its transitions from the demo's pictures without a script error and ends in time.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "script_harness.h"
#include "shell/clock.h"

namespace vela::testing {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kRunMs = 30000;

// Makes the screen, starts the piece and waits in short steps until it sets blend_done.
const char* const kMain = R"(
.var blend_done 101
        var blend_done
        cmd global
        var blend_done
        int 0
        op =
        op ;
        var display
        int 320
        int 240
        int 0
        int 16
        cmd scrinit
        op =
        op ;
        var slot
        str "blend_demo"
        cmd task
        op =
        op ;
waiting:
        lab done
        var blend_done
        int 1
        op <
        cmd ifgoto
        int 16
        cmd wait
        lab waiting
        cmd goto
done:
        cmd end
)";

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(BlendDemo, RunsAsATaskToItsEndWithoutErrors) {
    ScriptHarness h;
    for (const char* part : {"bg.atm", "bg.nme", "bg.det"}) {
        fs::copy_file(fs::path(VELA_BINARY_DIR) / "demo" / part, h.gameFolder / part);
    }
    h.addScript("blend_demo", readFile(fs::path(VELA_SOURCE_DIR) / "demo" / "scripts" / "blend_demo.s"));
    h.addScript("corvaHDtrial", kMain);
    int32_t start = clockMs(h.engine);
    h.playGame(kRunMs);
    for (const ScriptHarness::Box& box : h.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    EXPECT_LT(clockMs(h.engine) - start, kRunMs) << "the piece did not finish";
}

}  // namespace
}  // namespace vela::testing
