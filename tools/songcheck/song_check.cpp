/*
 * Turns the module's bytes into a length in seconds by counting the frames the song renders at the
 * check rate. It compares that length with the end of the demo's timeline. A loader error, or a
 * gap wider than the tolerance, becomes one message that starts with the file name.
 */
#include "tools/songcheck/song_check.h"

#include <cmath>
#include <cstdio>

#include "app/demo_length.h"
#include "music/renderer.h"

namespace {

std::string seconds(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f s", decimals, value);
    return text;
}

}  // namespace

std::optional<std::string> songProblem(std::string_view name, std::span<const std::uint8_t> bytes) {
    const std::string file(name);
    const MusicResult<std::int64_t> frames = songFrames(bytes, SongCheckRate);
    if (!frames) return file + ": " + frames.error().message;
    const double length = static_cast<double>(frames.value()) / SongCheckRate;
    // For example, 5,424,000 frames at 48000 give 113 s, which passes when the timeline ends
    // within 1 s of that.
    if (std::abs(length - DemoEndTime) <= SongLengthTolerance) return std::nullopt;
    return file + ": the song plays " + seconds(length, 2) + ", the demo's timeline " + seconds(DemoEndTime, 0) +
           "; they may differ by at most " + seconds(SongLengthTolerance, 0);
}
