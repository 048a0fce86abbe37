/*
 * Builds the greetings scene's TextRuns from the demo time and the target's size and passes each
 * to drawTextRun. draw measures u from the scene's start, draws the header, then every greeting
 * row, then the three notes, and returns the first failing Status without drawing the rest.
 */
#include "scenes/greetings_scene.h"

#include <string>

#include "scenes/timeline.h"
#include "text/demo_text.h"

RunStyle GreetingsScene::headerStyle(std::size_t n) {
    // Characters from SignatureFirst to SignatureLast inclusive use the small font at its own top,
    // and all others use the large one.
    if (n >= SignatureFirst && n <= SignatureLast) return RunStyle{&SmallFont, HeaderSmallTop};
    return RunStyle{&LargeFont, HeaderLargeTop};
}

double GreetingsScene::headerLimit(double u) { return typewriterLimit(u, HeaderRate); }

double GreetingsScene::rowPenStart(int row, double u, std::int32_t width) {
    const double w = static_cast<double>(width);
    // Example at width 640: row 1 at u = 4 starts at 640 + 90 = 730; by u = 10 it has moved
    // 0.078125 × 640 × 6 = 300 px left, to 430.
    return w + RowTrail * row - ScrollShare * w * (u - ScrollDelay);
}

std::int32_t GreetingsScene::rowTop(int row) { return FirstRowTop + RowStep * row; }

const std::array<GreetingsNote, 3>& GreetingsScene::notes() {
    // The lower note starts 6 pixels further right than the other two.
    static const std::array<GreetingsNote, 3> Notes{{
        {MiddleNoteText, places::TextLeft, places::MiddleNoteRise},
        {LowerNoteText, places::LowerNoteLeft, places::LowerNoteRise},
        {UpperNoteText, places::TextLeft, places::UpperNoteRise},
    }};
    return Notes;
}

TextRun GreetingsScene::headerRun(double u) {
    TextRun r;
    r.text = GreetingsHeaderText;
    r.styleAt = &headerStyle;
    r.dx = HeaderDx;
    r.jitter = TitleJitter;
    r.typewriterLimit = headerLimit(u);
    return r;
}

TextRun GreetingsScene::rowRun(std::string_view joined, int row, double u, std::int32_t width) {
    TextRun r;
    r.text = joined;
    r.style = RunStyle{&LargeFont, rowTop(row)};
    r.penStart = rowPenStart(row, u, width);
    r.dx = RowDx;
    r.jitter = LineJitter;
    return r;
}

TextRun GreetingsScene::noteRun(const GreetingsNote& note, std::int32_t height) {
    TextRun r;
    r.text = note.text;
    // The top is counted up from the bottom edge, so the notes follow the target's height.
    r.style = RunStyle{&LargeFont, height - note.riseFromBottom};
    r.dx = note.dx;
    r.jitter = LineJitter;
    return r;
}

Status GreetingsScene::draw(const SceneTarget& target, double t) {
    const double u = t - GreetingsStart;
    if (Status s = drawTextRun(target, headerRun(u)); !s) return s;
    for (int row = 0; row < GreetingRowCount; ++row) {
        // Built anew every frame and released at the end of the row.
        const std::string joined = greetingRow(row);
        if (Status s = drawTextRun(target, rowRun(joined, row, u, target.width)); !s) return s;
    }
    for (const GreetingsNote& note : notes()) {
        if (Status s = drawTextRun(target, noteRun(note, target.height)); !s) return s;
    }
    return okStatus();
}
