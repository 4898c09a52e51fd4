// The registry of this system: the values of each key "software\Tolvar\<name>" of the
// current user live in the text file "Tolvar/<name>/registry.reg" below the user's
// configuration folder, in the REGEDIT4 form of a registry export (code page 932), so that a
// player may read and edit it, or bring another system's export in (vela-tool registry).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/registry_export.h"

namespace vela::platform {

// The host path of the key's file; `keyName` is code page 932, one folder name.
std::string registryFilePath(const std::string& configFolder, std::string_view keyName);

enum class RegistryKeyStatus { Missing, Read, Damaged };

struct RegistryKey {
    RegistryKeyStatus status = RegistryKeyStatus::Missing;
    std::vector<RegistryValue> values;  // Read: in the file's order, one per name
    std::string problem;                // Damaged: what is wrong, for the log
};

// Reads the key's file. A value whose data passes kRegistryDataLimit is left out, as the
// registry would not hand it over.
RegistryKey readRegistryKey(const std::string& configFolder, std::string_view keyName);

// The value of that name (compared without regard to case); none when absent.
const RegistryValue* findRegistryValue(const std::vector<RegistryValue>& values, std::string_view name);

// Sets or adds the value (a name already there, in any letter case, keeps its place).
void setRegistryValue(std::vector<RegistryValue>& values, RegistryValue value);

// Replaces the key's file by these values, atomically, making its folders first.
WriteOutcome writeRegistryKey(const std::string& configFolder, std::string_view keyName,
                              const std::vector<RegistryValue>& values);

}  // namespace vela::platform
