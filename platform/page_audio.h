// The web page's audio context (app/web/index.html), which plays the whole
// song from one buffer on the browser's audio thread: once it plays, nothing
// on the page's main thread feeds it, so a busy page does not break it up.
// Web builds only; natively an SDL audio device plays the song.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/platform.h"

class PageAudio {
public:
    // The page's audio context, made in the gesture that started the run.
    // Fails when the page has none.
    static Result<PageAudio> open();
    PageAudio(PageAudio&& other) noexcept;
    PageAudio& operator=(PageAudio&& other) noexcept;
    PageAudio(const PageAudio&) = delete;
    PageAudio& operator=(const PageAudio&) = delete;
    // Stops the song and closes the context.
    ~PageAudio();

    // Hands the page the song rendered at `rate` before any run, which it
    // keeps for every run whose context has that rate (copied as play()
    // copies it): the start of a run then has nothing to render or copy.
    static void prepare(int rate, std::span<const std::int16_t> song);

    // The context's rate, which the song is rendered at.
    int rate() const { return rate_; }

    // The length in samples, as rendered, of the song the page holds at
    // rate(); 0 when it holds none.
    std::size_t preparedSamples() const;

    // Starts the song the page holds.
    void playPrepared() const;

    // Copies the song (16-bit mono samples at rate()) into the page's audio
    // buffer, each sample as v / 32767 in 32-bit float, the last sample
    // left out (as the native callback leaves it out), and starts it.
    void play(std::span<const std::int16_t> song) const;

private:
    explicit PageAudio(int rate) : rate_(rate) {}
    int rate_ = 0;  // 0: moved from, nothing to close
};
