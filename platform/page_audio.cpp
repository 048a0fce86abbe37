/*
 * Implements PageAudio by calling JavaScript on the page's Module.inviteAudio object through EM_JS
 * functions. A PageAudio holds only the context's rate, and a nonzero rate marks the instance that
 * must close the context, so a move hands the rate over and zeroes the source. Each song is cut to
 * playedPart before it reaches the page, which drops its last sample, and preparedSamples adds
 * that sample back to report the rendered length.
 */
#include "platform/page_audio.h"

#include <emscripten.h>

#include <utility>

namespace {

// The rate of the page's audio context, or 0 when it has none.
EM_JS(int, pageAudioRate, (), {
    return Module.inviteAudio ? Module.inviteAudio.rate() : 0;
});

// song >> 1 turns the byte address into an index into HEAP16, the heap viewed as 16-bit values;
// the sample count is passed as a double.
EM_JS(void, pageAudioPrepare, (int rate, const std::int16_t* song, double samples), {
    if (Module.inviteAudio) Module.inviteAudio.prepare(rate, HEAP16.subarray(song >> 1, (song >> 1) + samples));
});

EM_JS(double, pageAudioPreparedSamples, (), {
    return Module.inviteAudio.preparedSamples();
});

EM_JS(void, pageAudioPlayPrepared, (), {
    Module.inviteAudio.playPrepared();
});

EM_JS(void, pageAudioPlay, (const std::int16_t* song, double samples), {
    Module.inviteAudio.play(HEAP16.subarray(song >> 1, (song >> 1) + samples));
});

// The native callback never plays the song's last sample.
std::span<const std::int16_t> playedPart(std::span<const std::int16_t> song) {
    // An empty song stays empty instead of wrapping around at size() - 1.
    return song.first(song.empty() ? 0 : song.size() - 1);
}

EM_JS(void, pageAudioClose, (), {
    if (Module.inviteAudio) Module.inviteAudio.close();
});

}  // namespace

Result<PageAudio> PageAudio::open() {
    const int rate = pageAudioRate();
    if (rate <= 0) return PlatformError{"The page has no audio context to play the song in."};
    return PageAudio(rate);
}

PageAudio::PageAudio(PageAudio&& other) noexcept : rate_(std::exchange(other.rate_, 0)) {}

PageAudio& PageAudio::operator=(PageAudio&& other) noexcept {
    if (this != &other) {
        // The context this object already owns is closed before it takes over the other's.
        if (rate_ != 0) pageAudioClose();
        rate_ = std::exchange(other.rate_, 0);
    }
    return *this;
}

PageAudio::~PageAudio() {
    if (rate_ != 0) pageAudioClose();
}

void PageAudio::prepare(int rate, std::span<const std::int16_t> song) {
    const auto played = playedPart(song);
    pageAudioPrepare(rate, played.data(), static_cast<double>(played.size()));
}

// The page holds the played part: the song as rendered is one sample longer.
std::size_t PageAudio::preparedSamples() const {
    const auto played = static_cast<std::size_t>(pageAudioPreparedSamples());
    // Example: if the page holds 44,099 played samples, this reports 44,100; 0 stays 0 because the
    // page holds nothing.
    return played == 0 ? 0 : played + 1;
}

void PageAudio::playPrepared() const { pageAudioPlayPrepared(); }

void PageAudio::play(std::span<const std::int16_t> song) const {
    const auto played = playedPart(song);
    pageAudioPlay(played.data(), static_cast<double>(played.size()));
}
