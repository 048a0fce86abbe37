#include "app/demo_clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "app/demo_loop.h"
#include "platform/os.h"

namespace {

constexpr std::uint64_t Tick = 1;                  // 100 ns
constexpr std::uint64_t Millisecond = 10'000;      // ticks
constexpr std::uint64_t Second = 10'000'000;       // ticks

static_assert(DemoClock{nullptr, 0}.secondsAt(2 * Second) == 2.0, "usable at compile time");

struct ClockCase {
    std::uint64_t elapsed;  // ticks since the start
    double t;
};

TEST(DemoClock, CountsWholeMillisecondsOfElapsedTicks) {
    const ClockCase cases[] = {
        {0, 0.0},
        {Millisecond - Tick, 0.0},            // 0.9999 ms: truncated
        {Millisecond, 0.001},
        {2 * Millisecond - Tick, 0.001},
        {Second - Tick, 0.999},
        {Second, 1.0},
        {Second + 500 * Millisecond, 1.5},
        {113 * Second + 999 * Millisecond + 9'999 * Tick, 113.999},
        {114 * Second, 114.0},
        {114 * Second + Millisecond, 114.001},  // the first t past the end
        {3600 * Second + 7 * Millisecond, 3600.007},
    };
    const std::uint64_t start = 133'000'000'000'000'000ull;  // a date in 2022
    for (const auto& c : cases) {
        const DemoClock clock{nullptr, start};
        EXPECT_EQ(clock.secondsAt(start + c.elapsed), c.t) << c.elapsed;
    }
}

TEST(DemoClock, MillisecondsWrapAroundIn32Bits) {
    // 2^32 ms after the start the count starts again at 0.
    const std::uint64_t wrap = 4'294'967'296ull * Millisecond;
    const DemoClock clock{nullptr, 1000};
    EXPECT_EQ(clock.secondsAt(1000 + wrap - Millisecond), 4'294'967.295);
    EXPECT_EQ(clock.secondsAt(1000 + wrap), 0.0);
    EXPECT_EQ(clock.secondsAt(1000 + wrap + 1500 * Millisecond), 1.5);
}

TEST(DemoClock, AnInstantBeforeTheStartGivesZero) {
    const DemoClock clock{nullptr, 50 * Second};
    EXPECT_EQ(clock.secondsAt(50 * Second - Tick), 0.0);
    EXPECT_EQ(clock.secondsAt(0), 0.0);
}

// The clock a test's demo clock follows: it stands where the test puts it.
std::uint64_t testInstant = 0;
std::uint64_t testClock() { return testInstant; }

TEST(DemoClock, FollowsTheClockItIsGivenFromItsStartToTheEnd) {
    testInstant = 7 * 3600 * Second + 123;  // any origin
    const DemoClock clock = DemoClock::startingNow(testClock);
    struct Moment {
        std::uint64_t elapsed;  // ticks since the start
        double t;
        bool over;              // past the end of the demo
    };
    const Moment moments[] = {
        {0, 0.0, false},
        {Millisecond, 0.001, false},
        {57 * Second + 500 * Millisecond, 57.5, false},
        {114 * Second, 114.0, false},
        {114 * Second + Millisecond - Tick, 114.0, false},
        {114 * Second + Millisecond, 114.001, true},
    };
    for (const Moment& m : moments) {
        testInstant = clock.startInstant + m.elapsed;
        EXPECT_EQ(clock.seconds(), m.t) << m.elapsed;
        EXPECT_EQ(clock.seconds() > DemoEndTime, m.over) << m.elapsed;
    }
}

#if defined(__linux__)
// The system clock the demo follows is the monotonic one, which setting the
// time of day does not move (the end-to-end test e2e_clock_step sets it).
TEST(MonotonicClock, IsTheSystemsMonotonicClockIn100NanosecondTicks) {
    const auto ticksOf = [](clockid_t id) {
        timespec now{};
        clock_gettime(id, &now);
        return static_cast<std::uint64_t>(now.tv_sec) * Second + static_cast<std::uint64_t>(now.tv_nsec) / 100;
    };
    const std::uint64_t before = ticksOf(CLOCK_MONOTONIC);
    const std::uint64_t reading = monotonicClockTicks();
    const std::uint64_t after = ticksOf(CLOCK_MONOTONIC);
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, after);
}
#endif

}  // namespace
