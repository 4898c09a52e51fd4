/*
 * Keeps registry keys as text files, one file per key in a folder named after it. Reading goes
 * from path to bytes to parsed sections, and then folds the sections into one list without
 * duplicate names; writing formats a list and replaces the whole file. The caller therefore reads,
 * changes the list in memory with setRegistryValue and writes it back, since nothing is held here
 * between calls.
 */
#include "platform/registry_store.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/cp932.h"
#include "platform/system_files.h"

namespace vela::platform {

namespace {

constexpr const char* kCompanyFolder = "Tolvar";
constexpr const char* kKeyFile = "registry.reg";
// A key's file of a few values is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kKeyFileLimit = 1 << 20;

// The name stays in code page 932 here because it goes into the export's text; registryFilePath
// converts the same name to UTF-8 for the host's file system.
std::string keyPath(std::string_view keyName) {
    return std::string("HKEY_CURRENT_USER\\Software\\") + kCompanyFolder + "\\" + std::string(keyName);
}

}  // namespace

std::string registryFilePath(const std::string& configFolder, std::string_view keyName) {
    return (std::filesystem::path(configFolder) / kCompanyFolder / cp932ToUtf8(keyName) / kKeyFile).string();
}

RegistryKey readRegistryKey(const std::string& configFolder, std::string_view keyName) {
    RegistryKey key;
    std::string path = registryFilePath(configFolder, keyName);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return key;
    // Set ahead of the checks so that the early returns below report Damaged; a missing file has
    // already left with the default Missing.
    key.status = RegistryKeyStatus::Damaged;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kKeyFileLimit) {
        key.problem = path + ": not a readable file of at most 1 MiB";
        return key;
    }
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<RegistryKeyValues> keys;
    std::string why;
    // A file that exists but cannot be opened has its fail bit set without the end-of-file bit,
    // and ends here.
    if (!file.good() && !file.eof()) {
        key.problem = path + ": cannot be read";
        return key;
    }
    if (!parseRegistryExport(bytes, keys, why)) {
        key.problem = path + ": " + why;
        return key;
    }
    key.status = RegistryKeyStatus::Read;
    for (const RegistryKeyValues& section : keys) {
        for (const RegistryValue& value : section.values) {
            // Going through setRegistryValue keeps names unique: "A"=1 followed by "a"=2 leaves
            // one entry, still spelled "A" and in its first place, holding 2.
            if (registryDataSize(value) <= kRegistryDataLimit) setRegistryValue(key.values, value);
        }
    }
    return key;
}

const RegistryValue* findRegistryValue(const std::vector<RegistryValue>& values, std::string_view name) {
    for (const RegistryValue& value : values) {
        // The pointer goes into the caller's vector, so adding a value may invalidate it.
        if (sameRegistryName(value.name, name)) return &value;
    }
    return nullptr;
}

void setRegistryValue(std::vector<RegistryValue>& values, RegistryValue value) {
    for (RegistryValue& existing : values) {
        if (!sameRegistryName(existing.name, value.name)) continue;
        existing.type = value.type;
        existing.data = std::move(value.data);
        return;
    }
    values.push_back(std::move(value));
}

WriteOutcome writeRegistryKey(const std::string& configFolder, std::string_view keyName,
                              const std::vector<RegistryValue>& values) {
    std::string path = registryFilePath(configFolder, keyName);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::string text = formatRegistryExport(keyPath(keyName), values);
    return replaceFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace vela::platform
