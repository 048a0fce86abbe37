/*
 * Opens SDL's audio subsystem and a playback device with the demo's request, and returns an error
 * when checkObtainedAudio rejects the obtained spec. It then renders the song at the device's
 * obtained rate, installs it in the device's stream and only afterwards resumes playback.
 */
#include "app/song_output.h"

#include <utility>

#include "app/audio_request.h"
#include "music/audio_stream.h"
#include "music/song.h"

Result<SongOutput> openSongOutput(const Sdl& sdl) {
    Result<AudioSubsystem> audio = sdl.audio();
    if (!audio) return audio.error();
    Result<AudioDevice> device = AudioDevice::openPlayback(audio.value(), demoAudioRequest(),
                                                           audioCallback, DemoAudioAllowedChanges);
    if (!device) return device.error();
    if (Status status = checkObtainedAudio(device.value().obtained()); !status) return status.error();
    // The subsystem goes in before the device, following SongOutput's member order, so the device
    // is destroyed before the subsystem.
    return SongOutput{std::move(audio).value(), std::move(device).value()};
}

int outputRate(const SongOutput& output) { return output.device.obtained().frequency; }

// The device is still paused: the stream may be filled.
MusicResult<std::size_t> playSong(SongOutput& output) {
    MusicResult<SongBuffer> song = renderSong(outputRate(output));
    if (!song) return song.error();
    const std::size_t samples = song.value().size();
    installSong(output.device.stream(), std::move(song.value()));
    output.device.resume();
    return samples;
}
