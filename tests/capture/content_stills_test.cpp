// The stills show the content folder's own texts. The texts are read here
// from the content folder's files (not from the build's layout), laid out by
// the scenes' rules written out again, and the glyphs' pixels are looked for
// in the demo's still: every fully covered pixel of every glyph in the text
// colour, and hardly any uncovered pixel of a glyph's box in it. The
// unjittered texts serve: the resting signature (party.txt's group) and the
// slogan (texts.txt's come-to).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <fstream>
#include <string>

#include "scenes/signature_bounce.h"
#include "scenes/timeline.h"
#include "text/font.h"
#include "tools/invite-tool/offscreen_demo.h"

namespace {

// The value of `key: value` in a content file, spaces around it removed.
std::string contentValue(const char* file, const std::string& key) {
    std::ifstream in(std::string(INVITE_CONTENT_DIR) + "/" + file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + ":", 0) != 0) continue;
        const std::string value = line.substr(key.size() + 1);
        const std::size_t first = value.find_first_not_of(' ');
        return first == std::string::npos ? "" : value.substr(first, value.find_last_not_of(' ') - first + 1);
    }
    ADD_FAILURE() << file << " has no " << key;
    return "";
}

struct GlyphMatch {
    int covered = 0;         // fully covered pixels
    int coveredInColour = 0;  // ...showing the text colour
    int uncovered = 0;       // pixels of a glyph's box it leaves empty
    int uncoveredInColour = 0;
};

// Lays `text` out in `font` from pen x `pen` (plus dx) at `top`, wrapping at
// `wrap` if it is set, and compares the glyphs' pixels with the still. A
// pixel's coverage is the largest of the glyphs that reach it (neighbours'
// boxes overlap).
// Pixels inside `skip` (x0, y0, x1, y1) are left out: another text there.
struct Box {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool holds(std::int32_t x, std::int32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

GlyphMatch matchText(const RgbaImage& still, const std::string& text, const Font& font, double pen,
                     std::int32_t dx, std::int32_t top, double wrap, std::uint32_t colour, Box skip = {}) {
    std::map<std::pair<std::int32_t, std::int32_t>, std::uint8_t> coverage;
    for (const char c : text) {
        const Glyph g = lookupGlyph(font, static_cast<unsigned char>(c));
        const std::int32_t left = static_cast<std::int32_t>(pen) + dx + g.offsetX;
        const std::int32_t upper = top + g.offsetY;
        for (std::int32_t y = 0; y < g.height; ++y) {
            for (std::int32_t x = 0; x < g.width; ++x) {
                const std::int32_t px = left + x, py = upper + y;
                if (px < 0 || px >= still.width || py < 0 || py >= still.height) continue;
                std::uint8_t& at = coverage[{px, py}];
                at = std::max(at, g.coverage[static_cast<std::size_t>(y * g.width + x)]);
            }
        }
        pen += g.advance;
        if (wrap > 0 && pen > wrap) pen -= wrap;
    }
    const Rgba ink{static_cast<std::uint8_t>(colour & 0xFF), static_cast<std::uint8_t>(colour >> 8 & 0xFF),
                   static_cast<std::uint8_t>(colour >> 16 & 0xFF), 255};
    GlyphMatch m;
    for (const auto& [where, cover] : coverage) {
        if (skip.holds(where.first, where.second)) continue;
        const Rgba got = still.at(where.first, where.second);
        const bool inColour = got.r == ink.r && got.g == ink.g && got.b == ink.b;
        if (cover == 255) {
            ++m.covered;
            m.coveredInColour += inColour;
        } else if (cover == 0) {
            ++m.uncovered;
            m.uncoveredInColour += inColour;
        }
    }
    return m;
}

RgbaImage still(double t) {
    auto demo = OffscreenDemo::create();
    EXPECT_TRUE(demo) << demo.error().text;
    auto image = renderStill(demo.value(), t, 1);
    EXPECT_TRUE(image) << image.error().text;
    return image.value();
}

void expectShown(const GlyphMatch& m, const std::string& what) {
    EXPECT_GT(m.covered, 20) << what;
    EXPECT_EQ(m.coveredInColour, m.covered) << what;
    EXPECT_LT(m.uncoveredInColour * 20, m.uncovered) << what;  // under 5 %
}

TEST(ContentStills, TheRestingSignatureIsTheGroupFromPartyTxt) {
    // Up to 0.5 s the signature rests with its pen at (16, 16), in SmallFont.
    const double t = 0.25;
    const std::string group = contentValue("party.txt", "group");
    expectShown(matchText(still(t), group, SmallFont, 0.0, 16, 16, 0.0, textColour(pulse(t))),
                "the signature '" + group + "'");
}

TEST(ContentStills, TheSloganIsComeToFromTextsTxt) {
    // From 18 s the slogan runs 32 pixels a second from pen 18, its top 32
    // above the bottom, wrapping around the width; at 20 s its pen is at 82.
    // The bouncing signature, in the same colour, may cross it: its box is
    // left out.
    const double t = 20.0;
    const std::string slogan = contentValue("texts.txt", "come-to");
    const SignatureMetrics metrics = SignatureBounce::measure();
    const PenOrigin at = SignatureBounce::position(t, 640, 400, metrics);
    const Box signature{at.x - 4, at.y - 4, at.x + static_cast<std::int32_t>(metrics.length) + 4,
                        at.y + static_cast<std::int32_t>(metrics.tallest) + 4};
    expectShown(matchText(still(t), slogan, LargeFont, 82.0, 0, 400 - 32, 640.0, textColour(pulse(t)), signature),
                "the slogan '" + slogan + "'");
}

// The check can fail: another text in the same place is not found.
TEST(ContentStills, AnotherTextIsNotFoundThere) {
    const double t = 0.25;
    const std::string group = contentValue("party.txt", "group");
    std::string other(group.rbegin(), group.rend());
    if (other == group) other = group + group;
    const GlyphMatch m = matchText(still(t), other, SmallFont, 0.0, 16, 16, 0.0, textColour(pulse(t)));
    EXPECT_LT(m.coveredInColour, m.covered);
}

}  // namespace
