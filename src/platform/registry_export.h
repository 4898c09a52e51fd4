// Registry exports: the text form in which the original system's registry editor writes keys
// and their values, "REGEDIT4" (in the system's code page, 932 here) and "Windows Registry
// Editor Version 5.00" (UTF-16 with a byte-order mark). This program keeps each registry key
// of its own in a file of the first form, and imports either form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vela::platform {

// Value types as the registry numbers them.
inline constexpr uint32_t kRegString = 1;
inline constexpr uint32_t kRegExpandString = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiString = 7;

// The most bytes a value's data may have, a string's terminating zero counted.
inline constexpr size_t kRegistryDataLimit = 260;

struct RegistryValue {
    std::string name;  // code page 932; empty: the key's default value
    uint32_t type = kRegString;
    std::string data;  // the bytes; text in code page 932 without its terminating zero
};

struct RegistryKeyValues {
    std::string path;  // code page 932, as the export names it ("HKEY_CURRENT_USER\Software\...")
    std::vector<RegistryValue> values;
};

// The keys of an export, in its order; false with `error` (naming the line) when it is not
// an export or a line cannot be read. Deletions ("[-KEY]", "NAME"=-) are passed over, and a
// text that code page 932 cannot hold is an error.
bool parseRegistryExport(std::string_view bytes, std::vector<RegistryKeyValues>& keys, std::string& error);

// The REGEDIT4 form of one key (code page 932, line feeds).
std::string formatRegistryExport(std::string_view keyPath, const std::vector<RegistryValue>& values);

// The data's size as the registry counts it: a string's terminating zero included.
size_t registryDataSize(const RegistryValue& value);

// The key's name below "Software\Tolvar\" (also below "Software\WOW6432Node\Tolvar\", where
// a 64-bit system keeps the values of 32-bit installers) in any hive; empty for other keys.
std::string tolvarKeyName(std::string_view keyPath);

// Registry names are compared without regard to ASCII letter case.
bool sameRegistryName(std::string_view a, std::string_view b);

}  // namespace vela::platform
