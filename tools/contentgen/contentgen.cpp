// contentgen: checks the content folder and makes the demo's text block and
// the header that says where every piece of it lies.
//
//   contentgen CONTENT_DIR TEXT_BLOCK_OUT HEADER_OUT
//
// Reads texts.txt, party.txt and colours.txt from CONTENT_DIR. A mistake
// (a missing, unknown or repeated field, a character outside printable ASCII
// or without a glyph in the font that draws it, a text too long or too short
// for its place, a bad colour) is one line on standard error,
//   FILE:LINE: FIELD: what is wrong (the limit)
// (FILE: FIELD: ... for a field the file lacks);
// every mistake is reported, nothing is written and the status is 1.
// Otherwise the block and the header are written.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "text/font.h"
#include "text/text_places.h"

namespace {

namespace fs = std::filesystem;

// One `key: value` line of a content file.
struct Entry {
    std::string file;  // the file's name, for messages
    int line = 0;
    std::string key;
    std::string value;
};

struct Mistakes {
    std::vector<std::string> lines;
    void add(const std::string& file, int line, std::string_view field, const std::string& what) {
        // Line 0: the file as a whole (a field it lacks).
        const std::string where = line > 0 ? file + ":" + std::to_string(line) : file;
        lines.push_back(where + ": " + std::string(field) + ": " + what);
    }
    void add(const Entry& e, std::string_view field, const std::string& what) { add(e.file, e.line, field, what); }
};

std::string trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// The code point that starts at s[i] (UTF-8), for naming a stray character.
char32_t codePointAt(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t code = more == 3 ? lead & 0x07 : more == 2 ? lead & 0x0F : more == 1 ? lead & 0x1F : lead;
    for (std::size_t k = i + 1; more > 0 && k < s.size(); --more, ++k) {
        code = code << 6 | (static_cast<unsigned char>(s[k]) & 0x3F);
    }
    return code;
}

std::string codeName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

// Reads a file of `key: value` lines: `#` starts a comment line, blank lines
// are ignored, the value is what follows the first colon without the spaces
// around it. A value holds printable ASCII only; a line without a colon is a
// mistake.
std::vector<Entry> readEntries(const fs::path& path, Mistakes& mistakes) {
    const std::string name = path.filename().string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        mistakes.add(name, 0, "(file)", "cannot be read from " + path.parent_path().string());
        return {};
    }
    std::vector<Entry> entries;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const std::string line = trimmed(text);
        if (line.empty() || line[0] == '#') continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            mistakes.add(name, number, trimmed(line.substr(0, 24)), "is not a `name: value` line");
            continue;
        }
        Entry e{name, number, trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1))};
        // A character outside printable ASCII is reported (never masked) and
        // left out, so the rest of the field is still checked.
        std::string printable;
        for (std::size_t i = 0; i < e.value.size(); ++i) {
            const auto c = static_cast<unsigned char>(e.value[i]);
            if (c >= 0x20 && c <= 0x7E) {
                printable += e.value[i];
                continue;
            }
            mistakes.add(e, e.key,
                         "character " + codeName(codePointAt(e.value, i)) +
                             " is outside printable ASCII (0x20 to 0x7E)");
            while (i + 1 < e.value.size() && (static_cast<unsigned char>(e.value[i + 1]) & 0xC0) == 0x80) ++i;
        }
        e.value = printable;
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<std::string> splitBars(const std::string& value) {
    std::vector<std::string> parts;
    std::stringstream in(value);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(trimmed(part));
    if (!value.empty() && value.back() == '|') parts.emplace_back();
    return parts;
}

std::string quoted(char c) { return std::string("'") + c + "'"; }

std::string pixels(double width) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", width);
    return text;
}

// The width of a text in pixels: its glyphs' advances summed in order. A
// character without a glyph is a mistake, reported once per character.
double measure(const std::string& text, const Font& font, const Entry& e, std::string_view field,
               Mistakes& mistakes) {
    double width = 0.0;
    std::string missing;
    for (const char c : text) {
        if (!fontHasGlyph(font, static_cast<unsigned char>(c))) {
            if (missing.find(c) == std::string::npos) {
                missing += c;
                mistakes.add(e, field, quoted(c) + " has no glyph in " + font.name);
            }
            continue;
        }
        width += lookupGlyph(font, static_cast<unsigned char>(c)).advance;
    }
    return width;
}

// A text drawn from `left` must end inside the canvas.
void checkFits(double width, std::int32_t left, const Entry& e, std::string_view field, Mistakes& mistakes) {
    const double room = places::CanvasWidth - left;
    if (width > room) {
        mistakes.add(e, field,
                     "is " + pixels(width) + " pixels wide from x = " + std::to_string(left) +
                         "; at most " + pixels(room) + " fit the " + std::to_string(places::CanvasWidth) +
                         "-pixel canvas");
    }
}

void checkNotEmpty(const std::string& text, const Entry& e, std::string_view field, Mistakes& mistakes) {
    if (text.empty()) mistakes.add(e, field, "is empty (at least 1 character)");
}

// ---- texts.txt --------------------------------------------------------------

// A field at a character column of one of the invitation's lines.
struct PlacedField {
    std::string name;
    int line = 0;
    int column = 0;
    std::string text;
    Entry entry;
};

// The fields that stand alone, in the order the block holds them.
constexpr std::string_view SingleFields[] = {"come-to",     "greetings-header", "handles",
                                             "note-middle", "note-lower",       "note-upper",
                                             "scrollers-title", "made-with"};
// The invitation's fields; `credit` may come more than once, the rest once.
constexpr std::string_view PlacedNames[] = {"call", "credits-title", "date",   "venue", "town",
                                            "country", "entry",      "web",    "matrix", "mastodon",
                                            "credit"};
constexpr std::string_view GroupToken = "{group}";

struct Texts {
    std::map<std::string, Entry> single;
    std::vector<Entry> rows;
    std::vector<PlacedField> placed;
    std::set<std::string> placedGiven;  // also those whose place is wrong
};

bool isOneOf(std::string_view name, const auto& names) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

Texts readTexts(const fs::path& dir, Mistakes& mistakes) {
    Texts texts;
    for (Entry& e : readEntries(dir / "texts.txt", mistakes)) {
        const std::size_t at = e.key.find('@');
        const std::string name = trimmed(e.key.substr(0, at));
        if (e.key == "row") {
            texts.rows.push_back(e);
        } else if (isOneOf(name, PlacedNames)) {
            texts.placedGiven.insert(name);
            PlacedField f{name, 0, 0, e.value, e};
            std::istringstream where(at == std::string::npos ? std::string() : e.key.substr(at + 1));
            std::string rest;
            if (!(where >> f.line >> f.column) || (where >> rest)) {
                mistakes.add(e, name, "needs its place: `" + name + " @ LINE COLUMN: text`");
            } else if (f.line < 0 || f.line >= places::MaxInvitationLines || f.column < 0) {
                mistakes.add(e, name,
                             "is placed at line " + std::to_string(f.line) + ", column " +
                                 std::to_string(f.column) + " (lines 0 to " +
                                 std::to_string(places::MaxInvitationLines - 1) + ", columns from 0)");
            } else {
                if (name != "credit") {
                    for (const PlacedField& other : texts.placed) {
                        if (other.name == name) {
                            mistakes.add(e, name, "is given twice (first on line " +
                                                      std::to_string(other.entry.line) + ")");
                        }
                    }
                }
                texts.placed.push_back(std::move(f));
            }
        } else if (isOneOf(e.key, SingleFields)) {
            if (const auto it = texts.single.find(e.key); it != texts.single.end()) {
                mistakes.add(e, e.key, "is given twice (first on line " + std::to_string(it->second.line) + ")");
            } else {
                texts.single.emplace(e.key, e);
            }
        } else {
            mistakes.add(e, e.key, "is not a field of texts.txt");
        }
    }
    for (const std::string_view name : SingleFields) {
        if (!texts.single.contains(std::string(name))) mistakes.add("texts.txt", 0, name, "is missing");
    }
    for (const std::string_view name : PlacedNames) {
        if (!texts.placedGiven.contains(std::string(name))) mistakes.add("texts.txt", 0, name, "is missing");
    }
    if (texts.rows.empty()) mistakes.add("texts.txt", 0, "row", "is missing (at least 1 row of handles)");
    return texts;
}

// ---- colours.txt ------------------------------------------------------------

struct Rgb {
    int red = 0, green = 0, blue = 0;
};

constexpr std::string_view ColourNames[] = {"text-dark", "text-bright", "clear", "backdrop-left",
                                            "backdrop-change"};

std::map<std::string, Rgb> readColours(const fs::path& dir, Mistakes& mistakes) {
    std::map<std::string, Rgb> colours;
    std::map<std::string, int> lines;
    for (const Entry& e : readEntries(dir / "colours.txt", mistakes)) {
        if (!isOneOf(e.key, ColourNames)) {
            mistakes.add(e, e.key, "is not a colour of colours.txt");
            continue;
        }
        if (lines.contains(e.key)) {
            mistakes.add(e, e.key, "is given twice (first on line " + std::to_string(lines[e.key]) + ")");
            continue;
        }
        lines[e.key] = e.line;
        // The change across the backdrop may run a whole step further than a
        // channel's range; the other colours are channels.
        const bool change = e.key == "backdrop-change";
        const int low = change ? -256 : 0;
        const int high = change ? 256 : 255;
        std::istringstream in(e.value);
        Rgb c;
        std::string rest;
        if (!(in >> c.red >> c.green >> c.blue) || (in >> rest) || std::min({c.red, c.green, c.blue}) < low ||
            std::max({c.red, c.green, c.blue}) > high) {
            mistakes.add(e, e.key,
                         "'" + e.value + "' is not three whole numbers red green blue, each " +
                             std::to_string(low) + " to " + std::to_string(high));
            continue;
        }
        colours[e.key] = c;
    }
    for (const std::string_view name : ColourNames) {
        if (!lines.contains(std::string(name))) mistakes.add("colours.txt", 0, name, "is missing");
    }
    // Across the backdrop a channel runs from left to left + change * 511 / 512.
    if (colours.contains("backdrop-left") && colours.contains("backdrop-change")) {
        const Rgb& left = colours["backdrop-left"];
        const Rgb& change = colours["backdrop-change"];
        const int ends[] = {left.red + change.red * 511 / 512, left.green + change.green * 511 / 512,
                            left.blue + change.blue * 511 / 512};
        if (std::min({ends[0], ends[1], ends[2]}) < 0 || std::max({ends[0], ends[1], ends[2]}) > 255) {
            mistakes.add("colours.txt", lines["backdrop-change"], "backdrop-change",
                         "takes the right edge to " + std::to_string(ends[0]) + " " + std::to_string(ends[1]) +
                             " " + std::to_string(ends[2]) + " (each channel 0 to 255)");
        }
    }
    return colours;
}

// ---- the block and its header ------------------------------------------------

struct Piece {
    std::size_t offset = 0, length = 0;
};

class Block {
public:
    Piece append(const std::string& text) {
        const Piece p{bytes_.size(), text.size()};
        bytes_ += text;
        return p;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

std::string pieceText(const Piece& p) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely about a memcpy
    // inside "{" + std::string.
    std::string text = "{";
    text += std::to_string(p.offset);
    text += ", ";
    text += std::to_string(p.length);
    text += "}";
    return text;
}

// Writes the file whole or not at all: a temporary file renamed into place.
bool writeFile(const fs::path& path, const std::string& bytes) {
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush()) return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

std::string rgbText(const Rgb& c) {
    return "{" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + "}";
}

std::string cString(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: contentgen CONTENT_DIR TEXT_BLOCK_OUT HEADER_OUT\n");
        return 2;
    }
    const fs::path dir = argv[1];
    Mistakes mistakes;

    // party.txt: the group signs the demo; the party names it in the .nfo.
    // (Its other keys are read by the build's packaging.)
    std::map<std::string, Entry> party;
    for (Entry& e : readEntries(dir / "party.txt", mistakes)) party.emplace(e.key, e);
    for (const char* key : {"group", "party"}) {
        if (!party.contains(key)) mistakes.add("party.txt", 0, key, "is missing");
    }
    const Texts texts = readTexts(dir, mistakes);
    const std::map<std::string, Rgb> colours = readColours(dir, mistakes);

    // The pieces drawn on their own, measured where they stand.
    Block block;
    std::string header;
    std::vector<std::string> handleText;
    std::vector<Piece> handlePieces;
    std::vector<std::vector<std::size_t>> rows;  // indexes into the handles
    std::size_t signatureFirst = 0;
    Piece signature, comeTo, headerPiece, handlesPiece, notes[3], scrollers, madeWith;

    double groupWidth = 0.0;
    if (party.contains("group")) {
        const Entry& g = party.at("group");
        checkNotEmpty(g.value, g, "group", mistakes);
        const double width = groupWidth = measure(g.value, SmallFont, g, "group", mistakes);
        // The bouncing signature needs room to move between its margins.
        const double room = places::CanvasWidth - 2 * places::SignatureMargin;
        if (width >= room) {
            mistakes.add(g, "group",
                         "the signature is " + pixels(width) + " pixels wide in SmallFont; it bounces between " +
                             "margins of " + pixels(places::SignatureMargin) + " and must be narrower than " +
                             pixels(room));
        }
        signature = block.append(g.value);
    }
    auto single = [&](const char* name) -> const Entry* {
        const auto it = texts.single.find(name);
        return it == texts.single.end() ? nullptr : &it->second;
    };
    if (const Entry* e = single("come-to")) {
        checkNotEmpty(e->value, *e, e->key, mistakes);
        // The slogan wraps around the canvas: it must not meet its own start.
        checkFits(measure(e->value, LargeFont, *e, e->key, mistakes), 0, *e, e->key, mistakes);
        comeTo = block.append(e->value);
    }
    if (const Entry* e = single("greetings-header"); e && party.contains("group")) {
        const std::string& group = party.at("group").value;
        const std::size_t at = e->value.find(GroupToken);
        if (at == std::string::npos || e->value.find(GroupToken, at + 1) != std::string::npos) {
            mistakes.add(*e, e->key, "must hold {group} once: the signature stands inside the header");
        } else {
            const std::string before = e->value.substr(0, at);
            const std::string after = e->value.substr(at + GroupToken.size());
            header = before + group + after;
            signatureFirst = before.size();
            const double width = measure(before, LargeFont, *e, e->key, mistakes) +
                                 groupWidth +
                                 measure(after, LargeFont, *e, e->key, mistakes);
            checkFits(width, places::TextLeft, *e, e->key, mistakes);
        }
        headerPiece = block.append(header);
    }
    if (const Entry* e = single("handles")) {
        handleText = splitBars(e->value);
        std::vector<std::string> seen;
        for (const std::string& h : handleText) {
            checkNotEmpty(h, *e, "handles", mistakes);
            if (std::find(seen.begin(), seen.end(), h) != seen.end()) {
                mistakes.add(*e, "handles", "'" + h + "' is given twice");
            }
            seen.push_back(h);
        }
        const std::size_t start = block.bytes().size();
        for (const std::string& h : handleText) handlePieces.push_back(block.append(h));
        handlesPiece = {start, block.bytes().size() - start};
    }
    // The rows: handles by name, in the order shown, each handle on one row.
    if (texts.rows.size() > static_cast<std::size_t>(places::MaxGreetingRows)) {
        mistakes.add(texts.rows.back(), "row",
                     std::to_string(texts.rows.size()) + " rows of handles; at most " +
                         std::to_string(places::MaxGreetingRows) + " stand above the notes");
    }
    std::vector<int> used(handleText.size(), 0);
    for (std::size_t r = 0; r < texts.rows.size(); ++r) {
        const Entry& e = texts.rows[r];
        const std::string field = "row " + std::to_string(r + 1);
        std::vector<std::size_t> row;
        std::string joined;
        for (const std::string& name : splitBars(e.value)) {
            const auto it = std::find(handleText.begin(), handleText.end(), name);
            if (it == handleText.end()) {
                mistakes.add(e, field, "'" + name + "' is not one of the handles");
                continue;
            }
            row.push_back(static_cast<std::size_t>(it - handleText.begin()));
            ++used[row.back()];
            joined += (joined.empty() ? "" : "   ") + name;
        }
        if (row.empty()) mistakes.add(e, field, "is empty (at least 1 handle)");
        checkFits(measure(joined, LargeFont, e, field, mistakes), places::TextLeft, e, field, mistakes);
        rows.push_back(row);
    }
    for (std::size_t i = 0; i < handleText.size(); ++i) {
        if (used[i] != 1 && !texts.rows.empty()) {
            const Entry& e = *single("handles");
            mistakes.add(e, "handles",
                         "'" + handleText[i] + "' stands on " + std::to_string(used[i]) + " rows (exactly 1)");
        }
    }
    const struct {
        const char* name;
        std::int32_t left;
    } standing[] = {{"note-middle", places::TextLeft}, {"note-lower", places::LowerNoteLeft},
                    {"note-upper", places::TextLeft},  {"scrollers-title", places::TextLeft},
                    {"made-with", places::TextLeft}};
    Piece* standingPieces[] = {&notes[0], &notes[1], &notes[2], &scrollers, &madeWith};
    for (std::size_t i = 0; i < std::size(standing); ++i) {
        if (const Entry* e = single(standing[i].name)) {
            checkNotEmpty(e->value, *e, e->key, mistakes);
            checkFits(measure(e->value, LargeFont, *e, e->key, mistakes), standing[i].left, *e, e->key,
                      mistakes);
            *standingPieces[i] = block.append(e->value);
        }
    }

    // The invitation: fields at character columns; each ends at least one
    // space before the next field of its line.
    std::vector<PlacedField> placed = texts.placed;
    std::stable_sort(placed.begin(), placed.end(), [](const PlacedField& a, const PlacedField& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    int lineCount = 0;
    for (const PlacedField& f : placed) lineCount = std::max(lineCount, f.line + 1);
    std::vector<std::string> lines(static_cast<std::size_t>(lineCount));
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const PlacedField& f = placed[i];
        checkNotEmpty(f.text, f.entry, f.name, mistakes);
        measure(f.text, LargeFont, f.entry, f.name, mistakes);
        if (i + 1 < placed.size() && placed[i + 1].line == f.line) {
            const PlacedField& next = placed[i + 1];
            const std::size_t end = static_cast<std::size_t>(f.column) + f.text.size();
            if (end >= static_cast<std::size_t>(next.column)) {
                mistakes.add(f.entry, f.name,
                             "is " + std::to_string(f.text.size()) + " characters from column " +
                                 std::to_string(f.column) + "; it must end before " + next.name + " at column " +
                                 std::to_string(next.column) + " (at most " +
                                 std::to_string(std::max(0, next.column - f.column - 1)) + ")");
            }
        }
        std::string& line = lines[static_cast<std::size_t>(f.line)];
        if (line.size() < static_cast<std::size_t>(f.column)) line.resize(static_cast<std::size_t>(f.column), ' ');
        line += f.text;
    }

    if (!mistakes.lines.empty()) {
        for (const std::string& m : mistakes.lines) std::fprintf(stderr, "%s\n", m.c_str());
        std::fprintf(stderr, "contentgen: %zu mistake%s in %s\n", mistakes.lines.size(),
                     mistakes.lines.size() == 1 ? "" : "s", dir.string().c_str());
        return 1;
    }

    const std::size_t invitationStart = block.bytes().size();
    std::vector<Piece> linePieces;
    for (const std::string& line : lines) linePieces.push_back(block.append(line));
    const Piece invitation{invitationStart, block.bytes().size() - invitationStart};

    std::ostringstream h;
    h << "// Generated by tools/contentgen from the content folder's texts.txt, party.txt\n"
         "// and colours.txt; do not edit. Offsets and lengths are bytes of the text block.\n"
         "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n\nnamespace content {\n\n"
         "struct Piece {\n    std::size_t offset;\n    std::size_t length;\n};\n\n"
      << "inline constexpr std::size_t TextBlockSize = " << block.bytes().size() << ";\n"
      << "inline constexpr Piece Signature" << pieceText(signature) << ";\n"
      << "inline constexpr Piece ComeTo" << pieceText(comeTo) << ";\n"
      << "inline constexpr Piece GreetingsHeader" << pieceText(headerPiece) << ";\n"
      << "// The characters of the header that are the signature, first and last.\n"
      << "inline constexpr std::size_t HeaderSignatureFirst = " << signatureFirst << ";\n"
      << "inline constexpr std::size_t HeaderSignatureLast = " << signatureFirst + signature.length - 1 << ";\n"
      << "inline constexpr Piece GreetingHandles" << pieceText(handlesPiece) << ";\n"
      << "inline constexpr Piece MiddleNote" << pieceText(notes[0]) << ";\n"
      << "inline constexpr Piece LowerNote" << pieceText(notes[1]) << ";\n"
      << "inline constexpr Piece UpperNote" << pieceText(notes[2]) << ";\n"
      << "inline constexpr Piece ScrollersTitle" << pieceText(scrollers) << ";\n"
      << "inline constexpr Piece MadeWith" << pieceText(madeWith) << ";\n"
      << "inline constexpr Piece InvitationLines" << pieceText(invitation) << ";\n\n";
    h << "// The rows of greeted handles, top to bottom: row r shows the handles\n"
         "// RowHandles[RowStarts[r]] up to RowHandles[RowStarts[r + 1]], in order.\n"
      << "inline constexpr int GreetingRowCount = " << rows.size() << ";\n"
      << "inline constexpr Piece RowHandles[] = {";
    std::vector<std::size_t> starts{0};
    for (const auto& row : rows) {
        for (const std::size_t i : row) h << "\n    " << pieceText(handlePieces[i]) << ",";
        starts.push_back(starts.back() + row.size());
    }
    h << "\n};\ninline constexpr std::size_t RowStarts[] = {";
    for (std::size_t i = 0; i < starts.size(); ++i) h << (i ? ", " : "") << starts[i];
    h << "};\n\n// The invitation's lines, top to bottom (an empty line keeps its place).\n"
      << "inline constexpr int InvitationLineCount = " << lineCount << ";\n"
      << "inline constexpr Piece InvitationLinePieces[] = {";
    for (const Piece& p : linePieces) h << "\n    " << pieceText(p) << ",";
    h << "\n};\n\n// The invitation's named fields, as texts.txt places them.\n"
         "struct PlacedField {\n    const char* name;\n    int line;\n    int column;\n    Piece piece;\n};\n"
         "inline constexpr PlacedField InvitationFields[] = {";
    for (const PlacedField& f : placed) {
        const Piece& line = linePieces[static_cast<std::size_t>(f.line)];
        h << "\n    {" << cString(f.name) << ", " << f.line << ", " << f.column << ", "
          << pieceText({line.offset + static_cast<std::size_t>(f.column), f.text.size()}) << "},";
    }
    h << "\n};\n\n// The party's name, as party.txt gives it.\n"
      << "inline constexpr const char* PartyName = " << cString(party.at("party").value) << ";\n\n"
      << "// The colours, red green blue.\nstruct Rgb {\n    std::uint8_t red;\n    std::uint8_t green;\n"
         "    std::uint8_t blue;\n};\n"
      << "// The text at the bottom and at the top of its pulse.\n"
      << "inline constexpr Rgb TextDark" << rgbText(colours.at("text-dark")) << ";\n"
      << "inline constexpr Rgb TextBright" << rgbText(colours.at("text-bright")) << ";\n"
      << "// Every frame is cleared to this.\n"
      << "inline constexpr Rgb Clear" << rgbText(colours.at("clear")) << ";\n"
      << "// The backdrop's gradient: a channel is left + change * q / 512 at step q\n"
         "// (0 to 511) across the canvas.\n"
      << "inline constexpr Rgb BackdropLeft" << rgbText(colours.at("backdrop-left")) << ";\n"
      << "inline constexpr struct {\n    int red;\n    int green;\n    int blue;\n} BackdropChange"
      << rgbText(colours.at("backdrop-change")) << ";\n\n}  // namespace content\n";

    if (!writeFile(argv[2], block.bytes()) || !writeFile(argv[3], h.str())) {
        std::fprintf(stderr, "contentgen: cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
