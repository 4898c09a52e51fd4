#include "shell/game_check.h"

#include <cstdlib>
#include <string_view>

#include "platform/cp932.h"
#include "resource/resource_reader.h"
#include "shell/disc_detection.h"
#include "shell/game_strings.h"

namespace vela {

namespace {

// The first of the locale variables that is set decides, as for any program's messages.
bool playerReadsJapanese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::string_view(value).starts_with("ja");
    }
    return false;
}

}  // namespace

FirstScriptPlace findFirstScript(Engine& engine) {
    // Start-up reads the names again and logs what is wrong with them: this look logs nothing.
    bool keepErrorLog = engine.shell.keepErrorLog;
    engine.shell.keepErrorLog = false;
    readGameStrings(engine);
    engine.shell.keepErrorLog = keepErrorLog;
    if (resourceExists(engine, kFirstScriptPath)) return FirstScriptPlace::GameFolder;
    FirstScriptPlace place = FirstScriptPlace::Missing;
    if (findDisc(engine) && resourceExists(engine, kFirstScriptPath)) place = FirstScriptPlace::Disc;
    engine.shell.discFolder.clear();
    return place;
}

std::string notAGameMessage(const Engine& engine, const std::string& folder) {
    std::string disc = platform::cp932ToUtf8(engine.shell.discFolderName) + "/" +
                       platform::cp932ToUtf8(engine.shell.discProbeName);
    if (playerReadsJapanese()) {
        return "'" + folder + "' はゲームのフォルダではありません。最初のスクリプト obj/corvaHDtrial.o が、"
               "そのままのファイルとしても obj.atm の書庫の中にも、ゲームのディスク（" + disc +
               " のある媒体）にもありません";
    }
    return "'" + folder + "' is not a game folder: its first script obj/corvaHDtrial.o is neither a file in it " +
           "nor a member of its archive obj.atm, and no game disc (a medium holding " + disc + ") is inserted";
}

}  // namespace vela
