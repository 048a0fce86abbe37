/*
 * Serves the demo's texts as views into one embedded byte block, cut where the generated content
 * layout says each piece lies. Compile-time checks keep every piece the layout names inside the
 * layout's block size. At run time, demoTextBlock stops the program if the embedded size differs
 * from that size. The named pieces, greetingRow, invitationLine and invitationField all cut the
 * block through textPiece. CharCursor walks any such piece as UTF-8 code points.
 */
#include "text/demo_text.h"

#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>

// The block contentgen wrote, embedded byte for byte.
extern const std::uint8_t DemoTextBytes[];
extern const std::size_t DemoTextBytesSize;

namespace {

// Every piece the layout names lies inside the block: checked when compiling.
constexpr bool inside(const content::Piece& p) {
    // Offset is tested first, so the subtraction cannot wrap and offset + length is never formed:
    // with a size of 100, offset 90 passes with length 10 and fails with 11.
    return p.offset <= content::TextBlockSize && p.length <= content::TextBlockSize - p.offset;
}
template <std::size_t N>
constexpr bool allInside(const content::Piece (&pieces)[N]) {
    for (const content::Piece& p : pieces) {
        if (!inside(p)) return false;
    }
    return true;
}
static_assert(inside(content::Signature) && inside(content::ComeTo) && inside(content::GreetingsHeader) &&
              inside(content::GreetingHandles) && inside(content::UpperNote) && inside(content::MiddleNote) &&
              inside(content::LowerNote) && inside(content::ScrollersTitle) && inside(content::MadeWith) &&
              inside(content::InvitationLines));
static_assert(allInside(content::RowHandles) && allInside(content::InvitationLinePieces));
// One start more than rows, so row r ends where row r + 1 starts and greetingRow can always read
// RowStarts[r + 1].
static_assert(std::size(content::RowStarts) == content::GreetingRowCount + 1);
static_assert(std::size(content::InvitationLinePieces) == content::InvitationLineCount);

// The same three spaces contentgen puts between handles when it measures a row, so a joined row is
// no wider than the width checked at build time.
constexpr std::string_view HandleSeparator = "   ";

}  // namespace

std::string_view demoTextBlock() {
    // The block and the layout come from one run of the generator; a build
    // that mixed two runs stops here rather than read past the block.
    if (DemoTextBytesSize != content::TextBlockSize) {
        std::fprintf(stderr, "demo text: the embedded block has %zu bytes, its layout says %zu\n",
                     DemoTextBytesSize, content::TextBlockSize);
        std::abort();
    }
    return {reinterpret_cast<const char*>(DemoTextBytes), content::TextBlockSize};
}

std::string_view textPiece(const content::Piece& piece) {
    // For the layout's pieces the static_asserts keep offset and length within the block, so
    // substr neither throws nor shortens them.
    return demoTextBlock().substr(piece.offset, piece.length);
}

const std::string_view SignatureText = textPiece(content::Signature);
const std::string_view ComeToText = textPiece(content::ComeTo);
const std::string_view GreetingsHeaderText = textPiece(content::GreetingsHeader);
const std::string_view GreetingHandles = textPiece(content::GreetingHandles);
const std::string_view UpperNoteText = textPiece(content::UpperNote);
const std::string_view MiddleNoteText = textPiece(content::MiddleNote);
const std::string_view LowerNoteText = textPiece(content::LowerNote);
const std::string_view ScrollersTitleText = textPiece(content::ScrollersTitle);
const std::string_view MadeWithText = textPiece(content::MadeWith);
const std::string_view InvitationLines = textPiece(content::InvitationLines);

std::string greetingRow(int row) {
    // The range is checked by assert only in builds without NDEBUG.
    assert(row >= 0 && row < GreetingRowCount);
    const auto r = static_cast<std::size_t>(row);
    std::string joined;
    // With RowStarts {0, 3, 5}, row 1 joins RowHandles[3] and RowHandles[4].
    for (std::size_t i = content::RowStarts[r]; i < content::RowStarts[r + 1]; ++i) {
        if (!joined.empty()) joined += HandleSeparator;
        joined += textPiece(content::RowHandles[i]);
    }
    return joined;
}

std::string_view invitationLine(int line) {
    assert(line >= 0 && line < InvitationLineCount);
    return textPiece(content::InvitationLinePieces[static_cast<std::size_t>(line)]);
}

std::string_view invitationField(std::string_view name) {
    for (const content::PlacedField& f : content::InvitationFields) {
        // The first match in InvitationFields wins; contentgen writes them sorted by line, then
        // column, so a repeated name gives its topmost, leftmost field.
        if (name == f.name) return textPiece(f.piece);
    }
    return {};
}

char32_t CharCursor::next() {
    // EndOfText is one past the highest Unicode code point.
    if (index_ >= text_.size()) return EndOfText;
    const auto lead = static_cast<unsigned char>(text_[index_++]);
    int continuation;
    char32_t code;
    if (lead < 0x80) {
        return lead;
    } else if (lead < 0xE0) {
        continuation = 1;
        code = lead & 0x1F;
    } else if (lead < 0xF0) {
        continuation = 2;
        code = lead & 0x0F;
    } else {
        continuation = 3;
        code = lead & 0x07;
    }
    // The demo's texts are printable ASCII (checked when building); other
    // bytes are not validated: a sequence cut short by the end of the piece
    // just ends there.
    for (int i = 0; i < continuation && index_ < text_.size(); ++i) {
        // For the bytes 0xC3 0xA9: the lead gives 0x03, and (0x03 << 6) | 0x29 = 0xE9.
        code = (code << 6) | (static_cast<unsigned char>(text_[index_++]) & 0x3F);
    }
    return code;
}
