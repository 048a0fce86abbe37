// The per-frame geometry of the scenes as pure functions of time and canvas
// size: bounce position, pen starts, tops, titles and typewriter limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scenes/greetings_scene.h"
#include "scenes/invitation_scene.h"
#include "scenes/signature_bounce.h"
#include "scenes/slogan_scroller.h"
#include "scenes/timeline.h"
#include "text/demo_text.h"

namespace {
// The logical canvas size that the geometry expectations assume.
constexpr std::int32_t W = 640;
constexpr std::int32_t H = 400;

// Metrics that make the ranges X = 640 - (A + 16) and Y = 400 - (M + 16).
SignatureMetrics metricsFor(double rangeX, float rangeY) {
    // Inverts the ranges: length = 640 - 16 - X and tallest = 384 - Y; for example X = 500 and Y =
    // 300 give length 124 and tallest 84.
    return SignatureMetrics{W - 16 - rangeX, static_cast<float>(H - 16) - rangeY};
}

struct BounceCase {
    double s;
    double rangeX;
    float rangeY;
    PenOrigin expected;
};

// After the rest, the travel is 90 px/s × (s - 0.5). Each axis folds it into 16 + a triangle wave
// with period twice its range. For example, a travel of 700 with X = 500 gives 1000 - 700 = 300.
TEST(SignatureBounce, FoldsTheTravelIntoEachRange) {
    const BounceCase cases[] = {
        {0.0, 500, 300, {16, 16}},      // rests until s = 0.5
        {0.001, 500, 300, {16, 16}},
        {0.5, 500, 300, {16, 16}},
        {0.5 + 1.0 / 90, 500, 300, {17, 17}},  // no jump when the motion starts
        {1.5, 500, 300, {106, 106}},
        {0.5 + 400.0 / 90, 500, 300, {416, 16 + 200}},  // y reflected: 600 - 400
        {0.5 + 700.0 / 90, 500, 300, {16 + 300, 16 + 100}},  // x reflected, y on its second lap
        {0.5 + 1000.0 / 90, 500, 300, {16, 16 + 200}},  // x back at the left margin
        {1.5, 44.75, 300, {17, 106}},   // fmod(90, 89.5) = 0.5: 16.5 rounds away from zero
        {1.5, 0.0, 300, {0, 106}},      // X = 0: the remainder is NaN, x becomes 0
        {1.5, 500, 0.0f, {106, 0}},     // Y = 0 likewise
    };
    // Each case uses its own metrics, so the ranges are set directly instead of coming from the
    // font.
    for (const auto& c : cases) {
        EXPECT_EQ(SignatureBounce::position(c.s, W, H, metricsFor(c.rangeX, c.rangeY)), c.expected)
            << "s = " << c.s << " X = " << c.rangeX << " Y = " << c.rangeY;
    }
}

// The length starts at 16 and adds every glyph advance of SignatureText in SmallFont; the tallest
// starts at 16 and takes the maximum of height + 16. Both are compared exactly against the same
// sums.
TEST(SignatureBounce, MeasuresTheAdvancesAndTheTallestGlyph) {
    const SignatureMetrics m = SignatureBounce::measure();
    double length = 16.0;
    float tallest = 16.0f;
    for (char c : SignatureText) {
        const Glyph g = lookupGlyph(SmallFont, static_cast<unsigned char>(c));
        length += g.advance;
        tallest = std::max(tallest, static_cast<float>(g.height) + 16.0f);
    }
    EXPECT_EQ(m.length, length);
    EXPECT_EQ(m.tallest, tallest);
    // Every glyph counts: the measure is no less than any one of them.
    for (char c : SignatureText) {
        const Glyph g = lookupGlyph(SmallFont, static_cast<unsigned char>(c));
        EXPECT_GE(m.tallest, static_cast<float>(g.height) + 16.0f) << c;
        EXPECT_GE(m.length, 16.0 + g.advance) << c;
    }
}

// The result 106 = 16 + 90 only holds if both real ranges are greater than 90; otherwise a fold
// would bring the pen back.
TEST(SignatureBounce, BothRangesArePositiveOnTheLogicalCanvas) {
    // At 1.5 s the travel is 90 along both axes: (106, 106) on a 640 x 400 canvas.
    EXPECT_EQ(SignatureBounce::position(1.5, W, H, SignatureBounce::measure()), (PenOrigin{106, 106}));
}

TEST(SignatureBounce, ResumesAtNinetySecondsWhereItWasAtFifteen) {
    const SignatureMetrics m = SignatureBounce::measure();
    // The schedule maps 90 s of demo time to the bounce time the signature uses; it must be
    // present at 90 s.
    const auto at90 = scheduleFor(90.0).signatureTime;
    ASSERT_TRUE(at90.has_value());
    EXPECT_EQ(SignatureBounce::position(*at90, W, H, m), SignatureBounce::position(15.0, W, H, m));
    // Rules out a match where both positions are simply the rest point.
    EXPECT_NE(SignatureBounce::position(15.0, W, H, m), (PenOrigin{16, 16}));
}

// The pen is 18 + 32 px/s × (t - 18), wrapped by the width, so 29 s gives 18 + 352 = 370. The
// speed does not depend on the width: at 320 the 19 s value is still 50. Unlike the text run's own
// wrap, a pen equal to the width wraps to 0 here.
TEST(SloganScroller, StartsAtEighteenAndWrapsAroundTheWidth) {
    EXPECT_EQ(SloganScroller::penStart(18.0, W), 18.0);
    EXPECT_EQ(SloganScroller::penStart(19.0, W), 50.0);
    EXPECT_EQ(SloganScroller::penStart(29.0, W), 370.0);
    EXPECT_EQ(SloganScroller::penStart(37.4375, W), 0.0);   // exactly 640: back to 0
    EXPECT_EQ(SloganScroller::penStart(38.0, W), 18.0);     // 658 - 640
    EXPECT_EQ(SloganScroller::penStart(19.0, 320), 50.0);
    EXPECT_EQ(SloganScroller::penStart(29.0, 320), 50.0);   // 370 - 320
}

// The top is the height minus 32 (368 for 400, 268 for 300). The run is not jittered and not
// typed, and it wraps at the canvas width.
TEST(SloganScroller, RunsAlongTheBottomUnjitteredAndWrapped) {
    const TextRun run = SloganScroller::run(18.0, W, H);
    EXPECT_EQ(run.text, ComeToText);
    EXPECT_EQ(run.style.font, &LargeFont);
    EXPECT_EQ(run.style.top, 368);
    EXPECT_EQ(run.penStart, 18.0);
    EXPECT_EQ(run.dx, 0);
    EXPECT_FALSE(run.jitter.has_value());
    EXPECT_FALSE(run.typewriterLimit.has_value());
    EXPECT_EQ(run.wrapWidth, std::optional<double>(640.0));
    EXPECT_EQ(SloganScroller::run(18.0, W, 300).style.top, 268);
}

// The argument is time since the scene starts at 30 s, so 62.25 - 30 is the switch point. The
// title changes for the last 0.75 s before 63 s.
TEST(InvitationScene, SwitchesTheTitleForTheLastThreeQuarterSeconds) {
    EXPECT_EQ(InvitationScene::title(0.0), ScrollersTitleText);
    EXPECT_EQ(InvitationScene::title(32.249), ScrollersTitleText);
    EXPECT_EQ(InvitationScene::title(62.25 - 30.0), MadeWithText);
    EXPECT_EQ(InvitationScene::title(32.999), MadeWithText);
}

// The limit is floor(9.5 × s): 32.25 × 9.5 = 306.375 gives 306.
TEST(InvitationScene, TypesTheTitleAtNineAndAHalfCharactersASecond) {
    const TextRun at30 = InvitationScene::titleRun(0.0);
    EXPECT_EQ(at30.typewriterLimit, std::optional<double>(0.0));  // one character shows
    EXPECT_EQ(InvitationScene::titleRun(1.0).typewriterLimit, std::optional<double>(9.0));
    EXPECT_EQ(InvitationScene::titleRun(32.25).typewriterLimit, std::optional<double>(306.0));
    EXPECT_EQ(at30.style.font, &LargeFont);
    EXPECT_EQ(at30.style.top, 24);
    EXPECT_EQ(at30.dx, 18);
    EXPECT_EQ(at30.penStart, 0.0);
    ASSERT_TRUE(at30.jitter.has_value());
    EXPECT_EQ(at30.jitter->yLow, -3);
    EXPECT_EQ(at30.jitter->yHigh, 3);
    EXPECT_FALSE(at30.wrapWidth.has_value());
}

// The expected top and byte length of one invitation line.
struct LineCase {
    int line;
    std::int32_t top;
    std::size_t bytes;
};

// Both the offset and the speed scale with the width: 740 - 50 s at 640, and 1480 - 100 s at 1280,
// so 12 s gives 280.
TEST(InvitationScene, SharesOnePenStartAcrossItsLines) {
    EXPECT_EQ(InvitationScene::linePenStart(0.0, W), 740.0);   // t = 30: off to the right
    EXPECT_EQ(InvitationScene::linePenStart(2.0, W), 640.0);   // t = 32: at the right edge
    EXPECT_EQ(InvitationScene::linePenStart(12.0, W), 140.0);  // t = 42: 640 - 50 * 10
    EXPECT_EQ(InvitationScene::linePenStart(12.0, 1280), 280.0);  // speed follows the width
    for (int line = 0; line < InvitationLineCount; ++line) {
        const LineCase c{line, 60 + 24 * line, invitationLine(line).size()};
        const TextRun run = InvitationScene::lineRun(c.line, 12.0, W);
        EXPECT_EQ(run.style.top, c.top) << c.line;
        EXPECT_EQ(run.text.size(), c.bytes) << c.line;
        // The run refers to the same storage as invitationLine, not a copy of it.
        EXPECT_EQ(run.text.data(), invitationLine(line).data()) << c.line;
        EXPECT_EQ(run.penStart, 140.0) << c.line;
        EXPECT_EQ(run.dx, 0) << c.line;
        ASSERT_TRUE(run.jitter.has_value());
        EXPECT_EQ(run.jitter->yLow, -2) << c.line;
        EXPECT_EQ(run.jitter->yHigh, 2) << c.line;
        EXPECT_FALSE(run.typewriterLimit.has_value());
    }
}

// The signature sits inside the header at SignatureFirst..SignatureLast. Those characters use
// SmallFont, and the rest use LargeFont, with tops chosen so all baselines meet at 34.
TEST(GreetingsScene, HeaderSetsTheEmbeddedSignatureInSmallFontOnOneBaseline) {
    ASSERT_EQ(GreetingsHeaderText.substr(GreetingsScene::SignatureFirst, SignatureText.size()), SignatureText);
    ASSERT_EQ(GreetingsScene::SignatureLast + 1 - GreetingsScene::SignatureFirst, SignatureText.size());
    for (std::size_t n = 0; n < GreetingsHeaderText.size(); ++n) {
        const RunStyle style = GreetingsScene::headerStyle(n);
        const bool small = n >= GreetingsScene::SignatureFirst && n <= GreetingsScene::SignatureLast;
        EXPECT_EQ(style.font, small ? &SmallFont : &LargeFont) << n;
        // Baselines: SmallFont 18 below its pen, LargeFont 10 below: both at 34.
        EXPECT_EQ(style.top + (small ? 18 : 10), 34) << n;
    }
    const TextRun run = GreetingsScene::headerRun(0.0);
    EXPECT_EQ(run.text, GreetingsHeaderText);
    EXPECT_EQ(run.dx, 18);
    EXPECT_EQ(run.typewriterLimit, std::optional<double>(0.0));
    ASSERT_TRUE(run.jitter.has_value());
    EXPECT_EQ(run.jitter->yLow, -3);
}

// The limit is floor(10.75 × s); each comment gives the unfloored product.
TEST(GreetingsScene, TypesTheHeaderAtTenAndThreeQuarterCharactersASecond) {
    EXPECT_EQ(GreetingsScene::headerLimit(0.0), 0.0);
    EXPECT_EQ(GreetingsScene::headerLimit(1.2), 12.0);   // 12.9
    EXPECT_EQ(GreetingsScene::headerLimit(1.21), 13.0);  // 13.0075
    EXPECT_EQ(GreetingsScene::headerLimit(2.33), 25.0);  // 25.0475
}

// At 4 s, which is 67 s of demo time, row n starts at 640 + 90n and its top is 60 + 24n. Ten
// seconds later row 0 has moved 500 px left.
TEST(GreetingsScene, RowsTrailEachOtherByNinetyPixels) {
    for (int row = 0; row < GreetingRowCount; ++row) {
        const double at67 = 640.0 + 90.0 * row;
        EXPECT_EQ(GreetingsScene::rowPenStart(row, 4.0, W), at67) << row;
        EXPECT_EQ(GreetingsScene::rowTop(row), 60 + 24 * row);
        const std::string joined = greetingRow(row);
        const TextRun run = GreetingsScene::rowRun(joined, row, 4.0, W);
        EXPECT_EQ(run.text, joined);
        EXPECT_EQ(run.dx, 18);
        EXPECT_EQ(run.style.top, 60 + 24 * row);
        EXPECT_EQ(run.penStart, at67);
        EXPECT_TRUE(run.jitter.has_value());
    }
    EXPECT_EQ(GreetingsScene::rowPenStart(0, 14.0, W), 140.0);  // 50 px/s to the left
}

// notes() keeps drawing order: middle, lower, upper. At a height of 400 their tops are H - 64, H -
// 32 and H - 96, and the lower note is indented to 24.
TEST(GreetingsScene, NotesStandNearTheBottomInDrawingOrder) {
    const auto& notes = GreetingsScene::notes();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].text, MiddleNoteText);
    EXPECT_EQ(notes[1].text, LowerNoteText);
    EXPECT_EQ(notes[2].text, UpperNoteText);
    const std::int32_t tops[] = {336, 368, 304};
    const std::int32_t dxs[] = {18, 24, 18};
    for (std::size_t i = 0; i < 3; ++i) {
        const TextRun run = GreetingsScene::noteRun(notes[i], H);
        EXPECT_EQ(run.style.top, tops[i]) << i;
        EXPECT_EQ(run.dx, dxs[i]) << i;
        EXPECT_EQ(run.penStart, 0.0) << i;
        EXPECT_FALSE(run.typewriterLimit.has_value());
        ASSERT_TRUE(run.jitter.has_value());
        EXPECT_EQ(run.jitter->yHigh, 2);
    }
}
}  // namespace
