// A disc image as the game disc: disc detection finds the disc folder on its ISO 9660 data
// track (a plain .iso, or the data track of a BIN/CUE image), whose files the game then reads,
// and the audio tracks of the same image play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "cd_fixtures.h"
#include "midi_fixtures.h"
#include "shell/disc_detection.h"
#include "sound_harness.h"

namespace vela::testing {
namespace {

class DiscImage : public SoundTest {
protected:
    // An ISO 9660 image made by the system's image maker, of a folder with the game's disc
    // folder "VELA": the probe file, a MIDI file and a file in a folder below.
    std::string makeIso() {
        std::filesystem::path tree = h.gameFolder / "iso-tree";
        std::filesystem::create_directories(tree / "VELA" / "MOVIE");
        std::ofstream(tree / "VELA" / "BGM256.ATM", std::ios::binary) << "probe";
        std::ofstream(tree / "VELA" / "THEME.MID", std::ios::binary) << shortSong();
        std::ofstream(tree / "VELA" / "MOVIE" / "OPEN.TXT", std::ios::binary) << std::string(5000, 'x');
        std::filesystem::path iso = h.gameFolder / "game.iso";
        std::string command = "xorriso -as mkisofs -quiet -o '" + iso.string() + "' '" + tree.string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream file(iso, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    std::string readDiscFile(const std::string& relative) {
        std::ifstream file(std::filesystem::path(h.engine.shell.discFolder) / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

TEST_F(DiscImage, TheDataTrackOfAnIsoOrABinCueImageIsTheDisc) {
    std::string iso = makeIso();
    ASSERT_FALSE(iso.empty());
    TestDisc disc = makeTestDisc(h.gameFolder, "Mixed", "MIXED.BIN", {2}, iso);
    for (const std::string& image : {(h.gameFolder / "game.iso").string(), disc.cueSheet.string()}) {
        SCOPED_TRACE(image);
        h.engine.shell.discImage = image;
        for (int run = 0; run < 2; ++run) {  // the second time from the copy made the first
            EXPECT_EQ(topInt(script("cmd findcd")), 1);
            ASSERT_FALSE(h.engine.shell.discFolder.empty());
            EXPECT_EQ(readDiscFile("bgm256.atm"), "probe");
            EXPECT_EQ(readDiscFile("movie/open.txt"), std::string(5000, 'x'));
        }
        // A MIDI file on the disc plays.
        script("str \"theme\"\nint 0\ncmd midiplay");
        EXPECT_NE(h.engine.sound.music.midiDevice, 0);
        script("cmd midistop");
    }
    // The audio track of the mixed image plays as stored.
    size_t start = mixedFrames();
    script("int 2\nint 0\ncmd cdplay");
    advance(100);
    EXPECT_EQ(std::vector<int16_t>(mix().begin() + static_cast<std::ptrdiff_t>(2 * start),
                                   mix().begin() + static_cast<std::ptrdiff_t>(2 * start + disc.audio[0].size())),
              disc.audio[0]);
}

TEST_F(DiscImage, AnImageWithoutTheGamesDiscFolderIsNoDisc) {
    makeIso();
    h.engine.shell.discImage = (h.gameFolder / "game.iso").string();
    h.engine.shell.discProbeName = "other.atm";
    EXPECT_EQ(topInt(script("cmd findcd")), 0);
    EXPECT_TRUE(h.engine.shell.discFolder.empty());
    // Nor is an image of audio alone, or a file that is no image.
    h.engine.shell.discProbeName = "bgm256.atm";
    h.engine.shell.discImage = makeTestDisc(h.gameFolder, "audio", "audio.bin", {1}).cueSheet.string();
    EXPECT_EQ(topInt(script("cmd findcd")), 0);
    addFile("junk.iso", std::string(70000, 'j'));
    h.engine.shell.discImage = (h.gameFolder / "junk.iso").string();
    EXPECT_EQ(topInt(script("cmd findcd")), 0);
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(DiscImage, AFolderStandsForTheDisc) {
    std::filesystem::create_directories(h.gameFolder / "disc" / "vela" / "cd");
    addFile("disc/vela/bgm256.atm", "probe");
    h.engine.shell.discImage = (h.gameFolder / "disc").string();
    EXPECT_EQ(topInt(script("cmd findcd")), 1);
    EXPECT_EQ(readDiscFile("bgm256.atm"), "probe");
}

}  // namespace
}  // namespace vela::testing
