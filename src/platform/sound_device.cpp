/*
 * Stateless helpers that name result codes, judge whether a wave format can be played and turn
 * logarithmic volume and pan into linear factors. The mixer refuses a buffer whose format fails
 * the check, and multiplies the volume and pan factors into one gain per channel.
 */
#include "platform/sound_device.h"

#include <cmath>

namespace vela::platform {

std::string_view soundResultName(SoundResult result) {
    using namespace sound_result;
    switch (result) {
        case kAllocated: return "DSERR_ALLOCATED";
        case kControlUnavailable: return "DSERR_CONTROLUNAVAIL";
        case kInvalidParameter: return "DSERR_INVALIDPARAM";
        case kInvalidCall: return "DSERR_INVALIDCALL";
        case kGeneric: return "DSERR_GENERIC";
        case kPriorityLevelNeeded: return "DSERR_PRIOLEVELNEEDED";
        case kOutOfMemory: return "DSERR_OUTOFMEMORY";
        case kBadFormat: return "DSERR_BADFORMAT";
        case kUnsupported: return "DSERR_UNSUPPORTED";
        case kNoDriver: return "DSERR_NODRIVER";
        case kAlreadyInitialized: return "DSERR_ALREADYINITIALIZED";
        case kNoAggregation: return "DSERR_NOAGGREGATION";
        case kBufferLost: return "DSERR_BUFFERLOST";
        case kOtherApplicationHasPriority: return "DSERR_OTHERAPPHASPRIO";
        case kUninitialized: return "DSERR_UNINITIALIZED";
        default: return "UNKNOWN";
    }
}

bool playableFormat(const SoundFormat& format) {
    constexpr uint32_t kRateMin = 100;
    constexpr uint32_t kRateMax = 200000;
    // A format that passes has a nonzero blockAlign, so callers may divide by it; 16-bit stereo
    // needs 2 * 16 / 8 = 4. averageBytesPerSecond is not examined.
    return format.formatTag == 1 && (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
           format.blockAlign == format.channels * format.bitsPerSample / 8 &&
           format.samplesPerSecond >= kRateMin && format.samplesPerSecond <= kRateMax;
}

double volumeGain(int32_t volume) {
    // The formula alone would still give 0.00001 at -10000, so silence needs its own case; -2000
    // gives 0.1.
    if (volume <= kVolumeMin) return 0.0;
    return std::pow(10.0, static_cast<double>(volume) / 2000.0);
}

PanGains panGains(int32_t pan) {
    PanGains gains;
    // A pan of -2000 leaves left at 1.0 and lowers right to 0.1.
    if (pan < 0) gains.right = volumeGain(pan);
    if (pan > 0) gains.left = volumeGain(-pan);
    return gains;
}

}  // namespace vela::platform
