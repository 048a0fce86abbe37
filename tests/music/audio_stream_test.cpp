// The audio callback: conversion, the n - 1 rule, the end and silence.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "music/audio_stream.h"

namespace {

// The output is pre-filled with 123.0f so that any slot the callback leaves untouched shows up.
// The length is passed in bytes, 4 per float: 4 samples are 16 bytes.
std::vector<float> callback(AudioStream& stream, int count) {
    std::vector<float> out(static_cast<std::size_t>(count), 123.0f);
    audioCallback(&stream, reinterpret_cast<std::uint8_t*>(out.data()), count * 4);
    return out;
}

// The ramp starts at 1, so index i holds i + 1 and a 0 in the output can only mean silence. For
// example, ramp(10) is 1 to 10.
SongBuffer ramp(int n) {
    SongBuffer song(static_cast<std::size_t>(n));
    std::iota(song.begin(), song.end(), std::int16_t{1});
    return song;
}

std::vector<float> floats(std::initializer_list<int> values) {
    std::vector<float> out;
    // This divides in double and then narrows to float, the same way the callback converts, so
    // exact equality holds.
    for (int v : values) out.push_back(static_cast<float>(v / 32767.0));
    return out;
}

}  // namespace

TEST(AudioStream, SilenceBeforeASongIsInstalled) {
    AudioStream stream;
    EXPECT_EQ(callback(stream, 4), std::vector<float>(4, 0.0f));
}

TEST(AudioStream, PlaysOnceAndNeverTheLastSample) {
    AudioStream stream;
    installSong(stream, ramp(10));
    EXPECT_EQ(callback(stream, 4), floats({1, 2, 3, 4}));
    EXPECT_EQ(stream.position, 4u);
    EXPECT_EQ(callback(stream, 4), floats({5, 6, 7, 8}));
    // Index 8 is the last one played (n - 2), then silence; the song ends.
    EXPECT_EQ(callback(stream, 4), floats({9, 0, 0, 0}));
    EXPECT_FALSE(stream.playing);
    EXPECT_EQ(stream.position, 0u);
    EXPECT_EQ(callback(stream, 4), floats({0, 0, 0, 0}));
}

TEST(AudioStream, EndingExactlyAtNMinusOneFillsTheWholeBuffer) {
    AudioStream stream;
    installSong(stream, ramp(9));
    callback(stream, 4);
    // ramp(9) has played all 8 of its playable samples by the end of this buffer, and `playing`
    // drops in that same callback.
    EXPECT_EQ(callback(stream, 4), floats({5, 6, 7, 8}));
    EXPECT_FALSE(stream.playing);
}

TEST(AudioStream, ConvertsByDividingBy32767) {
    AudioStream stream;
    installSong(stream, SongBuffer{-32768, 32767, 0, -1, 1});
    const std::vector<float> out = callback(stream, 4);
    // -32768 / 32767 falls slightly below -1, and the conversion does not clamp it.
    EXPECT_FLOAT_EQ(out[0], -1.0000305f);
    EXPECT_EQ(out[0], static_cast<float>(-32768 / 32767.0));
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], static_cast<float>(-1 / 32767.0));
}

TEST(AudioStream, EmptyAndOneSampleSongsPlaySilence) {
    // Under the n - 1 rule, songs of 0 or 1 samples have nothing to play.
    for (int n : {0, 1}) {
        AudioStream stream;
        installSong(stream, ramp(n));
        EXPECT_EQ(callback(stream, 3), std::vector<float>(3, 0.0f)) << n;
        EXPECT_EQ(callback(stream, 3), std::vector<float>(3, 0.0f)) << n;
    }
}

TEST(AudioStream, InstallingAgainStartsOver) {
    AudioStream stream;
    installSong(stream, ramp(4));
    callback(stream, 8);
    EXPECT_FALSE(stream.playing);
    installSong(stream, ramp(6));
    EXPECT_TRUE(stream.playing);
    EXPECT_EQ(callback(stream, 2), floats({1, 2}));
}

TEST(AudioStream, ASongEndsInTheCallbackThatReachesItsLastPlayedSample) {
    // 667 full callbacks, then 6143 samples (the last one is never played).
    AudioStream stream;
    // In the final callback, indices 0 to 6142 hold 7 / 32767 and the other 8192 - 6143 = 2049
    // slots are 0.
    installSong(stream, SongBuffer(667 * 8192 + 6144, 7));
    for (int i = 0; i < 667; ++i) {
        callback(stream, 8192);
        ASSERT_TRUE(stream.playing) << i;
    }
    const std::vector<float> last = callback(stream, 8192);
    EXPECT_FALSE(stream.playing);
    EXPECT_EQ(last[6142], static_cast<float>(7 / 32767.0));
    EXPECT_EQ(last[6143], 0.0f);
    EXPECT_EQ(std::count(last.begin(), last.end(), 0.0f), 2049);
}
