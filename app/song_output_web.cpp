#include "app/song_output.h"

#include <cstdio>
#include <utility>

#include "app/audio_request.h"
#include "music/song.h"

// The page asks its audio context for the native program's rate, at which
// it holds the song ready; a browser that gives a rate of its own (often
// 44100 Hz) has the song rendered at that rate instead of resampled to it.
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
