/*
 * Copies the installer's registry values into the shell state. The install mode and folder get
 * their defaults first, and a value that is found then replaces its field; the movie mode gets no
 * default here, so without MV_Mode it keeps what it held. A damaged key or an unusable folder is
 * logged, and start-up goes on.
 */
#include "shell/installer_values.h"

#include <filesystem>
#include <system_error>

#include "messages.h"
#include "platform/cp932.h"
#include "platform/registry_store.h"
#include "shell/error_log.h"

namespace vela {

namespace {

// The first byte of the data (an empty string's terminating zero) as a digit, unchecked.
int32_t firstDigit(const platform::RegistryValue& value) {
    unsigned char first = value.data.empty() ? 0 : static_cast<unsigned char>(value.data[0]);
    // The text "2" gives 50 - 48 = 2; data without bytes gives 0 - 48 = -48, distinct from the -1
    // of a missing InstMode.
    return first - '0';
}

// A string's data up to its first zero byte.
std::string dataText(const platform::RegistryValue& value) { return value.data.substr(0, value.data.find('\0')); }

}  // namespace

void readInstallerValues(Engine& engine) {
    ShellState& shell = engine.shell;
    shell.installMode = -1;
    shell.installFolder = shell.exeFolder;
    platform::RegistryKey key = platform::readRegistryKey(engine.platform.files().userConfigFolder(), shell.registryName);
    if (key.status == platform::RegistryKeyStatus::Damaged) {
        logError(engine, msg(Msg::Information), formatText(msg(Msg::RegistryUnreadable), key.problem.c_str()));
    }
    if (const platform::RegistryValue* mode = platform::findRegistryValue(key.values, "InstMode")) {
        shell.installMode = firstDigit(*mode);
    }
    if (const platform::RegistryValue* movie = platform::findRegistryValue(key.values, "MV_Mode")) {
        shell.movieMode = firstDigit(*movie);
    }
    if (const platform::RegistryValue* path = platform::findRegistryValue(key.values, "InstPath")) {
        std::string folder = platform::cp932ToUtf8(dataText(*path));
        std::error_code error;
        // The leading slash rules out relative paths, which would be looked up from the current
        // directory; with the error code a failed lookup counts as no folder instead of throwing.
        if (!folder.empty() && folder.front() == '/' && std::filesystem::is_directory(folder, error)) {
            shell.installFolder = folder;
        } else {
            logError(engine, msg(Msg::Information), formatText(msg(Msg::InstallPathMissing), dataText(*path).c_str()));
        }
    }
}

}  // namespace vela
