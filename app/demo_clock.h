// The demo clock: the time t that every frame is drawn for.
//
// t is the time since the clock started, in whole milliseconds (so it moves
// in steps of exactly 0.001 s), not derived from the audio position. It
// follows a clock that only goes forward (the system's monotonic clock,
// monotonicClockTicks), so that setting the time of day during the show
// neither jumps the picture against the music nor ends or freezes the demo.
// The clock it reads is given to it, so it is tested with a clock of the
// test's own.
#pragma once

#include <cstdint>

struct DemoClock {
    static constexpr std::uint64_t TicksPerSecond = 10'000'000;  // 100 ns ticks
    static constexpr std::uint64_t TicksPerMillisecond = TicksPerSecond / 1000;

    // The clock followed: 100 ns ticks from any origin, never going back.
    using Reading = std::uint64_t (*)();

    Reading now = nullptr;
    std::uint64_t startInstant = 0;  // now() at the start

    // A demo clock at t = 0 now.
    static DemoClock startingNow(Reading now) { return DemoClock{now, now()}; }

    // t in seconds now.
    double seconds() const { return secondsAt(now()); }

    // t in seconds at the instant `now` (100 ns ticks). The whole
    // milliseconds are counted in 32 bits, so t wraps after about 49.7 days.
    // An instant before the start gives 0.
    constexpr double secondsAt(std::uint64_t instant) const {
        if (instant < startInstant) return 0.0;
        const std::uint64_t d = instant - startInstant;
        const auto ms = static_cast<std::uint32_t>((d / TicksPerSecond) * 1000 +
                                                   (d % TicksPerSecond) / TicksPerMillisecond);
        return ms / 1000.0;
    }
};
