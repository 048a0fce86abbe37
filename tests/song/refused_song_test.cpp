// A build whose embedded song.mod is an XM file: what the demo's start-up,
// `invite-tool song` and `invite-tool export-mod` call refuses it with the
// loader's own message after the file's name.
#include <gtest/gtest.h>

#include "music/module.h"
#include "music/song.h"

namespace {

std::string expectedMessage() {
    const MusicResult<Module> module = loadModule(builtinModuleBytes());
    EXPECT_FALSE(module.ok());
    return module.ok() ? "" : "song.mod: " + module.error().message;
}

TEST(RefusedSong, TheModuleIsRefusedWithTheLoadersMessage) {
    const auto module = builtinModule();
    ASSERT_FALSE(module.ok());
    EXPECT_EQ(module.error().message, expectedMessage());
}

TEST(RefusedSong, NothingIsRendered) {
    for (const std::int32_t rate : {48000, 44100}) {
        const auto song = renderSong(rate);
        ASSERT_FALSE(song.ok()) << rate;
        EXPECT_EQ(song.error().message, expectedMessage());
    }
}

}  // namespace
