// The built-in song, rendered whole at start-up.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "music/music_result.h"
#include "music/song_buffer.h"

// The file name of the built-in module, for messages.
inline constexpr std::string_view BuiltinSongName = "song.mod";

// The bytes of the built-in module, embedded at build time, unchecked.
std::span<const std::uint8_t> builtinModuleBytes();

// The bytes of the built-in module once the loader has accepted them, or the
// loader's message after the file's name ("song.mod: ..."). The build refuses
// a module the loader refuses, so only a build made around that check fails.
MusicResult<std::span<const std::uint8_t>> builtinModule();

// Renders the built-in module into a SongBuffer at `rate` frames per second,
// or says, after the file's name, why it cannot. Requires rate >= 8000 (the
// caller checked the device's obtained rate).
MusicResult<SongBuffer> renderSong(std::int32_t rate);
