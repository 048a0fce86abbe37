// Whole frames through the real software renderer: the clear, the text
// colour, the scene boundaries and what must not survive between frames.
#include <gtest/gtest.h>

#include <limits>

#include "platform/time_line.h"
#include "frame_fixture.h"
#include "scenes/signature_bounce.h"
#include "text/demo_text.h"
#include "text/font.h"

namespace scenetest {
namespace {

TextRun signatureAt(PenOrigin at) { return literalRun(SignatureText, SmallFont, 0.0, at.x, at.y); }

// At 0.001 s the signature has not started moving, so the only drawing is the signature at its
// rest point; the test checks the corners are clear, the dark colour appears, and the top-left of
// the drawn pixels is (16, 16).
TEST(FrameTimeline, FirstFrameShowsTheSignatureRestingAtSixteenInTheDarkTextColour) {
    const Canvas canvas = makeCanvas();
    const Frame frame = renderDemo(canvas, 0.001);
    EXPECT_EQ(frame.at(0, 0), Background);
    EXPECT_EQ(frame.at(639, 399), Background);
    // Fully covered glyph pixels, in the text colour at the bottom of its pulse.
    EXPECT_TRUE(frame.contains(Rgba{content::TextDark.red, content::TextDark.green, content::TextDark.blue, 255}));
    // The first glyph's bitmap starts at the pen: offsetX 0, offsetY 0 in SmallFont.
    std::int32_t left = 640, top = 400;
    // Finds the top-left of all non-background pixels. If nothing is drawn, left and top stay at
    // 640 and 400, so the expectations below fail rather than pass by accident.
    for (std::int32_t y = 0; y < 400; ++y) {
        for (std::int32_t x = 0; x < 640; ++x) {
            if (!frame.isBackground(x, y)) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
        }
    }
    EXPECT_EQ(left, 16);
    EXPECT_EQ(top, 16);
    // The frame must match, pixel for pixel, a frame drawn by renderReference with only the
    // signature at (16, 16). firstDifference returns an empty string when the frames are equal.
    const Frame expected = renderReference(canvas, 0.001, [](const SceneTarget& target) {
        drawRun(target, signatureAt({16, 16}));
    });
    EXPECT_EQ(firstDifference(frame, expected), "");
}

// One sample of the pulse: a time in seconds and the text colour expected at that time.
struct ColourCase {
    double t;
    Rgba colour;
};

// Unpacks a packed colour with red in the low byte, green in bits 8–15 and blue in bits 16–23, and
// forces alpha to 255; for example 0x00332211 gives {0x11, 0x22, 0x33, 255}.
Rgba rgbaOf(std::uint32_t colour) {
    return {static_cast<std::uint8_t>(colour & 0xFF), static_cast<std::uint8_t>(colour >> 8 & 0xFF),
            static_cast<std::uint8_t>(colour >> 16 & 0xFF), 255};
}

TEST(FrameTimeline, TextColourPulsesBetweenTheDarkAndTheBrightColour) {
    const Canvas canvas = makeCanvas();
    // The top of the pulse, a level on its way down (150 at 6 s), its bottom.
    const ColourCase cases[] = {
        {4.25, {content::TextBright.red, content::TextBright.green, content::TextBright.blue, 255}},
        {6.0, rgbaOf(textColour(150))},
        {8.5, {content::TextDark.red, content::TextDark.green, content::TextDark.blue, 255}},
    };
    // Each frame must contain its own colour and none of the other sampled colours, so a frame
    // stuck at one level of the pulse fails.
    for (const auto& c : cases) {
        const Frame frame = renderDemo(canvas, c.t);
        EXPECT_TRUE(frame.contains(c.colour)) << "t = " << c.t;
        for (const auto& other : cases) {
            if (other.colour != c.colour) {
                EXPECT_FALSE(frame.contains(other.colour)) << c.t;
            }
        }
    }
}

// The reference frame is the clear alone, because the lambda draws nothing.
TEST(FrameTimeline, NegativeOrNaNTimeGivesOnlyTheClear) {
    const Canvas canvas = makeCanvas();
    const Frame clear = renderReference(canvas, 0.0, [](const SceneTarget&) {});
    for (double t : {-0.001, -1.0, -75.0, std::numeric_limits<double>::quiet_NaN()}) {
        // Leave something on the canvas first: the frame must clear it.
        renderDemo(canvas, 40.0);
        // Rendering at 40 s just before each time proves that the negative or NaN frame still
        // clears the canvas rather than leaving the earlier pixels in place.
        EXPECT_EQ(firstDifference(renderDemo(canvas, t), clear), "") << "t = " << t;
    }
}

// At exactly 30 s the invitation begins: a typewriter limit of 0 still shows one character, and
// the expected frame has no signature run.
TEST(FrameTimeline, InvitationAtThirtyExactlyShowsOneTitleCharacterAndNoSignature) {
    const Canvas canvas = makeCanvas();
    const Frame frame = renderDemo(canvas, 30.0);
    const Frame expected = renderReference(canvas, 30.0, [](const SceneTarget& target) {
        TextRun title = literalRun(ScrollersTitleText, LargeFont, 0.0, 18, 24);
        title.jitter = TitleJitter;
        title.typewriterLimit = 0.0;
        drawRun(target, title);
    });
    EXPECT_EQ(firstDifference(frame, expected), "");
}

TEST(FrameTimeline, GreetingsAtSixtyThreeExactlyShowHeaderStartAndNotes) {
    const Canvas canvas = makeCanvas();
    const Frame frame = renderDemo(canvas, 63.0);
    const Frame expected = renderReference(canvas, 63.0, [](const SceneTarget& target) {
        TextRun header = literalRun(GreetingsHeaderText, LargeFont, 0.0, 18, 24);
        header.jitter = TitleJitter;
        header.typewriterLimit = 0.0;  // only "G", in LargeFont
        drawRun(target, header);
        for (int row = 0; row < GreetingRowCount; ++row) {  // off to the right, but jittered all the same
            const std::string joined = greetingRow(row);
            // Rows are 640 + 90 * row at 67 s and move left at 50 px/s, so at 63 s, four seconds
            // earlier, each row sits 200 px further right.
            TextRun r = literalRun(joined, LargeFont, 640.0 + 90 * row + 200.0, 18, 60 + 24 * row);
            r.jitter = LineJitter;
            drawRun(target, r);
        }
        drawExpectedNotes(target);
    });
    EXPECT_EQ(firstDifference(frame, expected), "");
    // Nothing above the header's first character and the notes: the rows are off the canvas.
    for (std::int32_t y = 50; y < 290; ++y) {
        for (std::int32_t x = 0; x < 640; ++x) ASSERT_TRUE(frame.isBackground(x, y)) << x << "," << y;
    }
}

// At 90 s the signature returns alone, at the position it had at 15 s of bounce time, with nothing
// else drawn.
TEST(FrameTimeline, NinetyExactlyShowsTheSignatureAsAtFifteenAndNothingElse) {
    const Canvas canvas = makeCanvas();
    const PenOrigin at15 = SignatureBounce::position(15.0, 640, 400, SignatureBounce::measure());
    const Frame expected = renderReference(canvas, 90.0, [&](const SceneTarget& target) {
        drawRun(target, signatureAt(at15));
    });
    EXPECT_EQ(firstDifference(renderDemo(canvas, 90.0), expected), "");
}

// After resting until 0.5 s, one second of motion at 90 px/s takes the pen from 16 to 106 on both
// axes.
TEST(FrameTimeline, SignatureAtOneAndAHalfSecondsIsAt106) {
    const Canvas canvas = makeCanvas();
    const Frame expected = renderReference(canvas, 1.5, [](const SceneTarget& target) {
        drawRun(target, signatureAt({106, 106}));
    });
    EXPECT_EQ(firstDifference(renderDemo(canvas, 1.5), expected), "");
}

// Rendering other times (with different third arguments) between two renders at 42 s must not
// change the second one, so no state may carry from one frame to the next.
TEST(FrameTimeline, TheSameTimeGivesTheSameFrameWhateverCameBefore) {
    const Canvas canvas = makeCanvas();
    const Frame first = renderDemo(canvas, 42.0, 5);
    renderDemo(canvas, 20.0, 6);
    renderDemo(canvas, 70.0, 7);
    EXPECT_EQ(firstDifference(renderDemo(canvas, 42.0, 5), first), "");
}

// The ASSERT_NE makes the test meaningful: the 320 × 200 position must differ from the 640 × 400
// one. Restoring 640 × 400 afterwards checks that the size is read on every frame and not kept
// from the first one.
TEST(FrameTimeline, ReadsTheLogicalSizeEveryFrame) {
    const Canvas canvas = makeCanvas();
    const SignatureMetrics m = SignatureBounce::measure();
    const PenOrigin small = SignatureBounce::position(5.0, 320, 200, m);
    ASSERT_NE(small, SignatureBounce::position(5.0, 640, 400, m));
    ASSERT_TRUE(canvas.setLogicalSize(320, 200).ok());
    const Frame frame = renderDemo(canvas, 5.0);
    const Frame expected = renderReference(canvas, 5.0, [&](const SceneTarget& target) {
        // The reference target must see the new logical width too.
        EXPECT_EQ(target.width, 320);
        drawRun(target, signatureAt(small));
    });
    EXPECT_EQ(firstDifference(frame, expected), "");
    ASSERT_TRUE(canvas.setLogicalSize(640, 400).ok());
    const Frame back = renderDemo(canvas, 5.0);
    const Frame expectedBack = renderReference(canvas, 5.0, [&](const SceneTarget& target) {
        drawRun(target, signatureAt(SignatureBounce::position(5.0, 640, 400, m)));
    });
    EXPECT_EQ(firstDifference(back, expectedBack), "");
}

// An offscreen canvas with no logical size set must make renderFrame return an error carrying
// NoLogicalSizeText instead of drawing.
TEST(FrameTimeline, CanvasWithoutLogicalSizeIsAnError) {
    auto canvas = Canvas::createOffscreen(64, 40);
    ASSERT_TRUE(canvas.ok());
    SceneRenderer renderer(false);
    const Status s = renderer.renderFrame(canvas.value(), canvas.value().textureFactory(), 5.0);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().text, NoLogicalSizeText);
}

// The output of calling writeTimeLine directly is the reference line. A renderer built with true
// must print exactly that line, and one built with false must print nothing.
TEST(FrameTimeline, WritesTheTimeLineOnlyWhenAskedTo) {
    const Canvas canvas = makeCanvas(64, 40);
    testing::internal::CaptureStdout();
    const Status direct = writeTimeLine(0.001);
    const std::string directLine = testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    SceneRenderer withLine(true);
    const Status loud = withLine.renderFrame(canvas, canvas.textureFactory(), 0.001);
    const std::string loudLine = testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    SceneRenderer quiet(false);
    const Status silent = quiet.renderFrame(canvas, canvas.textureFactory(), 0.001);
    const std::string quietLine = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(direct.ok());
    EXPECT_TRUE(loud.ok());
    EXPECT_TRUE(silent.ok());
    EXPECT_EQ(loudLine, directLine);
    EXPECT_EQ(quietLine, "");
}

}  // namespace
}  // namespace scenetest
