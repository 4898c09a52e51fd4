#include "platform/ffmpeg_movie_decoder.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace vela::platform {

namespace {

constexpr int32_t kSoundRate = 44100;
constexpr int32_t kSoundChannels = 2;
constexpr int32_t kIoBufferBytes = 32768;
constexpr int32_t kMicrosecondsPerSecond = 1'000'000;
// Packets read at opening while looking for the first picture: a file that gives none in
// these is not a movie that can be shown.
constexpr int32_t kFirstPicturePackets = 4096;
constexpr double kDefaultFrameRate = 25.0;
constexpr AVRational kMicroseconds{1, kMicrosecondsPerSecond};
// The demuxers a movie may be read by, by FFmpeg's names.
constexpr const char* kMovieContainers =
    "mpeg,mpegts,mpegvideo,m4v,h264,hevc,avi,asf,mov,matroska,ogg,flv,rm,bink,smk,ivf,nut,dv,mjpeg";

// Where the demuxer reads: a file or a block of memory, with FFmpeg's read and seek calls.
class MovieBytes {
public:
    virtual ~MovieBytes() = default;
    virtual int read(uint8_t* buffer, int size) = 0;  // bytes read, 0 at the end
    virtual int64_t seek(int64_t offset, int whence) = 0;
    virtual int64_t size() = 0;
};

class FileBytes final : public MovieBytes {
public:
    explicit FileBytes(std::FILE* file) : file_(file) {}
    ~FileBytes() override { std::fclose(file_); }
    int read(uint8_t* buffer, int size) override {
        return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(size), file_));
    }
    int64_t seek(int64_t offset, int whence) override {
        if (fseeko(file_, offset, whence) != 0) return -1;
        return ftello(file_);
    }
    int64_t size() override {
        off_t here = ftello(file_);
        if (fseeko(file_, 0, SEEK_END) != 0) return -1;
        off_t end = ftello(file_);
        fseeko(file_, here, SEEK_SET);
        return end;
    }

private:
    std::FILE* file_;
};

class MemoryBytes final : public MovieBytes {
public:
    explicit MemoryBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    int read(uint8_t* buffer, int size) override {
        size_t count = std::min(static_cast<size_t>(size), bytes_.size() - position_);
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return static_cast<int>(count);
    }
    int64_t seek(int64_t offset, int whence) override {
        int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(position_) : whence == SEEK_END ? size() : 0;
        int64_t target = base + offset;
        if (target < 0 || target > size()) return -1;
        position_ = static_cast<size_t>(target);
        return target;
    }
    int64_t size() override { return static_cast<int64_t>(bytes_.size()); }

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

int readBytes(void* opaque, uint8_t* buffer, int size) {
    int count = static_cast<MovieBytes*>(opaque)->read(buffer, size);
    return count > 0 ? count : AVERROR_EOF;
}

int64_t seekBytes(void* opaque, int64_t offset, int whence) {
    auto* bytes = static_cast<MovieBytes*>(opaque);
    if (whence & AVSEEK_SIZE) return bytes->size();
    return bytes->seek(offset, whence & ~AVSEEK_FORCE);
}

// A container that names other files or addresses gets none of them.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

std::string ffmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

enum class SeekStage { NearTheFrame, FirstStamp, FirstByte };

class FfmpegMovieStream final : public MovieStream {
public:
    FfmpegMovieStream(std::unique_ptr<MovieBytes> bytes, const FfmpegMovieOptions& options)
        : bytes_(std::move(bytes)), options_(options) {}

    ~FfmpegMovieStream() override {
        {
            std::lock_guard<std::mutex> guard(lock_);
            quit_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
        sws_freeContext(scaler_);
        swr_free(&resampler_);
        av_frame_free(&decoded_);
        av_packet_free(&packet_);
        avcodec_free_context(&video_);
        avcodec_free_context(&soundCodec_);
        avformat_close_input(&format_);
        if (io_) av_freep(&io_->buffer);
        avio_context_free(&io_);
    }

    // Everything up to the first picture, on the caller's thread: a file that cannot give
    // one is refused here, with the reason.
    bool open(std::string& error) {
        auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
        if (!ioBuffer) return fail(error, "out of memory");
        io_ = avio_alloc_context(ioBuffer, kIoBufferBytes, 0, bytes_.get(), readBytes, nullptr, seekBytes);
        if (!io_) {
            av_free(ioBuffer);
            return fail(error, "out of memory");
        }
        format_ = avformat_alloc_context();
        if (!format_) return fail(error, "out of memory");
        format_->pb = io_;
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        format_->io_open = refuseNestedOpen;
        // Only containers of movies are probed for: those that name other files to read
        // (play lists, concatenation lists, picture sequences) are not among them.
        format_->format_whitelist = av_strdup(kMovieContainers);
        if (!format_->format_whitelist) return fail(error, "out of memory");
        if (int result = avformat_open_input(&format_, nullptr, nullptr, nullptr); result < 0) {
            return fail(error, "not a movie file (" + ffmpegError(result) + ")");
        }
        if (int result = avformat_find_stream_info(format_, nullptr); result < 0) {
            return fail(error, "unreadable streams (" + ffmpegError(result) + ")");
        }
        videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoIndex_ < 0) return fail(error, "no video stream");
        if (!openVideo(error)) return false;
        soundIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, nullptr, 0);
        if (soundIndex_ >= 0 && !openSound()) {  // a movie whose sound cannot be decoded plays silent
            soundIndex_ = -1;
            avcodec_free_context(&soundCodec_);
            swr_free(&resampler_);
        }
        info_.hasSound = soundIndex_ >= 0;
        packet_ = av_packet_alloc();
        decoded_ = av_frame_alloc();
        if (!packet_ || !decoded_) return fail(error, "out of memory");
        for (int32_t packets = 0; packets < kFirstPicturePackets && frames_.empty(); ++packets) {
            if (!decodeStep(generation_)) break;
        }
        if (frames_.empty()) return fail(error, "no picture could be decoded");
        thread_ = std::thread([this] { run(); });
        return true;
    }

    const MovieInfo& info() const override { return info_; }

    void play(int64_t first, int64_t end, bool withSound) override {
        {
            std::lock_guard<std::mutex> guard(lock_);
            bool fromOpening = atOpening_ && first == 0;
            atOpening_ = false;
            first_ = std::max<int64_t>(first, 0);
            end_ = end;
            lastTaken_ = -1;
            lastQueued_ = -1;
            soundWanted_ = info_.hasSound && withSound;
            if (!soundWanted_) sound_.clear();
            if (!fromOpening) {
                ++generation_;
                frames_.clear();
                queuedBytes_ = 0;
                sound_.clear();
                soundAligned_ = false;
                soundQueuedTotal_ = 0;
                decodeEnded_ = false;
                restart_ = true;
            } else {
                dropOutsideRange();
            }
        }
        changed_.notify_all();
    }

    bool takeDueFrame(int64_t timeUs, MovieFrame& frame) override {
        std::unique_lock<std::mutex> guard(lock_);
        bool taken = false;
        for (;;) {
            // A due picture is passed over for a later one only when it is late by more than
            // a frame; one that is a little late is shown, and the next one the next time.
            while (!frames_.empty() && due(frames_.front().index, timeUs) && (!taken || due(frame.index + 1, timeUs))) {
                if (taken) ++figures_.framesDropped;
                frame = std::move(frames_.front());
                queuedBytes_ -= frameBytes(frame);
                frames_.pop_front();
                lastTaken_ = frame.index;
                taken = true;
                changed_.notify_all();
            }
            if (taken && !frames_.empty()) break;
            if (!options_.waitForDecoding || (!restart_ && (!frames_.empty() || decodeEnded_ || soundFull()))) break;
            changed_.wait(guard);
        }
        if (taken) ++figures_.framesShown;
        return taken;
    }

    bool finished(int64_t timeUs) override {
        std::unique_lock<std::mutex> guard(lock_);
        if (options_.waitForDecoding) {
            changed_.wait(guard, [this] { return decodeEnded_ || !frames_.empty() || soundFull(); });
        }
        if (!decodeEnded_ || !frames_.empty()) return false;
        if (soundWanted_ && !sound_.empty()) return false;
        int64_t last = std::max(lastQueued_, first_ - 1);
        return timeUs >= (last + 1 - first_) * info_.frameDurationUs;
    }

    int32_t readSound(int16_t* samples, int32_t frames) override {
        std::unique_lock<std::mutex> guard(lock_);
        size_t wanted = static_cast<size_t>(frames) * kSoundChannels;
        if (options_.waitForDecoding) {
            soundNeeded_ = wanted;
            changed_.notify_all();
            changed_.wait(guard, [&] { return !restart_ && (sound_.size() >= wanted || decodeEnded_ || quit_); });
            soundNeeded_ = 0;
        }
        size_t count = std::min(wanted, sound_.size()) / kSoundChannels * kSoundChannels;
        std::copy_n(sound_.begin(), count, samples);
        sound_.erase(sound_.begin(), sound_.begin() + static_cast<ptrdiff_t>(count));
        changed_.notify_all();
        return static_cast<int32_t>(count / kSoundChannels);
    }

    MovieQueueFigures figures() override {
        std::lock_guard<std::mutex> guard(lock_);
        return figures_;
    }

private:
    bool fail(std::string& error, std::string reason) {
        error = std::move(reason);
        return false;
    }

    bool openVideo(std::string& error) {
        AVStream* stream = format_->streams[videoIndex_];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) return fail(error, std::string("no decoder for the video (") + avcodec_get_name(stream->codecpar->codec_id) + ")");
        int64_t pixels = int64_t{stream->codecpar->width} * stream->codecpar->height;
        if (pixels > kMovieMaxPixels) return fail(error, "the picture is too large");
        video_ = avcodec_alloc_context3(codec);
        if (!video_ || avcodec_parameters_to_context(video_, stream->codecpar) < 0) return fail(error, "out of memory");
        video_->thread_count = options_.decoderThreads;
        video_->max_pixels = kMovieMaxPixels;
        if (int result = avcodec_open2(video_, codec, nullptr); result < 0) {
            return fail(error, "the video decoder refuses the stream (" + ffmpegError(result) + ")");
        }
        AVRational rate = av_guess_frame_rate(format_, stream, nullptr);
        double framesPerSecond = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : kDefaultFrameRate;
        if (framesPerSecond < 1.0 || framesPerSecond > 1000.0) framesPerSecond = kDefaultFrameRate;
        info_.frameDurationUs = static_cast<int64_t>(kMicrosecondsPerSecond / framesPerSecond + 0.5);
        info_.width = video_->width;
        info_.height = video_->height;
        startTime_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        if (stream->nb_frames > 0) {
            info_.frameCount = stream->nb_frames;
        } else {
            int64_t durationUs = stream->duration != AV_NOPTS_VALUE
                                     ? av_rescale_q(stream->duration, stream->time_base, kMicroseconds)
                                     : format_->duration != AV_NOPTS_VALUE ? format_->duration : 0;
            info_.frameCount = (durationUs + info_.frameDurationUs / 2) / info_.frameDurationUs;
        }
        end_ = INT64_MAX;
        return true;
    }

    bool openSound() {
        AVStream* stream = format_->streams[soundIndex_];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) return false;
        soundCodec_ = avcodec_alloc_context3(codec);
        if (!soundCodec_ || avcodec_parameters_to_context(soundCodec_, stream->codecpar) < 0) return false;
        if (avcodec_open2(soundCodec_, codec, nullptr) < 0) return false;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (soundCodec_->ch_layout.nb_channels <= 0 || soundCodec_->sample_rate <= 0) return false;
        return swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &soundCodec_->ch_layout,
                                   soundCodec_->sample_fmt, soundCodec_->sample_rate, 0, nullptr) == 0 &&
               swr_init(resampler_) == 0;
    }

    static int64_t frameBytes(const MovieFrame& frame) { return int64_t{frame.width} * frame.height * 4; }

    bool due(int64_t index, int64_t timeUs) const { return (index - first_) * info_.frameDurationUs <= timeUs; }

    // As many pictures as the byte budget holds, but never fewer than cover the time the
    // sound is read ahead, so that its reading does not push out pictures still to come.
    int32_t queueCapacity() const {
        int64_t one = std::max<int64_t>(int64_t{info_.width} * info_.height * 4, 1);
        int64_t least = kMovieQueueLeastUs / std::max<int64_t>(info_.frameDurationUs, 1) + 1;
        return static_cast<int32_t>(std::clamp<int64_t>(kMovieQueueBytes / one, least, kMovieQueueMaxFrames));
    }
    bool framesFull() const { return static_cast<int32_t>(frames_.size()) >= queueCapacity(); }
    // The reader waits for sound not decoded yet (as soon as it is, the pictures hold the
    // thread again, whether or not the reader has woken).
    bool soundStarved() const { return sound_.size() < soundNeeded_; }
    bool soundFull() const {
        return soundWanted_ && sound_.size() >= static_cast<size_t>(kMovieSoundAheadFrames) * kSoundChannels;
    }

    void dropOutsideRange() {
        while (!frames_.empty() && (frames_.front().index < first_ || frames_.front().index >= end_)) {
            queuedBytes_ -= frameBytes(frames_.front());
            frames_.pop_front();
        }
    }

    void run() {
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            // Sound that a repeatable run waits for is decoded even when the pictures fill
            // the queue: the oldest of them, late by then, make room.
            changed_.wait(guard, [this] {
                return quit_ || restart_ || (!decodeEnded_ && (!framesFull() || soundStarved()) && !soundFull());
            });
            if (quit_) return;
            if (restart_) {
                restart_ = false;
                int64_t first = first_;
                guard.unlock();
                seekBefore(first, SeekStage::NearTheFrame);
                guard.lock();
                continue;
            }
            uint64_t generation = generation_;
            int64_t first = first_;
            guard.unlock();
            bool more = decodeStep(generation);
            if (seekLate_) {
                seekLate_ = false;
                seekBefore(first, seekStage_ == SeekStage::NearTheFrame ? SeekStage::FirstStamp : SeekStage::FirstByte);
                more = true;
            }
            guard.lock();
            if (!more && generation == generation_ && !restart_) {
                decodeEnded_ = true;
                changed_.notify_all();
            }
        }
    }

    // Back to the key frame at or before frame `first`. Some containers find their time
    // stamps by a search that can land late: a seek whose first picture is past the frame
    // (see takePicture) is made again from further back, the last time from the file's
    // first byte.
    void seekBefore(int64_t first, SeekStage stage) {
        AVStream* stream = format_->streams[videoIndex_];
        int64_t target = startTime_;
        if (stage == SeekStage::NearTheFrame) {
            target += av_rescale_q(first * info_.frameDurationUs, kMicroseconds, stream->time_base);
        }
        bool sought = stage != SeekStage::FirstByte &&
                      avformat_seek_file(format_, videoIndex_, INT64_MIN, target, target, 0) >= 0;
        if (!sought) {
            stage = SeekStage::FirstByte;
            av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BYTE);
        }
        seekStage_ = stage;
        resetDecoders();
    }

    void resetDecoders() {
        avcodec_flush_buffers(video_);
        if (soundCodec_) avcodec_flush_buffers(soundCodec_);
        if (resampler_) swr_init(resampler_);
        endOfInput_ = false;
        pictureCount_ = 0;
        firstAfterSeek_ = true;
    }

    // Reads one packet and decodes it; false once the range or the file has ended.
    bool decodeStep(uint64_t generation) {
        if (endOfInput_) return false;
        int result = av_read_frame(format_, packet_);
        if (result < 0) {
            endOfInput_ = true;
            drain(video_, generation, true);
            if (soundCodec_) drain(soundCodec_, generation, false);
            return false;
        }
        bool more = true;
        if (packet_->stream_index == videoIndex_) {
            if (avcodec_send_packet(video_, packet_) >= 0) more = receivePictures(generation);
        } else if (packet_->stream_index == soundIndex_ && soundWantedNow()) {
            if (avcodec_send_packet(soundCodec_, packet_) >= 0) receiveSound(generation);
        }
        av_packet_unref(packet_);
        return more;
    }

    bool soundWantedNow() {
        std::lock_guard<std::mutex> guard(lock_);
        return soundWanted_ || atOpening_;
    }

    void drain(AVCodecContext* context, uint64_t generation, bool pictures) {
        avcodec_send_packet(context, nullptr);
        if (pictures) {
            receivePictures(generation);
        } else {
            receiveSound(generation);
        }
    }

    bool receivePictures(uint64_t generation) {
        while (avcodec_receive_frame(video_, decoded_) >= 0) {
            bool inRange = takePicture(generation);
            av_frame_unref(decoded_);
            if (!inRange) return false;
        }
        return true;
    }

    // The decoded picture into the queue when it lies in the range; false past its end.
    bool takePicture(uint64_t generation) {
        int64_t index = pictureCount_++;
        int64_t stamp = decoded_->best_effort_timestamp;
        if (stamp != AV_NOPTS_VALUE) {
            AVStream* stream = format_->streams[videoIndex_];
            int64_t us = av_rescale_q(stamp - startTime_, stream->time_base, kMicroseconds);
            index = (us + info_.frameDurationUs / 2) / info_.frameDurationUs;
        }
        int64_t first, end;
        {
            std::lock_guard<std::mutex> guard(lock_);
            first = first_;
            end = end_;
        }
        if (firstAfterSeek_) {
            firstAfterSeek_ = false;
            if (index > first && seekStage_ != SeekStage::FirstByte) {
                seekLate_ = true;
                return false;
            }
        }
        if (index >= end) return false;
        if (index < first || int64_t{decoded_->width} * decoded_->height > kMovieMaxPixels) return true;
        MovieFrame frame;
        if (!convert(frame)) return true;
        frame.index = index;
        std::unique_lock<std::mutex> guard(lock_);
        // A packet can give many pictures (a decoder's own threads hand theirs over at the
        // end): the thread waits for room, unless sound that is waited for needs it on.
        changed_.wait(guard, [&] { return !framesFull() || soundStarved() || quit_ || restart_ || generation != generation_; });
        if (generation != generation_ || quit_ || restart_) return true;
        if (index <= lastQueued_) return true;  // a repeated stamp: the first picture stays
        if (framesFull()) {
            queuedBytes_ -= frameBytes(frames_.front());
            frames_.pop_front();
            ++figures_.framesDropped;
        }
        queuedBytes_ += frameBytes(frame);
        figures_.peakBytes = std::max(figures_.peakBytes, queuedBytes_);
        lastQueued_ = index;
        frames_.push_back(std::move(frame));
        changed_.notify_all();
        return true;
    }

    bool convert(MovieFrame& frame) {
        int width = decoded_->width, height = decoded_->height;
        scaler_ = sws_getCachedContext(scaler_, width, height, static_cast<AVPixelFormat>(decoded_->format), width, height,
                                       AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!scaler_) return false;
        frame.width = width;
        frame.height = height;
        frame.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(frame.pixels.data()), nullptr, nullptr, nullptr};
        int pitches[4] = {width * 4, 0, 0, 0};
        if (sws_scale(scaler_, decoded_->data, decoded_->linesize, 0, height, planes, pitches) != height) return false;
        for (uint32_t& pixel : frame.pixels) pixel &= 0xFFFFFFu;
        return true;
    }

    void receiveSound(uint64_t generation) {
        while (avcodec_receive_frame(soundCodec_, decoded_) >= 0) {
            takeSound(generation);
            av_frame_unref(decoded_);
        }
    }

    void takeSound(uint64_t generation) {
        int capacity = swr_get_out_samples(resampler_, decoded_->nb_samples);
        if (capacity <= 0) return;
        std::vector<int16_t> out(static_cast<size_t>(capacity) * kSoundChannels);
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
        int count = swr_convert(resampler_, planes, capacity, const_cast<const uint8_t**>(decoded_->extended_data),
                                decoded_->nb_samples);
        if (count <= 0) return;
        out.resize(static_cast<size_t>(count) * kSoundChannels);
        std::lock_guard<std::mutex> guard(lock_);
        if (generation != generation_ || (!soundWanted_ && !atOpening_)) return;
        if (!soundAligned_) {
            // The range's sound starts with frame `first`: what the first sound packet holds
            // before that is left out, a gap before it filled with silence.
            soundAligned_ = true;
            int64_t stamp = decoded_->best_effort_timestamp;
            if (stamp != AV_NOPTS_VALUE) {
                AVStream* stream = format_->streams[soundIndex_];
                AVStream* video = format_->streams[videoIndex_];
                int64_t us = av_rescale_q(stamp, stream->time_base, kMicroseconds) -
                             av_rescale_q(startTime_, video->time_base, kMicroseconds) - first_ * info_.frameDurationUs;
                int64_t offset = us * kSoundRate / kMicrosecondsPerSecond;
                if (offset > 0) {
                    out.insert(out.begin(), static_cast<size_t>(std::min<int64_t>(offset, kSoundRate)) * kSoundChannels, 0);
                } else if (offset < 0) {
                    size_t skip = std::min(out.size(), static_cast<size_t>(-offset) * kSoundChannels);
                    out.erase(out.begin(), out.begin() + static_cast<ptrdiff_t>(skip));
                    if (out.empty()) soundAligned_ = false;
                }
            }
        }
        // Sound past the end of a range that stops early is left out.
        if (end_ != INT64_MAX) {
            int64_t limit = (end_ - first_) * info_.frameDurationUs * kSoundRate / kMicrosecondsPerSecond;
            int64_t room = std::max<int64_t>(limit - soundQueuedTotal_, 0) * kSoundChannels;
            if (static_cast<int64_t>(out.size()) > room) out.resize(static_cast<size_t>(room));
        }
        soundQueuedTotal_ += static_cast<int64_t>(out.size()) / kSoundChannels;
        sound_.insert(sound_.end(), out.begin(), out.end());
        changed_.notify_all();
    }

    std::unique_ptr<MovieBytes> bytes_;
    FfmpegMovieOptions options_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* soundCodec_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* decoded_ = nullptr;
    int videoIndex_ = -1;
    int soundIndex_ = -1;
    int64_t startTime_ = 0;    // the video stream's first time stamp
    int64_t pictureCount_ = 0;  // pictures decoded since the last seek, for frames without a stamp
    bool endOfInput_ = false;
    SeekStage seekStage_ = SeekStage::FirstByte;
    bool firstAfterSeek_ = true;  // no picture decoded since the last seek
    bool seekLate_ = false;       // the first picture after a seek was past the range's start
    MovieInfo info_;

    // Shared with the decoding thread, under lock_.
    std::mutex lock_;
    std::condition_variable changed_;
    std::thread thread_;
    std::deque<MovieFrame> frames_;
    std::deque<int16_t> sound_;
    int64_t queuedBytes_ = 0;
    int64_t first_ = 0;
    int64_t end_ = INT64_MAX;
    int64_t lastTaken_ = -1;
    int64_t lastQueued_ = -1;
    uint64_t generation_ = 0;  // counts the ranges: a picture of an earlier one is not queued
    bool atOpening_ = true;    // nothing played yet: the pictures decoded at opening are kept
    bool soundWanted_ = false;
    bool soundAligned_ = false;
    size_t soundNeeded_ = 0;  // the samples the sound's reader waits for; 0 while it does not wait
    int64_t soundQueuedTotal_ = 0;  // sound frames queued since the range began  // the sound's reader wants more than is decoded
    bool decodeEnded_ = false;
    bool restart_ = false;
    bool quit_ = false;
    MovieQueueFigures figures_;
};

std::unique_ptr<MovieStream> openStream(std::unique_ptr<MovieBytes> bytes, const FfmpegMovieOptions& options,
                                        std::string& error) {
    av_log_set_level(AV_LOG_QUIET);
    auto stream = std::make_unique<FfmpegMovieStream>(std::move(bytes), options);
    if (!stream->open(error)) return nullptr;
    return stream;
}

}  // namespace

std::unique_ptr<MovieStream> FfmpegMovieDecoder::open(const std::string& hostPath, std::string& error) {
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) {
        error = "cannot be opened";
        return nullptr;
    }
    return openStream(std::make_unique<FileBytes>(file), options_, error);
}

std::unique_ptr<MovieStream> openMovieBytes(std::span<const uint8_t> bytes, const FfmpegMovieOptions& options,
                                            std::string& error) {
    return openStream(std::make_unique<MemoryBytes>(bytes), options, error);
}

}  // namespace vela::platform
