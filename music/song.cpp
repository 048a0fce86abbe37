/*
 * Hands out the embedded module's bytes, either after the loader has accepted them or rendered at
 * a given rate, and puts the module's file name before any loader or renderer message.
 */
#include "music/song.h"

#include <cassert>
#include <string>

#include "music/renderer.h"

extern const std::uint8_t builtinSongModule[];
extern const std::size_t builtinSongModuleSize;

namespace {

MusicError namingTheFile(const MusicError& error) {
    return MusicError{std::string(BuiltinSongName) + ": " + error.message};
}

}  // namespace

std::span<const std::uint8_t> builtinModuleBytes() { return {builtinSongModule, builtinSongModuleSize}; }

MusicResult<std::span<const std::uint8_t>> builtinModule() {
    // The module is loaded only as a check; the loaded Module is discarded and the raw bytes are
    // returned.
    if (const MusicResult<Module> module = loadModule(builtinModuleBytes()); !module) {
        return namingTheFile(module.error());
    }
    return builtinModuleBytes();
}

MusicResult<SongBuffer> renderSong(std::int32_t rate) {
    assert(rate >= MinRenderRate);
    MusicResult<SongBuffer> song = renderModule(builtinModuleBytes(), rate);
    if (!song) return namingTheFile(song.error());
    return song;
}
