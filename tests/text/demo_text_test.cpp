// The demo's texts as the build laid them out, held by what must be true of
// any content folder: every piece is a slice of the block, the signature
// stands inside the greetings header, every handle stands on one row, every
// invitation field at its column, every character has a glyph in the font
// that draws it, and every piece fits its place on the canvas. Then the
// character iteration, on small fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/demo_text.h"
#include "text/font.h"
#include "text/text_places.h"

namespace {

struct NamedPiece {
    const char* name;
    std::string_view text;
};

std::vector<NamedPiece> namedPieces() {
    return {
        {"SignatureText", SignatureText},   {"ComeToText", ComeToText},
        {"GreetingsHeaderText", GreetingsHeaderText}, {"GreetingHandles", GreetingHandles},
        {"UpperNoteText", UpperNoteText},   {"MiddleNoteText", MiddleNoteText},
        {"LowerNoteText", LowerNoteText},   {"ScrollersTitleText", ScrollersTitleText},
        {"MadeWithText", MadeWithText},     {"InvitationLines", InvitationLines},
    };
}

bool isSlice(std::string_view piece) {
    const std::string_view block = demoTextBlock();
    return piece.data() >= block.data() && piece.data() + piece.size() <= block.data() + block.size();
}

// The advances of a text summed in order, as the scenes lay it out.
double widthOf(std::string_view text, const Font& font) {
    double width = 0.0;
    for (char c : text) width += lookupGlyph(font, static_cast<unsigned char>(c)).advance;
    return width;
}

// The font of character n of the greetings header.
const Font& headerFont(std::size_t n) {
    return n >= content::HeaderSignatureFirst && n <= content::HeaderSignatureLast ? SmallFont : LargeFont;
}

TEST(DemoText, TheBlockIsPrintableAsciiAndEveryPieceASliceOfIt) {
    const std::string_view block = demoTextBlock();
    ASSERT_EQ(block.size(), content::TextBlockSize);
    for (char c : block) {
        EXPECT_GE(static_cast<unsigned char>(c), 0x20u);
        EXPECT_LE(static_cast<unsigned char>(c), 0x7Eu);
    }
    for (const NamedPiece& p : namedPieces()) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(isSlice(p.text));
        if (p.text.data() != InvitationLines.data()) {
            EXPECT_FALSE(p.text.empty());
            EXPECT_NE(p.text.front(), ' ');
            EXPECT_NE(p.text.back(), ' ');
        }
    }
    // The invitation's lines close the block.
    EXPECT_EQ(InvitationLines.data() + InvitationLines.size(), block.data() + block.size());
}

TEST(DemoText, TheSignatureStandsInsideTheGreetingsHeader) {
    ASSERT_LE(content::HeaderSignatureLast, GreetingsHeaderText.size());
    EXPECT_EQ(content::HeaderSignatureLast - content::HeaderSignatureFirst + 1, SignatureText.size());
    EXPECT_EQ(GreetingsHeaderText.substr(content::HeaderSignatureFirst, SignatureText.size()), SignatureText);
}

TEST(DemoText, EveryHandleStandsOnOneRowJoinedByThreeSpaces) {
    ASSERT_GE(GreetingRowCount, 1);
    ASSERT_LE(GreetingRowCount, places::MaxGreetingRows);
    std::vector<const char*> seen;
    for (int row = 0; row < GreetingRowCount; ++row) {
        SCOPED_TRACE(row);
        const auto r = static_cast<std::size_t>(row);
        std::string expected;
        ASSERT_LT(content::RowStarts[r], content::RowStarts[r + 1]);  // no empty row
        for (std::size_t i = content::RowStarts[r]; i < content::RowStarts[r + 1]; ++i) {
            const std::string_view handle = textPiece(content::RowHandles[i]);
            // Each handle is a slice of GreetingHandles, used once.
            EXPECT_GE(handle.data(), GreetingHandles.data());
            EXPECT_LE(handle.data() + handle.size(), GreetingHandles.data() + GreetingHandles.size());
            EXPECT_EQ(std::count(seen.begin(), seen.end(), handle.data()), 0);
            seen.push_back(handle.data());
            if (!expected.empty()) expected += "   ";
            expected += handle;
        }
        EXPECT_EQ(greetingRow(row), expected);
    }
    // Together the rows show every byte of GreetingHandles once.
    std::size_t covered = 0;
    for (const content::Piece& p : content::RowHandles) covered += p.length;
    EXPECT_EQ(covered, GreetingHandles.size());
}

TEST(DemoText, EveryInvitationFieldStandsAtItsColumnWithSpacesAround) {
    std::vector<std::string> masks;  // 'f' where a field is
    for (int i = 0; i < InvitationLineCount; ++i) masks.emplace_back(invitationLine(i).size(), ' ');
    for (const content::PlacedField& f : content::InvitationFields) {
        SCOPED_TRACE(f.name);
        ASSERT_GE(f.line, 0);
        ASSERT_LT(f.line, InvitationLineCount);
        const std::string_view line = invitationLine(f.line);
        const auto column = static_cast<std::size_t>(f.column);
        ASSERT_LE(column + f.piece.length, line.size());
        EXPECT_EQ(line.substr(column, f.piece.length), textPiece(f.piece));
        EXPECT_EQ(line.data() + column, textPiece(f.piece).data());  // the same bytes, not a copy
        if (column > 0) {
            EXPECT_EQ(line[column - 1], ' ');
        }
        if (column + f.piece.length < line.size()) {
            EXPECT_EQ(line[column + f.piece.length], ' ');
        }
        std::string& mask = masks[static_cast<std::size_t>(f.line)];
        for (std::size_t c = column; c < column + f.piece.length; ++c) {
            EXPECT_EQ(mask[c], ' ') << "two fields at column " << c;
            mask[c] = 'f';
        }
    }
    for (int i = 0; i < InvitationLineCount; ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        const std::string_view line = invitationLine(i);
        const std::string& mask = masks[static_cast<std::size_t>(i)];
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (mask[c] == ' ') {
                EXPECT_EQ(line[c], ' ') << "column " << c;
            }
        }
        // A line ends with its last field.
        if (!line.empty()) {
            EXPECT_EQ(mask.back(), 'f');
        }
    }
}

TEST(DemoText, EveryCharacterHasAGlyphInTheFontThatDrawsIt) {
    for (const NamedPiece& p : namedPieces()) {
        SCOPED_TRACE(p.name);
        for (std::size_t n = 0; n < p.text.size(); ++n) {
            const bool header = p.text.data() == GreetingsHeaderText.data();
            const Font& font = p.text.data() == SignatureText.data() ? SmallFont
                               : header                               ? headerFont(n)
                                                                      : LargeFont;
            EXPECT_TRUE(fontHasGlyph(font, static_cast<unsigned char>(p.text[n])))
                << "'" << p.text[n] << "' at " << n << " in " << font.name;
        }
    }
}

TEST(DemoText, EveryStandingPieceFitsTheCanvasFromItsPlace) {
    struct Place {
        const char* name;
        std::string_view text;
        std::int32_t left;
    };
    const Place standing[] = {
        {"ComeToText", ComeToText, 0},  // wraps around the canvas
        {"UpperNoteText", UpperNoteText, places::TextLeft},
        {"MiddleNoteText", MiddleNoteText, places::TextLeft},
        {"LowerNoteText", LowerNoteText, places::LowerNoteLeft},
        {"ScrollersTitleText", ScrollersTitleText, places::TextLeft},
        {"MadeWithText", MadeWithText, places::TextLeft},
    };
    for (const Place& p : standing) {
        EXPECT_LE(p.left + widthOf(p.text, LargeFont), places::CanvasWidth) << p.name;
    }
    for (int row = 0; row < GreetingRowCount; ++row) {
        EXPECT_LE(places::TextLeft + widthOf(greetingRow(row), LargeFont), places::CanvasWidth) << row;
    }
    double header = 0.0;
    for (std::size_t n = 0; n < GreetingsHeaderText.size(); ++n) {
        header += lookupGlyph(headerFont(n), static_cast<unsigned char>(GreetingsHeaderText[n])).advance;
    }
    EXPECT_LE(places::TextLeft + header, places::CanvasWidth);
    // The signature leaves itself room to bounce.
    EXPECT_LT(widthOf(SignatureText, SmallFont) + 2 * places::SignatureMargin, places::CanvasWidth);
}

TEST(CharCursor, YieldsEveryCharacterThenTheEndMarker) {
    CharCursor cursor("Ab -");
    std::u32string seen;
    for (char32_t c = cursor.next(); c != EndOfText; c = cursor.next()) seen += c;
    EXPECT_EQ(seen, U"Ab -");
    EXPECT_EQ(cursor.next(), EndOfText);
    EXPECT_EQ(EndOfText, 0x110000u);
    EXPECT_EQ(CharCursor("").next(), EndOfText);
}

TEST(CharCursor, DecodesMultiByteSequences) {
    CharCursor cursor("A\xC5\x81\xE2\x82\xAC\xF0\x9F\x98\x80z");  // A, U+0141, U+20AC, U+1F600, z
    EXPECT_EQ(cursor.next(), U'A');
    EXPECT_EQ(cursor.next(), 0x141u);
    EXPECT_EQ(cursor.next(), 0x20ACu);
    EXPECT_EQ(cursor.next(), 0x1F600u);
    EXPECT_EQ(cursor.next(), U'z');
    EXPECT_EQ(cursor.next(), EndOfText);
}

TEST(CharCursor, ASequenceCutShortEndsWithThePiece) {
    const std::string_view text("\xE2\x82\xAC\xE2\x82", 5);
    CharCursor cursor(text.substr(3));  // a three-byte lead with only one continuation byte
    EXPECT_EQ(cursor.next(), (0x2u << 6) | 0x2u);
    EXPECT_EQ(cursor.next(), EndOfText);
}

}  // namespace
