#include "app/song_output.h"

#include <utility>

#include "app/audio_request.h"
#include "music/audio_stream.h"

Result<SongOutput> openSongOutput(const Sdl& sdl) {
    Result<AudioSubsystem> audio = sdl.audio();
    if (!audio) return audio.error();
    Result<AudioDevice> device = AudioDevice::openPlayback(audio.value(), demoAudioRequest(),
                                                           audioCallback, DemoAudioAllowedChanges);
    if (!device) return device.error();
    if (Status status = checkObtainedAudio(device.value().obtained()); !status) return status.error();
    return SongOutput{std::move(audio).value(), std::move(device).value()};
}

int outputRate(const SongOutput& output) { return output.device.obtained().frequency; }

// The device is still paused: the stream may be filled.
void playSong(SongOutput& output, SongBuffer song) {
    installSong(output.device.stream(), std::move(song));
    output.device.resume();
}
