// The built-in song of the content folder, whatever it is: the replayer
// accepts it as a four-channel module, it fills the demo's timeline within
// a second, and it ends.
#include <gtest/gtest.h>

#include <cmath>

#include "app/demo_length.h"
#include "music/renderer.h"
#include "music/song.h"

namespace {

TEST(SongContent, LoadsAsAFourChannelModule) {
    const MusicResult<std::span<const std::uint8_t>> bytes = builtinModule();
    ASSERT_TRUE(bytes.ok()) << bytes.error().message;
    const MusicResult<Module> module = loadModule(bytes.value());
    ASSERT_TRUE(module.ok());
    EXPECT_EQ(module.value().channelCount, 4);
}

// The song ends (the sequencer reports its end) within a second of the end of
// the timeline, at the rates a device may give.
TEST(SongContent, FillsTheTimelineAndEnds) {
    for (const std::int32_t rate : {48000, 44100, 22050}) {
        const MusicResult<std::int64_t> frames = songFrames(builtinModuleBytes(), rate);
        ASSERT_TRUE(frames.ok()) << frames.error().message;
        const double seconds = static_cast<double>(frames.value()) / rate;
        EXPECT_LE(std::abs(seconds - DemoEndTime), 1.0) << rate << " Hz: " << seconds << " s";
    }
}

}  // namespace
