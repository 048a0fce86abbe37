// Every word the demo shows: slices of one constant block of text, laid out
// at build time by tools/contentgen from the content folder's texts.txt and
// party.txt (content/content_layout.h says where each piece lies).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "content/content_layout.h"

// The whole block: printable ASCII, embedded at build time.
std::string_view demoTextBlock();

// A piece of the block, as the generated layout gives it.
std::string_view textPiece(const content::Piece& piece);

// The named pieces, slices of demoTextBlock() that live as long as the program.
extern const std::string_view SignatureText;        // the group, from party.txt
extern const std::string_view ComeToText;           // the slogan
extern const std::string_view GreetingsHeaderText;  // with the signature inside
extern const std::string_view GreetingHandles;      // the handles back to back
extern const std::string_view UpperNoteText;
extern const std::string_view MiddleNoteText;
extern const std::string_view LowerNoteText;
extern const std::string_view ScrollersTitleText;
extern const std::string_view MadeWithText;
extern const std::string_view InvitationLines;      // the lines back to back

inline constexpr int GreetingRowCount = content::GreetingRowCount;
inline constexpr int InvitationLineCount = content::InvitationLineCount;

// Row `row` (0 up to GreetingRowCount) of the greeted handles, joined by
// three spaces.
std::string greetingRow(int row);
// Line `line` (0 up to InvitationLineCount) of the invitation; a line without
// fields is empty.
std::string_view invitationLine(int line);

// The first of the invitation's fields of that name (texts.txt's names:
// "date", "venue", ...; contentgen makes sure each is there), or empty.
std::string_view invitationField(std::string_view name);

// Iterates a piece as UTF-8 code points; yields EndOfText at the end.
inline constexpr char32_t EndOfText = 0x110000;
class CharCursor {
public:
    explicit CharCursor(std::string_view text) : text_(text) {}
    char32_t next();

private:
    std::string_view text_;
    std::size_t index_ = 0;
};
