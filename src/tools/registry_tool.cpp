/*
 * Runs the registry commands. runRegistryToolIn checks the verb and its argument count, converts
 * the key name to code page 932 and hands over to one function per verb. Those functions load a
 * key through readKey and store it through writeKey, so a damaged key file ends the command before
 * that key is written. A change is made on the list of values in memory, and then the whole list
 * is written back. Names and text stay in code page 932 inside and become UTF-8 only for output.
 * Wrong usage returns kExitUsage without a message, while other failures print one and return
 * kExitFailure.
 */
#include "tools/registry_tool.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "platform/cp932.h"
#include "platform/registry_store.h"
#include "platform/system_files.h"
#include "shell/game_strings.h"
#include "tools/tool_command.h"
#include "tools/tool_files.h"

namespace vela::tools {

namespace {

using platform::RegistryKey;
using platform::RegistryKeyStatus;
using platform::RegistryValue;

// The key name of the command line in code page 932; none after a message.
std::optional<std::string> keyName(std::string_view utf8, std::ostream& err) {
    std::optional<std::string> name = platform::utf8ToCp932(utf8);
    // The check runs on the converted name, since that is the form readKey and writeKey receive.
    if (!name || !isPlainName(*name)) {
        err << "vela-tool: '" << utf8 << "' is not a key name (one name without \\, / or :, in code page 932)\n";
        return std::nullopt;
    }
    return name;
}

// The key's values; none after a message when its file is damaged.
std::optional<std::vector<RegistryValue>> readKey(const std::string& folder, const std::string& name,
                                                  std::ostream& err) {
    RegistryKey key = platform::readRegistryKey(folder, name);
    // Only damage stops a command here; with another status the values go on to the caller as they
    // are.
    if (key.status == RegistryKeyStatus::Damaged) {
        err << "vela-tool: " << key.problem << "\n";
        return std::nullopt;
    }
    return key.values;
}

bool isText(const RegistryValue& value) {
    return value.type == platform::kRegString || value.type == platform::kRegExpandString;
}

// The printed form depends on type and size. Text becomes UTF-8, a DWORD of exactly 4 bytes
// becomes "dword:" and eight digits, and the rest, a DWORD of another size included, becomes
// "hex(TYPE):" and its bytes. Type 3 with the bytes 0a ff gives "hex(3):0a,ff".
std::string shownData(const RegistryValue& value) {
    if (isText(value)) return platform::cp932ToUtf8(value.data);
    std::string shown;
    // The longest piece, "dword:" with eight digits, needs 15 characters with its closing zero.
    char piece[16];
    if (value.type == platform::kRegDword && value.data.size() == 4) {
        uint32_t number = 0;
        // The number is stored lowest byte first, so the loop starts at the last byte: 10 02 00 00
        // gives 00000210.
        for (size_t i = 4; i-- > 0;) number = (number << 8) | static_cast<unsigned char>(value.data[i]);
        std::snprintf(piece, sizeof piece, "dword:%08x", number);
        return piece;
    }
    std::snprintf(piece, sizeof piece, "hex(%x):", value.type);
    shown = piece;
    for (size_t i = 0; i < value.data.size(); ++i) {
        // The comma comes before each byte but the first, so empty data leaves the prefix alone.
        std::snprintf(piece, sizeof piece, i == 0 ? "%02x" : ",%02x", static_cast<unsigned char>(value.data[i]));
        shown += piece;
    }
    return shown;
}

// Callers pass the complete list they got from readKey with their changes in it, not just the
// changed values.
bool writeKey(const std::string& folder, const std::string& name, const std::vector<RegistryValue>& values,
              std::ostream& err) {
    if (platform::writeRegistryKey(folder, name, values) == platform::WriteOutcome::Ok) return true;
    err << "vela-tool: cannot write '" << platform::registryFilePath(folder, name) << "'\n";
    return false;
}

int listKey(const std::string& folder, const std::string& name, std::ostream& out, std::ostream& err) {
    std::optional<std::vector<RegistryValue>> values = readKey(folder, name, err);
    if (!values) return kExitFailure;
    for (const RegistryValue& value : *values) {
        // A value without a name is the key's default value, shown as @ as in registry exports.
        out << (value.name.empty() ? "@" : platform::cp932ToUtf8(value.name)) << '\t' << shownData(value) << '\n';
    }
    return kExitSuccess;
}

int getValue(const std::string& folder, const std::string& name, std::string_view valueName, std::ostream& out,
             std::ostream& err) {
    std::optional<std::vector<RegistryValue>> values = readKey(folder, name, err);
    if (!values) return kExitFailure;
    // A name that code page 932 cannot hold is searched for by its UTF-8 bytes instead of being
    // refused; if nothing matches, the message below shows it as it was typed.
    std::string cp932Name = platform::utf8ToCp932(valueName).value_or(std::string(valueName));
    const RegistryValue* value = platform::findRegistryValue(*values, cp932Name);
    if (!value) {
        err << "vela-tool: the key " << platform::cp932ToUtf8(name) << " has no value '" << valueName << "'\n";
        return kExitFailure;
    }
    out << shownData(*value) << '\n';
    return kExitSuccess;
}

// Name, data and size are checked before the key is read, so refused input leaves the key as it
// was.
int setValue(const std::string& folder, const std::string& name, std::string_view valueName, std::string_view data,
             std::ostream& err) {
    std::optional<std::string> cp932Name = platform::utf8ToCp932(valueName);
    std::optional<std::string> cp932Data = platform::utf8ToCp932(data);
    if (!cp932Name || !cp932Data) {
        err << "vela-tool: the value's name and data must be text that code page 932 can hold\n";
        return kExitFailure;
    }
    // The data is stored as text whatever it looks like: dword:00000005 is kept as those 14
    // characters. It is copied rather than moved because the message below still needs its size.
    RegistryValue value{*cp932Name, platform::kRegString, *cp932Data};
    if (platform::registryDataSize(value) > platform::kRegistryDataLimit) {
        err << "vela-tool: the data is " << cp932Data->size() << " bytes; a value holds at most "
            << platform::kRegistryDataLimit - 1 << "\n";
        return kExitFailure;
    }
    std::optional<std::vector<RegistryValue>> values = readKey(folder, name, err);
    if (!values) return kExitFailure;
    platform::setRegistryValue(*values, std::move(value));
    return writeKey(folder, name, *values, err) ? kExitSuccess : kExitFailure;
}

// Merges an export into the keys. The export is parsed as a whole before a key is touched, but
// then the keys are read, merged and written one after another, so a failure at the third key
// leaves the first two already changed.
int importExport(const std::string& folder, const std::string& path, std::optional<std::string> onlyKey,
                 std::ostream& out, std::ostream& err) {
    std::optional<std::vector<uint8_t>> bytes = readWholeFile(path);
    if (!bytes) {
        err << "vela-tool: cannot read '" << path << "'\n";
        return kExitFailure;
    }
    std::vector<platform::RegistryKeyValues> keys;
    std::string why;
    if (!platform::parseRegistryExport(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                                       keys, why)) {
        err << "vela-tool: " << path << ": " << why << "\n";
        return kExitFailure;
    }
    int imported = 0;
    for (const platform::RegistryKeyValues& key : keys) {
        std::string name = platform::tolvarKeyName(key.path);
        // Keys that do not fit are passed over silently and not counted; this becomes an error
        // only when no key is left at the end.
        if (name.empty() || !isPlainName(name) || (onlyKey && !platform::sameRegistryName(name, *onlyKey))) continue;
        // The key is read afresh on each pass, so if an export names the same key twice, the
        // second pass builds on what the first one wrote.
        std::optional<std::vector<RegistryValue>> values = readKey(folder, name, err);
        if (!values) return kExitFailure;
        int taken = 0;
        for (const RegistryValue& value : key.values) {
            // A value that is too large drops out alone: the rest of its key is still imported,
            // and a value already stored under that name stays.
            if (platform::registryDataSize(value) > platform::kRegistryDataLimit) {
                err << "vela-tool: " << platform::cp932ToUtf8(value.name) << " in " << platform::cp932ToUtf8(name)
                    << " is left out: its data passes " << platform::kRegistryDataLimit << " bytes\n";
                continue;
            }
            platform::setRegistryValue(*values, value);
            ++taken;
        }
        if (!writeKey(folder, name, *values, err)) return kExitFailure;
        // A key counts as imported even when 0 of its values were taken, since it was matched and
        // written.
        out << "registry: " << taken << " value(s) into " << platform::cp932ToUtf8(name) << " ("
            << platform::registryFilePath(folder, name) << ")\n";
        ++imported;
    }
    if (imported == 0) {
        err << "vela-tool: " << path << " has no key below Software\\Tolvar"
            << (onlyKey ? " named " + platform::cp932ToUtf8(*onlyKey) : std::string()) << "\n";
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

int runRegistryToolIn(const std::string& configFolder, std::span<const std::string_view> arguments,
                      std::ostream& out, std::ostream& err) {
    if (arguments.empty()) return kExitUsage;
    std::string_view verb = arguments[0];
    // The count leaves out the verb: "get NAME VALUE" has a count of 2.
    size_t count = arguments.size() - 1;
    // import is handled before the other verbs because its first argument is a host path, which
    // keyName would have to refuse; only its optional second argument is a key name.
    if (verb == "import" && (count == 1 || count == 2)) {
        std::optional<std::string> only;
        if (count == 2) {
            only = keyName(arguments[2], err);
            if (!only) return kExitFailure;
        }
        return importExport(configFolder, std::string(arguments[1]), only, out, err);
    }
    // This test must precede the uses of arguments[1] to arguments[3] below, as indexing a span
    // does not check the range.
    bool known = (verb == "list" && count == 1) || (verb == "get" && count == 2) || (verb == "set" && count == 3);
    if (!known) return kExitUsage;
    std::optional<std::string> name = keyName(arguments[1], err);
    if (!name) return kExitFailure;
    if (verb == "list") return listKey(configFolder, *name, out, err);
    if (verb == "get") return getValue(configFolder, *name, arguments[2], out, err);
    return setValue(configFolder, *name, arguments[2], arguments[3], err);
}

int runRegistryTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
    return runRegistryToolIn(platform::xdgConfigHome(), arguments, out, err);
}

}  // namespace vela::tools
