/*
 * Fills the shared table once, on the first call; threads that arrive during the build wait in
 * call_once until it is complete.
 */
#include "frame/mix_table.h"

#include <mutex>

namespace vela {

const MixTable& mixTable() {
    static MixTable table;
    static std::once_flag built;
    std::call_once(built, [] {
        for (int32_t a = 0; a < 256; ++a) {
            for (int32_t k = 0; k < 2 * kMixTableMiddle; ++k) {
                table[static_cast<size_t>(a)][static_cast<size_t>(k)] =
                    static_cast<int16_t>(a * (k - kMixTableMiddle) / 255);
            }
        }
    });
    return table;
}

}  // namespace vela
