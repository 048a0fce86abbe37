// The build's check of a song, on real files and on modules of the test
// builder: a module the loader refuses, and a song that does not fill the
// demo's timeline, each give one line that names the file.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <iterator>
#include <string>
#include <vector>

#include "music/module.h"
#include "tests/music/module_builder.h"
#include "tools/songcheck/song_check.h"

namespace {

std::vector<std::uint8_t> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One pattern of 64 rows at `speed` ticks per row and `tempo`.
std::vector<std::uint8_t> songOf(int speed, int tempo) {
    ModuleBuilder builder;
    builder.constantSample(1, 64, 20).cell(0, 0, 0, 428, 1, 0xF, speed).effect(0, 0, 1, 0xF, tempo);
    return builder.build();
}

TEST(SongCheck, TheContentsSongsFillTheTimeline) {
    for (const char* path : {CONTENT_SONG, NEXT_EDITION_SONG}) {
        const auto problem = songProblem(path, readFile(path));
        EXPECT_FALSE(problem) << *problem;
    }
}

TEST(SongCheck, AModuleTheLoaderRefusesGivesTheLoadersMessage) {
    const auto bytes = readFile(XM_SONG);
    const MusicResult<Module> module = loadModule(bytes);
    ASSERT_FALSE(module.ok());
    EXPECT_EQ(songProblem("content/song.mod", bytes), "content/song.mod: " + module.error().message);
}

// Tempo 32 is 3750 frames a tick at 48000 Hz, so one pattern lasts 5 s for
// each tick of a row; the render keeps the whole 2048-frame blocks before the
// end.
TEST(SongCheck, ASongMoreThanASecondOffTheTimelineIsRefused) {
    const struct {
        int speed;
        std::optional<std::string> problem;
    } cases[] = {
        {14, "s.mod: the song plays 69.97 s, the demo's timeline 114 s; they may differ by at most 1 s"},
        {22, "s.mod: the song plays 109.99 s, the demo's timeline 114 s; they may differ by at most 1 s"},
        {23, std::nullopt},  // 114.99 s
        {24, "s.mod: the song plays 119.98 s, the demo's timeline 114 s; they may differ by at most 1 s"},
    };
    for (const auto& c : cases) EXPECT_EQ(songProblem("s.mod", songOf(c.speed, 0x20)), c.problem) << c.speed;
}

}  // namespace
