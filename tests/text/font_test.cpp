// The built-in fonts by their rules, not by their art: both cover printable
// ASCII; every record is well formed; every glyph keeps to its font's line box,
// baseline and advances; the coverage values are the font's own. Then the
// lookup rules (low 8 bits, clamps, derived height) on a hand-made record, and
// the broken-invariant stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "text/font.h"

extern const std::uint8_t GlyphRecords[];
extern const std::size_t GlyphRecordsSize;

namespace {

constexpr char32_t FirstPrintable = 0x20;
constexpr char32_t LastPrintable = 0x7E;

// A font's vertical scheme, in rows from the pen's y (down is positive). A
// glyph's bottom is offsetY + height, the row just below its last one.
struct Scheme {
    const Font* font;
    int capTop;            // first row of the capitals
    int xTop;              // first row of the small letters without ascender
    int baseline;          // first row below the baseline
    int descenderBottom;   // the bottom of the descenders, the lowest any glyph reaches
};

const Scheme Schemes[] = {
    {&LargeFont, -6, -2, 10, 13},
    {&SmallFont, 0, 6, 18, 22},
};

std::string nameOf(const Font& font, char32_t c) {
    return std::string(font.name) + " '" + static_cast<char>(c) + "'";
}

int bottomOf(const Glyph& g) { return g.offsetY + g.height; }

// Every printable character of the font with its glyph.
template <typename Check>
void forEachGlyph(const Font& font, Check check) {
    for (char32_t c = FirstPrintable; c <= LastPrintable; ++c) {
        SCOPED_TRACE(nameOf(font, c));
        check(c, lookupGlyph(font, c));
    }
}

TEST(Fonts, BothCoverPrintableAsciiAndNothingElse) {
    for (const Font* font : {&LargeFont, &SmallFont}) {
        for (char32_t c = 0; c < 256; ++c) {
            EXPECT_EQ(fontHasGlyph(*font, c), c >= FirstPrintable && c <= LastPrintable)
                << font->name << " " << static_cast<unsigned>(c);
        }
    }
}

TEST(Fonts, ACodePointAboveTwoFiftyFiveHasNoGlyphWhateverItsLowByte) {
    for (const Font* font : {&LargeFont, &SmallFont}) {
        for (const char32_t c : {0x100u + 'A', 0x141u, 0x161u, 0x1F600u, 0xFFFF'FF41u}) {
            EXPECT_FALSE(fontHasGlyph(*font, c)) << font->name << " " << static_cast<unsigned>(c);
        }
    }
}

TEST(Fonts, EveryRecordIsWellFormedAndInsideTheBlob) {
    for (const Font* font : {&LargeFont, &SmallFont}) {
        forEachGlyph(*font, [](char32_t, const Glyph& g) {
            EXPECT_GE(g.width, 2) << "a width of 1 would make the terminating byte a row";
            EXPECT_EQ(g.coverage.size(), std::size_t{g.width} * g.height + 1);
            EXPECT_EQ(g.coverage.back(), 0) << "terminating byte";
            EXPECT_GE(g.coverage.data() - GlyphRecords, 14);
            EXPECT_LE(static_cast<std::size_t>(g.coverage.data() + g.coverage.size() - GlyphRecords),
                      GlyphRecordsSize);
            EXPECT_GT(g.advance, 0.0);
        });
    }
}

TEST(Fonts, EveryGlyphStaysWithinItsFontsLineBox) {
    for (const Scheme& s : Schemes) {
        forEachGlyph(*s.font, [&](char32_t, const Glyph& g) {
            EXPECT_GE(g.offsetY, s.capTop);
            EXPECT_LE(bottomOf(g), s.descenderBottom);
        });
    }
}

// Which rows a kind of character takes, by the habits of Latin type.
TEST(Fonts, LettersDigitsAndPunctuationSitWhereAReaderExpectsThem) {
    for (const Scheme& s : Schemes) {
        const Font& font = *s.font;
        const auto glyph = [&](char c) { return lookupGlyph(font, static_cast<unsigned char>(c)); };
        const auto each = [&](std::string_view characters, auto check) {
            for (const char c : characters) {
                SCOPED_TRACE(nameOf(font, static_cast<unsigned char>(c)));
                check(glyph(c));
            }
        };
        // Capitals, digits and ascenders hang from the capital height and reach
        // the baseline (round ones may overshoot it by a row; some descend).
        each("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789bdfhkl", [&](const Glyph& g) {
            EXPECT_EQ(g.offsetY, s.capTop);
            EXPECT_GE(bottomOf(g), s.baseline);
        });
        // Small letters without ascender or descender fill the x-height.
        each("acemnorsuvwxz", [&](const Glyph& g) {
            EXPECT_EQ(g.offsetY, s.xTop);
            EXPECT_GE(bottomOf(g), s.baseline);
            EXPECT_LE(bottomOf(g), s.baseline + 1);
        });
        // Descenders reach the bottom of the line box.
        each("gjpqy", [&](const Glyph& g) {
            EXPECT_LE(g.offsetY, s.xTop);
            EXPECT_EQ(bottomOf(g), s.descenderBottom);
        });
        // The period stands on the baseline, the comma hangs through it.
        each(".", [&](const Glyph& g) { EXPECT_EQ(bottomOf(g), s.baseline); });
        each(",", [&](const Glyph& g) {
            EXPECT_LT(g.offsetY, s.baseline);
            EXPECT_GT(bottomOf(g), s.baseline);
        });
        // Quotes and accents hang from the capital height, above the middle of the x-height.
        each("\"'`^", [&](const Glyph& g) {
            EXPECT_EQ(g.offsetY, s.capTop);
            EXPECT_LE(2 * bottomOf(g), s.xTop + s.baseline);
        });
        // Brackets and the bar span the whole line box.
        each("()[]{}|", [&](const Glyph& g) {
            EXPECT_EQ(g.offsetY, s.capTop);
            EXPECT_EQ(bottomOf(g), s.descenderBottom);
        });
        // The operators share the middle of the hyphen.
        const int hyphenMiddle = 2 * glyph('-').offsetY + glyph('-').height;
        each("+=<>~", [&](const Glyph& g) { EXPECT_EQ(2 * g.offsetY + g.height, hyphenMiddle); });
        // The underscore lies below the baseline.
        each("_", [&](const Glyph& g) { EXPECT_GE(g.offsetY, s.baseline); });
    }
}

TEST(Fonts, ARowOfUnderscoresJoinsUp) {
    for (const Font* font : {&LargeFont, &SmallFont}) {
        SCOPED_TRACE(font->name);
        const Glyph g = lookupGlyph(*font, U'_');
        double pen = 0;
        for (int i = 0; i < 100; ++i) {
            const double next = pen + g.advance;
            ASSERT_LE(std::floor(next) - std::floor(pen), g.offsetX + g.width) << i;
            pen = next;
        }
    }
}

TEST(Fonts, TheSpaceAdvancesThePenAndHasNoRows) {
    for (const Font* font : {&LargeFont, &SmallFont}) {
        SCOPED_TRACE(font->name);
        const Glyph space = lookupGlyph(*font, U' ');
        EXPECT_EQ(space.height, 0);
        ASSERT_EQ(space.coverage.size(), 1u);  // only the terminating byte
        EXPECT_EQ(space.coverage[0], 0);
        EXPECT_GT(space.advance, 0.5 * lookupGlyph(*font, U'n').advance);
    }
}

TEST(LargeFont, AdvancesAreWholeSeventhsOfTenAndHoldTheBox) {
    forEachGlyph(LargeFont, [](char32_t, const Glyph& g) {
        const double k = g.advance * 7 / 10;
        EXPECT_NEAR(k, std::round(k), 1e-5);
        EXPECT_GE(std::round(k), 4);
        EXPECT_LE(std::round(k), 10);
        EXPECT_GE(g.offsetX, 0);
        EXPECT_LE(g.offsetX + g.width, g.advance);
    });
}

TEST(SmallFont, GlyphsStartAtThePenAndAdvanceByAboutTheirWidth) {
    forEachGlyph(SmallFont, [](char32_t, const Glyph& g) {
        EXPECT_EQ(g.offsetX, 0);
        EXPECT_NEAR(g.advance, g.width, 0.6);
    });
}

std::set<int> coverageValues(const Font& font) {
    std::set<int> values;
    forEachGlyph(font, [&](char32_t, const Glyph& g) {
        for (std::size_t i = 0; i + 1 < g.coverage.size(); ++i) values.insert(g.coverage[i]);
    });
    return values;
}

TEST(LargeFont, CoverageIsSevenBySevenBoxSampling) {
    std::set<int> allowed{254};
    for (int k = 0; k <= 49; ++k) allowed.insert(255 * k / 49);
    const std::set<int> used = coverageValues(LargeFont);
    for (int v : used) EXPECT_TRUE(allowed.count(v)) << v;
    EXPECT_TRUE(used.count(0) && used.count(255));
    EXPECT_GT(used.size(), 40u);  // real anti-aliasing, not a bilevel bitmap
}

TEST(SmallFont, CoverageIsSmoothOverTheWholeRange) {
    const std::set<int> used = coverageValues(SmallFont);
    EXPECT_TRUE(used.count(0) && used.count(255));
    EXPECT_GT(used.size(), 150u);
    bool beyondSevenBySeven = false;
    for (int v : used) beyondSevenBySeven |= v != 255 * (v * 49 / 255) / 49;
    EXPECT_TRUE(beyondSevenBySeven);
}

TEST(Fonts, EveryGlyphButTheSpaceIsAShapeWithSolidStrokes) {
    for (const Font* font : {&LargeFont, &SmallFont}) {
        forEachGlyph(*font, [&](char32_t c, const Glyph& g) {
            if (c == ' ') return;
            const std::size_t cells = g.coverage.size() - 1;
            std::size_t solid = 0;
            for (std::size_t i = 0; i < cells; ++i) solid += g.coverage[i] >= 254;
            EXPECT_GT(solid, 0u);
            // A bar or a dot may be one solid block, nothing larger may.
            if (g.width > 3 && g.height > 3) {
                EXPECT_LT(solid, cells);
            }
            // Ink reaches within a pixel of every edge: the box fits the glyph.
            const auto inked = [&](std::size_t row, std::size_t col) { return g.coverage[row * g.width + col] > 0; };
            const std::size_t lastRow = g.height - 1u, lastCol = g.width - 1u;
            bool top = false, bottom = false, left = false, right = false;
            for (std::size_t col = 0; col < g.width; ++col) {
                top |= inked(0, col) || inked(std::min<std::size_t>(1, lastRow), col);
                bottom |= inked(lastRow, col) || inked(lastRow - std::min<std::size_t>(1, lastRow), col);
            }
            for (std::size_t row = 0; row < g.height; ++row) {
                left |= inked(row, 0) || inked(row, 1);
                right |= inked(row, lastCol) || inked(row, lastCol - 1);
            }
            EXPECT_TRUE(top && bottom && left && right);
        });
    }
}

TEST(SmallFont, EveryGlyphHasAntiAliasedEdges) {
    forEachGlyph(SmallFont, [](char32_t c, const Glyph& g) {
        if (c == ' ' || c == '_') return;  // the underscore is a bar on the pixel grid, to join up
        std::size_t partial = 0;
        for (std::size_t i = 0; i + 1 < g.coverage.size(); ++i) partial += g.coverage[i] > 0 && g.coverage[i] < 254;
        EXPECT_GT(partial, 0u);
    });
}

TEST(Fonts, OnlyTheLowEightBitsSelectAGlyph) {
    for (const Font* font : {&LargeFont, &SmallFont}) {
        EXPECT_EQ(lookupGlyph(*font, U'\u0141').coverage.data(), lookupGlyph(*font, U'A').coverage.data());
        EXPECT_EQ(lookupGlyph(*font, 0x1234'5600u + 'S').coverage.data(), lookupGlyph(*font, U'S').coverage.data());
    }
}

// A hand-made blob with one record at offset 3, for the lookup rules the
// built-in data never exercises.
struct TestRecord {
    std::uint16_t width;
    std::int32_t offsetX;
    std::int32_t offsetY;
    std::uint32_t advanceBits;
};
std::vector<std::uint8_t> testBlob;
std::span<const std::uint8_t> testRecords() { return testBlob; }

void makeTestBlob(const TestRecord& r, std::size_t coverageBytes) {
    testBlob.assign(3, 0xEE);
    const auto put = [](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) testBlob.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(r.width, 2);
    put(static_cast<std::uint32_t>(r.offsetX), 4);
    put(static_cast<std::uint32_t>(r.offsetY), 4);
    put(r.advanceBits, 4);
    for (std::size_t i = 0; i < coverageBytes; ++i) testBlob.push_back(static_cast<std::uint8_t>(i));
}

FontEntry testEntries[256] = {};
const Font TestFont{"TestFont", testEntries, testRecords};

TEST(Fonts, OffsetsAreClampedToPlusMinusTwoToTheThirtyAndTheAdvanceIsWidened) {
    const struct {
        std::int32_t stored;
        std::int32_t clamped;
    } cases[] = {
        {0, 0},
        {-5, -5},
        {(1 << 30) - 1, (1 << 30) - 1},
        {1 << 30, (1 << 30) - 1},
        {INT32_MAX, (1 << 30) - 1},
        {-(1 << 30), -(1 << 30)},
        {-(1 << 30) - 1, -(1 << 30)},
        {INT32_MIN, -(1 << 30)},
    };
    constexpr std::uint32_t AdvanceBits = 0x3FC00001u;  // 1.5 plus one unit in the last place
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        makeTestBlob({3, c.stored, c.stored, AdvanceBits}, 7);
        testEntries['Q'] = {3, 7};
        const Glyph g = lookupGlyph(TestFont, U'Q');
        EXPECT_EQ(g.offsetX, c.clamped);
        EXPECT_EQ(g.offsetY, c.clamped);
        EXPECT_EQ(g.width, 3);
        EXPECT_EQ(g.height, 2);  // 7 / 3: the terminating byte makes no third row
        EXPECT_EQ(g.advance, static_cast<double>(std::bit_cast<float>(AdvanceBits)));
        EXPECT_EQ(g.coverage.data(), testBlob.data() + 3 + 14);
        EXPECT_EQ(g.coverage.size(), 7u);
    }
}

using FontDeathTest = testing::Test;

TEST(FontDeathTest, ACharacterTheFontLacksStopsTheProgram) {
    EXPECT_DEATH(lookupGlyph(SmallFont, U'\t'), "SmallFont.*U\\+0009");
    EXPECT_DEATH(lookupGlyph(LargeFont, U'\x7F'), "LargeFont.*U\\+007F");
    EXPECT_DEATH(lookupGlyph(LargeFont, U'\u00E9'), "LargeFont.*U\\+00E9");
    EXPECT_DEATH(lookupGlyph(SmallFont, 0x100u), "SmallFont.*U\\+0100 \\(code 0\\)");
}

TEST(FontDeathTest, ARecordOfWidthZeroStopsTheProgram) {
    makeTestBlob({0, 0, 0, 0}, 5);
    testEntries['Q'] = {3, 5};
    EXPECT_DEATH(lookupGlyph(TestFont, U'Q'), "TestFont.*width 0");
}

TEST(FontDeathTest, ARecordRunningPastTheBlobStopsTheProgram) {
    makeTestBlob({2, 0, 0, 0}, 5);
    testEntries['Q'] = {3, 6};
    EXPECT_DEATH(lookupGlyph(TestFont, U'Q'), "TestFont.*outside");
}

}  // namespace
