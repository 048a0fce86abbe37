#include "app/song_output.h"

#include <cstdio>
#include <utility>

#include "app/audio_request.h"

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
void playSong(SongOutput& output, SongBuffer song) { output.page.play(song); }
