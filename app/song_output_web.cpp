#include "app/song_output.h"

#include <cstdio>
#include <utility>

#include "app/audio_request.h"
#include "music/song.h"

// A browser's audio context runs at a rate of its own (often 44100 or 48000
// Hz): the song is rendered at that rate instead of being resampled to it.
Result<SongOutput> openSongOutput(const Sdl&) {
    Result<PageAudio> page = PageAudio::open();
    if (!page) return page.error();
    if (page.value().rate() < MinimumSongRate) {
        char text[96];
        std::snprintf(text, sizeof text, "The page's audio context cannot play the song (%d Hz).",
                      page.value().rate());
        return PlatformError{text};
    }
    return SongOutput{std::move(page).value()};
}

int outputRate(const SongOutput& output) { return output.page.rate(); }

// The page keeps its own copy: the rendered song is freed on return.
MusicResult<std::size_t> playSong(SongOutput& output) {
    const PageAudio& page = output.page;
    if (const std::size_t prepared = page.preparedSamples(); prepared != 0) {
        page.playPrepared();
        return prepared;
    }
    MusicResult<SongBuffer> song = renderSong(page.rate());
    if (!song) return song.error();
    page.play(song.value());
    return song.value().size();
}
