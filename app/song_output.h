// Where the song plays, once it has been rendered whole.
//
// Natively: an SDL audio device, whose callback on SDL's audio thread pulls
// the song from its AudioStream (music/audio_stream.h). In a browser: the
// page's audio context (platform/page_audio.h), given the whole song at once
// and playing it on the browser's audio thread, so that nothing on the
// page's main thread has to feed it.
#pragma once

#include <cstddef>

#include "music/music_result.h"
#include "platform/platform.h"

#if defined(__EMSCRIPTEN__)
#include "platform/page_audio.h"
struct SongOutput {
    PageAudio page;
};
#else
struct SongOutput {  // members in the order of creation
    AudioSubsystem audio;
    AudioDevice device;
};
#endif

// Opens the output; nothing plays yet. An output the song cannot be played
// on (checkObtainedAudio) is an error.
Result<SongOutput> openSongOutput(const Sdl& sdl);

// The rate the song is to be rendered at: the output's own.
int outputRate(const SongOutput& output);

// Plays the song from its start, rendered at the output's rate (a page may
// hold it rendered already); returns its length in samples as rendered, or
// the replayer's message.
MusicResult<std::size_t> playSong(SongOutput& output);
