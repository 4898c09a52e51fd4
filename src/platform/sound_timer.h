// The stream timer of devices that play in real time: a plain sleep that an interrupt cuts
// short.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/sound_device.h"

namespace vela::platform {

class RealTimeStreamTimer final : public StreamTimer {
public:
    void sleepMs(int32_t milliseconds) override;
    void interrupt() override;
    void finish() override {}

private:
    std::mutex lock_;
    std::condition_variable woken_;
    bool interrupted_ = false;
};

}  // namespace vela::platform
