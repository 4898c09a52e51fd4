// Which back end shows the screen: the command line's choice over the configuration's, and
// Direct3D falling back to DirectDraw where no usable OpenGL exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scene/display_state.h"
#include "script_harness.h"
#include "shell/error_log.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

namespace vela::testing {
namespace {

// Stands in for the opening of the GPU scene and always fails. The log check below searches for
// this reason, so the two texts must stay the same.
std::unique_ptr<platform::GpuScene> noOpenGl(std::string& whyNot) {
    whyNot = "no driver";
    return nullptr;
}

TEST(DisplayChoice, TheCommandLineChoosesAndDirect3DFallsBackWithoutOpenGl) {
    struct Case {
        const char* name;
        bool gdi, directDraw, direct3D, openGlUsable;
        BackEnd expected;
        bool fallbackLogged;
    } cases[] = {
        {"default", false, false, false, true, BackEnd::DirectDraw, false},
        {"direct3d", false, false, true, true, BackEnd::Direct3D, false},
        {"direct3d without OpenGL", false, false, true, false, BackEnd::DirectDraw, true},
        {"directdraw", false, true, false, true, BackEnd::DirectDraw, false},
        {"gdi", true, false, false, true, BackEnd::Gdi, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness per case keeps the flags and the replaced opener from reaching the next
        // one.
        ScriptHarness h;
        // The script ends at once, so that mainLoop returns and the case can go on to endGame.
        h.addScript("corvaHDtrial", "cmd end\n");
        // The flags and the opener must be set before startGame, which settles the back end.
        h.engine.shell.gdiChosen = c.gdi;
        h.engine.shell.directDrawChosen = c.directDraw;
        h.engine.shell.direct3DChosen = c.direct3D;
        if (!c.openGlUsable) h.engine.scene.display.openGpu = noOpenGl;
        ASSERT_TRUE(startGame(h.engine, {}));
        EXPECT_EQ(backEnd(h.engine.scene.display), c.expected);  // what scrinit answers
        // A GPU scene exists exactly when Direct3D is in use, so after the fallback none may
        // remain.
        EXPECT_EQ(h.engine.scene.display.gpu != nullptr, c.expected == BackEnd::Direct3D);
        // The fallback must not stop the player with a message box; it is only logged.
        EXPECT_TRUE(h.boxes().empty());
        mainLoop(h.engine);
        endGame(h.engine);
        EXPECT_EQ(h.engine.scene.display.gpu, nullptr) << "released with the window";
        // If no log file was written, the stream yields no text and `logged` is false, as the
        // cases without a fallback expect.
        std::ifstream file(errorLogPath(h.engine.shell.installFolder), std::ios::binary);
        std::stringstream log;
        log << file.rdbuf();
        bool logged = log.str().find("no usable OpenGL (no driver)") != std::string::npos;
        EXPECT_EQ(logged, c.fallbackLogged);
    }
}

}  // namespace
}  // namespace vela::testing
