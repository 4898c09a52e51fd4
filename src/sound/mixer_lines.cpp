/*
 * Stores mute and volume apart for each mixer line, so muting keeps the last volume, and sends
 * both to the platform even when the call only asks.
 */
#include "sound/mixer_lines.h"

#include <algorithm>

namespace vela {

int32_t mixerLine(Engine& engine, int32_t line, int32_t value) {
    if (line < 0 || line >= platform::kMixerLineCount) return kMixerNoLine;
    MixerLineLevel& level = engine.sound.mixerLines[static_cast<size_t>(line)];
    if (value == kMixerMuted) {
        level.muted = true;
    } else if (value >= 0) {
        level.muted = false;
        level.volume = std::min(value, platform::kLineVolumeMax);
    }
    engine.platform.sound().setLineLevel(static_cast<platform::MixerLine>(line), level.volume, level.muted);
    return level.muted ? kMixerMuted : level.volume;
}

}  // namespace vela
