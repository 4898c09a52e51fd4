// Music: a dense General MIDI file (sixteen channels, four notes each at once) rendered at
// 44 100 Hz through the sequencer into the mixer, beside the synthesiser library rendering it
// alone; and a CD track read from a BIN/CUE image into the mixer, beside plain reads of the
// same bytes from the file. Each as the share of one core that one second of music costs
// (ours_core_percent, peer_core_percent) and ratio = the peer's time over ours.
#include <benchmark/benchmark.h>

#include <fluidsynth.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "in_turns.h"
#include "platform/disc_audio_player.h"
#include "platform/fluid_midi_sequencer.h"
#include "platform/sound_mixer.h"
#include "sound/cd_fixtures.h"
#include "sound/midi_fixtures.h"

namespace {

// Each benchmark attaches a music source to its own SoundMixer and gives runInTurns three
// callables: one that starts the music, one that renders through the mixer, and one that does the
// peer's work. Nothing plays in real time: mixFor pulls buffers as fast as the mixer fills them,
// so the time taken is pure processing cost. setCorePercent then turns the millisecond counters
// into shares of a core, so it has to follow runInTurns.
constexpr int32_t kRate = 44100;
constexpr int32_t kMixFrames = 1024;

// Divides milliseconds of work by milliseconds of music: 50 ms spent on 10 s gives 50 / 10000 *
// 100 = 0.5 percent.
void setCorePercent(benchmark::State& state, double seconds) {
    double ours = state.counters["ours_ms"], peer = state.counters["peer_ms"];
    state.counters["ours_core_percent"] = ours / (seconds * 1000) * 100;
    state.counters["peer_core_percent"] = peer / (seconds * 1000) * 100;
}

// Rounds up to whole buffers: 10 s is 441000 frames, so 431 calls mix 441344. The output must hold
// two samples for each of the kMixFrames frames.
void mixFor(vela::platform::SoundMixer& mixer, int32_t seconds, std::vector<int16_t>& output) {
    for (int32_t done = 0; done < seconds * kRate; done += kMixFrames) {
        mixer.mix(output.data(), kMixFrames);
        benchmark::DoNotOptimize(output.data());
    }
}

void BM_MidiDenseGeneralMidi(benchmark::State& state) {
    constexpr int32_t kSeconds = 10;
    // Static, so the song is built once however often the benchmark function is entered.
    static const std::string song = vela::testing::denseSong(kSeconds);
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(song.data()), song.size());
    vela::platform::SoundMixer mixer;
    vela::platform::FluidMidiSequencer sequencer(mixer);
    std::vector<int16_t> output(2 * kMixFrames);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, vela::testing::systemSoundFont(), 1);
    fluid_player_t* player = nullptr;
    std::vector<float> left(kMixFrames), right(kMixFrames);
    vela::bench::runInTurns(
        state,
        [&] {
            sequencer.open(bytes);
            sequencer.play(0);
            // A FluidSynth player is bound to its synth and keeps its place in the song, so a new
            // one starts again from the beginning.
            if (player) delete_fluid_player(player);
            fluid_synth_system_reset(synth);
            player = new_fluid_player(synth);
            fluid_player_add_mem(player, song.data(), song.size());
            fluid_player_play(player);
        },
        [&] { mixFor(mixer, kSeconds, output); },
        [&] {
            for (int32_t done = 0; done < kSeconds * kRate; done += kMixFrames) {
                // Rendering also advances the player, whose clock by default is the count of
                // samples the synth has produced.
                fluid_synth_write_float(synth, kMixFrames, left.data(), 0, 1, right.data(), 0, 1);
                benchmark::DoNotOptimize(left.data());
            }
        });
    setCorePercent(state, kSeconds);
    // The player refers to the synth and the synth to the settings, hence this order of deletion.
    if (player) delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}
BENCHMARK(BM_MidiDenseGeneralMidi)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CdAudioFromImage(benchmark::State& state) {
    constexpr int32_t kSeconds = 60;
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("vela-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    // A CD holds 75 sectors per second, so 60 s makes 4500 sectors.
    vela::testing::TestDisc disc = vela::testing::makeTestDisc(folder, "bench", "bench.bin", {kSeconds * 75});
    vela::platform::SoundMixer mixer;
    vela::platform::DiscAudioPlayer player(mixer);
    player.openImage(disc.cueSheet.string());
    std::vector<int16_t> output(2 * kMixFrames);
    // One second of raw sectors: 75 * 2352 = 176400 bytes, or 44100 stereo frames of 16-bit
    // samples.
    std::vector<char> chunk(75 * 2352);
    std::vector<int16_t> samples(chunk.size() / sizeof(int16_t));
    vela::bench::runInTurns(
        state, [&] { player.play(2, 2); }, [&] { mixFor(mixer, kSeconds, output); },
        [&] {
            // Reopened on each run, so the cost of opening counts towards the peer's time.
            std::ifstream bin(folder / "bench.bin", std::ios::binary);
            bin.seekg(16 * 2352);  // past the data track
            for (int32_t second = 0; second < kSeconds; ++second) {
                bin.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                std::memcpy(samples.data(), chunk.data(), chunk.size());
                benchmark::DoNotOptimize(samples.data());
            }
        });
    setCorePercent(state, kSeconds);
    // Closed before the folder is removed, as some systems refuse to delete an open file.
    player.close();
    fs::remove_all(folder);
}
BENCHMARK(BM_CdAudioFromImage)->Unit(benchmark::kMillisecond);

}  // namespace
