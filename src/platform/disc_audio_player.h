// CD audio into the mixer: the tracks of a disc read through the CD library (a drive or an
// image) or ripped tracks decoded from their files, read on the mixing thread as it needs
// them, a second ahead.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cd_audio.h"
#include "platform/sound_mixer.h"

namespace vela::platform {

// Where the frames of a disc's tracks come from.
class TrackSource {
public:
    virtual ~TrackSource() = default;
    virtual int32_t trackCount() = 0;
    // Goes to the start of `track`; false when it is no audio track this source can play.
    virtual bool startTrack(int32_t track) = 0;
    // Up to `frames` frames of the track (16-bit stereo); 0 at its end.
    virtual int32_t read(int16_t* output, int32_t frames) = 0;
};

class DiscAudioPlayer final : public CdAudio, public MixerSource {
public:
    explicit DiscAudioPlayer(SoundMixer& mixer);
    ~DiscAudioPlayer() override;
    DiscAudioPlayer(const DiscAudioPlayer&) = delete;
    DiscAudioPlayer& operator=(const DiscAudioPlayer&) = delete;

    bool openImage(const std::string& hostPath) override;
    bool openDrive() override;
    bool openTracks(const std::vector<std::string>& files) override;
    int32_t trackCount() override;
    bool play(int32_t firstTrack, int32_t lastTrack) override;
    void stop() override;
    void close() override;
    bool takeEnd() override;

    void render(int16_t* output, int32_t frames) override;

private:
    bool openSource(std::unique_ptr<TrackSource> source);

    SoundMixer& mixer_;
    std::mutex lock_;
    std::unique_ptr<TrackSource> source_;
    bool playing_ = false;
    int32_t track_ = 0;
    int32_t lastTrack_ = 0;
    std::atomic<bool> endToTell_{false};
};

}  // namespace vela::platform
