// libFuzzer target: any bytes as a registry export brought in by vela-tool registry import. An
// export that is taken must read back the same from the form this program writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_export.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<vela::platform::RegistryKeyValues> keys;
    std::string error;
    if (!vela::platform::parseRegistryExport(std::string_view(reinterpret_cast<const char*>(data), size), keys, error)) {
        return 0;
    }
    for (const vela::platform::RegistryKeyValues& key : keys) {
        if (key.path.find_first_of("\n]") != std::string::npos) continue;  // no key line can hold these
        std::vector<vela::platform::RegistryKeyValues> again;
        if (!vela::platform::parseRegistryExport(vela::platform::formatRegistryExport(key.path, key.values), again,
                                                 error) ||
            again.size() != 1 || again[0].values.size() != key.values.size()) {
            std::abort();
        }
        for (size_t i = 0; i < key.values.size(); ++i) {
            if (again[0].values[i].data != key.values[i].data || again[0].values[i].name != key.values[i].name) std::abort();
        }
    }
    return 0;
}
