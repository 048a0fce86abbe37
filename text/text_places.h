// Where the demo's texts stand, as far as whether they fit is concerned: the
// canvas, the margins the scenes draw at and the rows they use. The scenes
// take their positions from here, and tools/contentgen measures every text of
// the content folder against them when the demo is built.
#pragma once

#include <cstdint>

namespace places {

// The logical canvas every frame is drawn on.
inline constexpr std::int32_t CanvasWidth = 640;
inline constexpr std::int32_t CanvasHeight = 400;

// The left margin of the typed-out titles, the greetings header, the rows of
// handles and two of the greetings' notes...
inline constexpr std::int32_t TextLeft = 18;
// ...and of the lower note, which starts 6 pixels further right.
inline constexpr std::int32_t LowerNoteLeft = 24;
// The notes' tops, measured up from the bottom edge.
inline constexpr std::int32_t UpperNoteRise = 96;
inline constexpr std::int32_t MiddleNoteRise = 64;
inline constexpr std::int32_t LowerNoteRise = 32;

// The signature bounces between margins this far inside every edge.
inline constexpr double SignatureMargin = 16.0;

// The invitation's lines and the greetings' rows: the first top and the step.
inline constexpr std::int32_t FirstLineTop = 60;
inline constexpr std::int32_t LineStep = 24;
// The invitation's lines stay on the canvas; the rows of handles stay above
// the upper note.
inline constexpr int MaxInvitationLines = (CanvasHeight - FirstLineTop) / LineStep;
inline constexpr int MaxGreetingRows = (CanvasHeight - UpperNoteRise - FirstLineTop) / LineStep;

}  // namespace places
