/*
 * Plays a range of CD tracks into the sound mixer, from a disc image, a drive or ripped sound
 * files. The open methods wrap their input in a TrackSource, play starts its first track, and
 * render pulls stereo frames from it, moving from track to track until the range ends. lock_
 * guards the source and the playing state between render and the control methods. The end of a
 * range is left in endToTell_ for takeEnd to collect; stop and close leave no such notice.
 */
#include "platform/disc_audio_player.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sndfile.h>

#include "platform/disc_image.h"
#include "platform/sound_device.h"

namespace vela::platform {

namespace {

constexpr int32_t kSectorBytes = 2352;         // an audio sector: 588 frames of 16-bit stereo
constexpr int32_t kSectorFrames = kSectorBytes / 4;
constexpr int32_t kSectorsARead = 75;          // a second of audio each time the drive is read

// Audio tracks of a disc read through the CD library.
class DiscTrackSource final : public TrackSource {
public:
    explicit DiscTrackSource(std::unique_ptr<DiscImage> disc) : disc_(std::move(disc)) {}

    int32_t trackCount() override {
        track_t first = cdio_get_first_track_num(disc_->cdio());
        track_t count = cdio_get_num_tracks(disc_->cdio());
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK) return 0;
        // This is the number of the last track, not how many there are, because tracks are asked
        // for by number: 4 tracks starting at 3 give 6.
        return first + count - 1;
    }

    bool startTrack(int32_t track) override {
        if (track < 1 || track > trackCount()) return false;
        auto number = static_cast<track_t>(track);
        if (cdio_get_track_format(disc_->cdio(), number) != TRACK_FORMAT_AUDIO) return false;
        next_ = cdio_get_track_lsn(disc_->cdio(), number);
        last_ = cdio_get_track_last_lsn(disc_->cdio(), number);
        // Drops what is left of the previous track, so it cannot be heard at the start of this
        // one.
        buffered_.clear();
        used_ = 0;
        return next_ != CDIO_INVALID_LSN && last_ != CDIO_INVALID_LSN && next_ <= last_;
    }

    int32_t read(int16_t* output, int32_t frames) override {
        // used_ counts frames and buffered_ holds two samples a frame, hence the halving. A result
        // shorter than asked only means the buffer ran out; 0 alone means the end of the track.
        if (used_ == buffered_.size() / 2 && !fill()) return 0;
        auto run = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(frames), buffered_.size() / 2 - used_));
        std::copy_n(buffered_.begin() + static_cast<std::ptrdiff_t>(2 * used_), 2 * run, output);
        used_ += static_cast<size_t>(run);
        return run;
    }

private:
    // The next sectors of the track; false at its end or where the disc cannot be read.
    bool fill() {
        if (next_ > last_) return false;
        // last_ itself is part of the track, hence the + 1: from sector 80 to 100 there are 21
        // left to read.
        auto sectors = static_cast<int32_t>(std::min<lsn_t>(kSectorsARead, last_ - next_ + 1));
        std::vector<uint8_t> bytes(static_cast<size_t>(sectors) * kSectorBytes);
        if (cdio_read_audio_sectors(disc_->cdio(), bytes.data(), next_, static_cast<uint32_t>(sectors)) != DRIVER_OP_SUCCESS) {
            // Moves past the end, so a read error finishes the track and later calls do not try
            // the disc again.
            next_ = last_ + 1;
            return false;
        }
        next_ += sectors;
        // A sector is 588 frames of two 16-bit samples, which is 2352 bytes, so the copy below
        // fills the buffer exactly.
        buffered_.resize(static_cast<size_t>(sectors) * kSectorFrames * 2);
        // Little-endian hosts take the disc's samples as they are.
        std::memcpy(buffered_.data(), bytes.data(), bytes.size());
        used_ = 0;
        return true;
    }

    std::unique_ptr<DiscImage> disc_;
    // Starting with next_ above last_ makes a read before any startTrack return 0.
    lsn_t next_ = 0;
    lsn_t last_ = -1;
    std::vector<int16_t> buffered_;
    size_t used_ = 0;  // frames of buffered_ handed out
};

// Tracks ripped to sound files, decoded as they play.
class RippedTrackSource final : public TrackSource {
public:
    explicit RippedTrackSource(std::vector<std::string> files) : files_(std::move(files)) {}
    ~RippedTrackSource() override { closeFile(); }

    int32_t trackCount() override { return static_cast<int32_t>(files_.size()); }

    bool startTrack(int32_t track) override {
        closeFile();
        // Track 1 is files_[0]. An empty path stands for a track without a file, which keeps the
        // numbers of the others in place.
        if (track < 1 || track > trackCount() || files_[static_cast<size_t>(track - 1)].empty()) return false;
        const std::string& path = files_[static_cast<size_t>(track - 1)];
        // libsndfile wants the info zeroed before a file is opened for reading.
        SF_INFO info{};
        file_ = sf_open(path.c_str(), SFM_READ, &info);
        if (!file_) return false;
        // Nothing here resamples, so a file at another rate would play at the wrong speed and
        // pitch.
        if (info.samplerate != kOutputRate || info.channels < 1 || info.channels > 2) {
            std::fprintf(stderr, "vela: the CD track %s is not 44 100 Hz mono or stereo; it is not played\n", path.c_str());
            closeFile();
            return false;
        }
        channels_ = info.channels;
        return true;
    }

    int32_t read(int16_t* output, int32_t frames) override {
        if (!file_) return 0;
        if (channels_ == 2) return static_cast<int32_t>(sf_readf_short(file_, output, frames));
        mono_.resize(static_cast<size_t>(frames));
        auto got = static_cast<int32_t>(sf_readf_short(file_, mono_.data(), frames));
        // Each mono sample goes to both left and right, as render expects two samples a frame.
        for (int32_t i = 0; i < got; ++i) output[2 * i] = output[2 * i + 1] = mono_[static_cast<size_t>(i)];
        return got;
    }

private:
    void closeFile() {
        if (file_) sf_close(file_);
        // Clearing the pointer lets closeFile run again without closing twice, and makes read
        // return 0.
        file_ = nullptr;
    }

    std::vector<std::string> files_;
    SNDFILE* file_ = nullptr;
    int32_t channels_ = 2;
    std::vector<int16_t> mono_;
};

}  // namespace

DiscAudioPlayer::DiscAudioPlayer(SoundMixer& mixer) : mixer_(mixer) { mixer_.addSource(*this, MixerLine::CompactDisc); }

DiscAudioPlayer::~DiscAudioPlayer() {
    // The player leaves the mixer before its source is released.
    mixer_.removeSource(*this);
    close();
}

bool DiscAudioPlayer::openSource(std::unique_ptr<TrackSource> source) {
    // The old source goes first, so if the new one is refused the player is left with none.
    // openImage and openDrive, though, return before this call when the disc does not open, and
    // the old source then stays.
    close();
    if (!source || source->trackCount() < 1) return false;
    std::lock_guard<std::mutex> guard(lock_);
    source_ = std::move(source);
    return true;
}

bool DiscAudioPlayer::openImage(const std::string& hostPath) {
    std::string error;
    std::unique_ptr<DiscImage> disc = DiscImage::openImage(hostPath, error);
    if (!disc) {
        std::fprintf(stderr, "vela: %s\n", error.c_str());
        return false;
    }
    return openSource(std::make_unique<DiscTrackSource>(std::move(disc)));
}

bool DiscAudioPlayer::openDrive() {
    std::unique_ptr<DiscImage> disc = DiscImage::openDrive();
    return disc && openSource(std::make_unique<DiscTrackSource>(std::move(disc)));
}

bool DiscAudioPlayer::openTracks(const std::vector<std::string>& files) {
    return openSource(std::make_unique<RippedTrackSource>(files));
}

int32_t DiscAudioPlayer::trackCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return source_ ? source_->trackCount() : 0;
}

bool DiscAudioPlayer::play(int32_t firstTrack, int32_t lastTrack) {
    std::lock_guard<std::mutex> guard(lock_);
    playing_ = false;
    // An end left over from an earlier range must not be taken for the end of this one.
    endToTell_ = false;
    if (!source_ || !source_->startTrack(firstTrack)) return false;
    track_ = firstTrack;
    // A last track past the end is cut back: 99 on a disc of 12 becomes 12. One below firstTrack
    // still plays the first track, as render compares only when a track ends.
    lastTrack_ = std::min(lastTrack, source_->trackCount());
    playing_ = true;
    return true;
}

void DiscAudioPlayer::stop() {
    std::lock_guard<std::mutex> guard(lock_);
    playing_ = false;
    endToTell_ = false;
}

void DiscAudioPlayer::close() {
    std::lock_guard<std::mutex> guard(lock_);
    playing_ = false;
    endToTell_ = false;
    source_.reset();
}

// Reads and clears in one step, so each end is reported once, and without waiting for lock_.
bool DiscAudioPlayer::takeEnd() { return endToTell_.exchange(false); }

void DiscAudioPlayer::render(int16_t* output, int32_t frames) {
    std::lock_guard<std::mutex> guard(lock_);
    int32_t done = 0;
    // playing_ is true only while source_ is set, as both change under lock_, so the source needs
    // no null check here.
    while (playing_ && done < frames) {
        int32_t got = source_->read(output + 2 * done, frames - done);
        done += got;
        // A short read just goes round again. If a track ends 100 frames into a block of 512, the
        // next one carries on at sample 200 without a gap.
        if (got > 0) continue;
        // The track ended: on to the next one of the range, which a data track or a track
        // without a file ends.
        if (track_ >= lastTrack_ || !source_->startTrack(++track_)) {
            playing_ = false;
            endToTell_ = true;
        }
    }
    // Whatever was not filled becomes silence, including the whole block when nothing is playing.
    std::fill(output + 2 * done, output + 2 * static_cast<size_t>(frames), int16_t{0});
}

}  // namespace vela::platform
