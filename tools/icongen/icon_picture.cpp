/*
 * Draws a square RGB icon of the letter 'M'. placeLetter finds the largest whole-number
 * enlargement of the SmallFont glyph that fits inside a border of about a thirty-second of the
 * size and centres it. When even one pixel per glyph pixel does not fit, it falls back to
 * LargeFont at 1:1 and clears signatureFont. drawIcon relies on fontOf reading that flag, so it
 * looks up the same glyph that was measured. It then fills the picture with ClearColour and blends
 * the text colour over each pixel the enlarged glyph covers.
 */
#include "tools/icongen/icon_picture.h"

#include <cassert>

#include "scenes/timeline.h"
#include "text/font.h"

namespace {

constexpr char32_t Letter = 'M';  // the first letter of "Mox-Space"

// The text colour at the top of its pulse (colours.txt's text-bright), where
// the signature is brightest against the backdrop.
constexpr std::uint8_t IconPulse = 255;

// Must agree with placeLetter's choice, or drawIcon would step through a glyph of other dimensions
// than the placement was computed for.
const Font& fontOf(const LetterPlacement& placement) {
    return placement.signatureFont ? SmallFont : LargeFont;
}

// One channel of the text colour laid over the background's with the glyph's
// coverage, rounded to nearest.
std::uint8_t blend(std::uint32_t text, std::uint32_t back, std::uint32_t coverage) {
    // Coverage 255 gives the text value exactly and 0 the background's; for example, text 200 over
    // back 12 at coverage 128 gives (25600 + 1524 + 127) / 255 = 106.
    return static_cast<std::uint8_t>((text * coverage + back * (255 - coverage) + 127) / 255);
}

}  // namespace

LetterPlacement placeLetter(std::int32_t size) {
    assert(size > 0);
    // For size 64 the border is (64 + 31) / 32 = 2, leaving room 60; a glyph whose larger side is
    // 7 would get factor 60 / 7 = 8.
    const std::int32_t border = (size + 31) / 32;
    const std::int32_t room = size - 2 * border;
    LetterPlacement placement;
    Glyph glyph = lookupGlyph(SmallFont, Letter);
    const std::int32_t larger = glyph.width > glyph.height ? glyph.width : glyph.height;
    placement.factor = room / larger;
    if (placement.factor == 0) {
        placement.signatureFont = false;
        placement.factor = 1;
        glyph = lookupGlyph(LargeFont, Letter);
    }
    // Centred; an odd remainder leaves the extra pixel on the right and below.
    placement.x = (size - glyph.width * placement.factor) / 2;
    placement.y = (size - glyph.height * placement.factor) / 2;
    return placement;
}

RgbPicture drawIcon(std::int32_t size) {
    const LetterPlacement placement = placeLetter(size);
    const Glyph glyph = lookupGlyph(fontOf(placement), Letter);
    const std::uint32_t colour = textColour(IconPulse);
    // The packed colour holds red in the lowest byte, then green, then blue.
    const std::uint32_t red = colour & 0xFF;
    const std::uint32_t green = colour >> 8 & 0xFF;
    const std::uint32_t blue = colour >> 16 & 0xFF;

    RgbPicture picture;
    picture.size = size;
    // Three bytes per pixel with no alpha, rows of size * 3 bytes.
    picture.bytes.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 3);
    for (std::size_t i = 0; i < picture.bytes.size(); i += 3) {
        picture.bytes[i] = ClearColour.red;
        picture.bytes[i + 1] = ClearColour.green;
        picture.bytes[i + 2] = ClearColour.blue;
    }
    for (std::int32_t y = 0; y < size; ++y) {
        const std::int32_t row = (y - placement.y) / placement.factor;
        // Integer division truncates toward zero, so rows just above placement.y would also give
        // row 0; the y < placement.y test keeps them clear.
        if (y < placement.y || row >= glyph.height) continue;
        for (std::int32_t x = 0; x < size; ++x) {
            const std::int32_t column = (x - placement.x) / placement.factor;
            if (x < placement.x || column >= glyph.width) continue;
            const std::uint32_t coverage = glyph.coverage[static_cast<std::size_t>(row * glyph.width + column)];
            std::uint8_t* pixel = &picture.bytes[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                                  static_cast<std::size_t>(x)) * 3];
            pixel[0] = blend(red, ClearColour.red, coverage);
            pixel[1] = blend(green, ClearColour.green, coverage);
            pixel[2] = blend(blue, ClearColour.blue, coverage);
        }
    }
    return picture;
}
