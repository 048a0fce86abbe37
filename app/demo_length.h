// The length of the demo's timeline, which the song fills.
#pragma once

// The loop stops as soon as t is above this; a t of exactly 114 is drawn.
// It is the length of the song.
inline constexpr double DemoEndTime = 114.0;
