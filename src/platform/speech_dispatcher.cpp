// Speech through the system's speech service, in Japanese where a voice for it is installed.
#include <libspeechd.h>

#include <cstdlib>
#include <string>

#include "platform/text_outputs.h"

namespace vela::platform {

namespace {

class DispatcherSpeech final : public Speech {
public:
    explicit DispatcherSpeech(SPDConnection* connection) : connection_(connection) {
        spd_set_language(connection_, "ja");
    }
    ~DispatcherSpeech() override { spd_close(connection_); }
    DispatcherSpeech(const DispatcherSpeech&) = delete;
    DispatcherSpeech& operator=(const DispatcherSpeech&) = delete;

    void say(std::string_view utf8) override {
        std::string text(utf8);
        spd_cancel(connection_);  // a new line interrupts the old one
        spd_say(connection_, SPD_TEXT, text.c_str());
    }

private:
    SPDConnection* connection_;
};

}  // namespace

std::unique_ptr<Speech> openSpeech(std::string& error) {
    char* reason = nullptr;
    SPDConnection* connection =
        spd_open2("vela", "text", nullptr, SPD_MODE_THREADED, nullptr, 1, &reason);
    if (!connection) {
        error = reason ? reason : "speech-dispatcher cannot be reached";
        std::free(reason);
        return nullptr;
    }
    return std::make_unique<DispatcherSpeech>(connection);
}

}  // namespace vela::platform
