// The build's check of the built-in song: the replayer accepts the module, and
// it fills the demo's timeline.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A song may end this far before or after the demo's timeline.
inline constexpr double SongLengthTolerance = 1.0;  // seconds
// The rate at which the song's length is measured: the demo's device rate.
inline constexpr std::int32_t SongCheckRate = 48000;

// What is wrong with the module `bytes` of the file `name`, as one line that
// starts with the name: the loader's message, or the song's length and the
// timeline's when they differ by more than the tolerance. Nothing when the
// song is fit to be built in.
std::optional<std::string> songProblem(std::string_view name, std::span<const std::uint8_t> bytes);
