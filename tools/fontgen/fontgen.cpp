// fontgen: rasterises the demo's two built-in fonts from a TrueType font and
// writes them as glyph records.
//
//   fontgen LARGE.ttf SMALL.ttf OUT_DIR [--preview]
//
// writes OUT_DIR/glyph_records.bin (every record back to back: the first
// edition's LargeFont and SmallFont glyphs, then the glyphs added later, each
// set in character order) and OUT_DIR/font_tables.inc (character -> record
// start and coverage count); --preview prints every glyph as text art.
// Both fonts cover printable ASCII (0x20 to 0x7E), one box per character; the
// generator refuses a missing or doubled box, a box narrower than 2 columns and
// a glyph that would reach outside its box. A new character's box goes into the
// "Added" tables, so that no earlier record moves.
//
// Every glyph has a fixed box (width, height, offsets, advance); the letter's
// outline is fitted into that box rather than placed at its natural size:
//  - vertically it keeps the font's proportions, scaled so that the capital
//    height fills the font's cap rows; letters taller than their box are
//    squeezed into it, shorter ones are centred in it. Letters with a real
//    descender are mapped in two pieces, above and below the baseline, so that
//    the baseline stays on its row boundary.
//  - horizontally a letter wider than its box is narrowed to fit (less a small
//    inset that keeps neighbours apart); a narrower one is centred.
// Coverage is box supersampling of the outline (non-zero winding) with N x N
// samples per pixel. LargeFont uses 7 x 7 and stores floor(255 k / 49);
// SmallFont uses 16 x 16 and rounds 255 k / 256, so it uses the whole range.
// The output depends only on the input fonts: running it again gives the same
// bytes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct GlyphBox {
    char character;
    std::uint16_t width;
    std::uint16_t height;
    std::int32_t offsetX;
    std::int32_t offsetY;
    float advance;  // the stored single
    double insetX;  // columns kept free on each side when the letter is narrowed
};

// LargeFont: pen y lies 10 rows above the baseline; capitals 16 rows tall.
// Advances are about k * 10 / 7 for k = 4 .. 10, stored as these singles.
constexpr float Adv4 = 5.7142863f;
constexpr float Adv5 = 7.1428576f;
constexpr float Adv6 = 8.571429f;
constexpr float Adv7 = 10.000001f;
constexpr float Adv8 = 11.428573f;
constexpr float Adv9 = 12.857143f;
constexpr float Adv10 = 14.285715f;

struct BoxGroup {
    const char* characters;
    std::uint16_t width;
    std::uint16_t height;
    std::int32_t offsetX;
    std::int32_t offsetY;
    float advance;
};

const BoxGroup LargeGroups[] = {
    {".", 2, 2, 1, 8, Adv4},
    {":", 2, 10, 1, -2, Adv4},
    {"i", 2, 15, 1, -5, Adv4},
    {"l", 2, 16, 1, -6, Adv4},
    {",", 3, 4, 0, 8, Adv4},
    {"I", 5, 16, 0, -6, Adv4},
    {" ", 7, 0, 0, 10, Adv5},
    {"1", 5, 16, 1, -6, Adv6},
    {"j", 6, 18, 0, -5, Adv6},
    {"-", 8, 2, 0, 1, Adv6},
    {"+", 10, 10, 0, -3, Adv8},  // ours: its bar centred on the rows of "-"
    {"r", 8, 12, 0, -2, Adv6},
    {"t", 8, 15, 0, -5, Adv6},
    {"/f", 8, 16, 0, -6, Adv6},
    {"acnsz", 9, 12, 0, -2, Adv7},
    {"EFJLZhk", 9, 16, 0, -6, Adv7},
    {"eouvx", 11, 12, 0, -2, Adv8},
    {"gpqy", 11, 15, 0, -2, Adv8},
    {"#0234569ABDHKNPRSTVXYbd", 11, 16, 0, -6, Adv8},
    {"CGOQU", 12, 16, 0, -6, Adv9},
    {"mw", 13, 12, 0, -2, Adv10},
    {"%@", 13, 14, 0, -5, Adv10},
    {"MW", 13, 16, 0, -6, Adv10},
};

// The rest of printable ASCII, in the same scheme: narrow marks on the 2-column
// stems of "l" and ":", quotes and "^" hanging from the capital height,
// brackets and "|" from the capital height to the descenders' bottom (pen y + 12),
// "<", ">", "=" and "~" centred on the rows of "-", "_" on the descenders' last
// two rows and as wide as its advance, so that a row of them joins up.
const BoxGroup LargeAdded[] = {
    {"!", 2, 16, 1, -6, Adv4},
    {"'", 2, 6, 1, -6, Adv4},
    {"|", 2, 19, 1, -6, Adv4},
    {";", 3, 14, 0, -2, Adv4},  // the upper dot of ":" over the ","
    {"\"", 6, 6, 1, -6, Adv6},
    {"`", 5, 4, 1, -6, Adv6},
    {"()[]", 6, 19, 1, -6, Adv6},
    {"{}", 8, 19, 0, -6, Adv6},
    {"\\", 8, 16, 0, -6, Adv6},
    {"*", 9, 9, 0, -6, Adv7},
    {"?", 9, 16, 0, -6, Adv7},
    {"_", 10, 2, 0, 11, Adv7},
    {"<>", 10, 10, 0, -3, Adv8},
    {"=", 10, 6, 0, -1, Adv8},
    {"~", 10, 4, 0, 0, Adv8},
    {"^", 10, 6, 0, -6, Adv8},
    {"78", 11, 16, 0, -6, Adv8},
    {"$", 11, 18, 0, -6, Adv8},
    {"&", 13, 16, 0, -6, Adv10},
};

// SmallFont: pen y is the top of the capitals, the baseline 18 rows below.
// "M", "o" and "x" are ours, in the same scheme as the other six.
const BoxGroup SmallGroups[] = {
    {"-", 11, 5, 0, 9, 11.113259f},
    {"S", 15, 19, 0, 0, 14.817679f},
    {"a", 12, 12, 0, 6, 12.430939f},
    {"c", 12, 12, 0, 6, 12.555248f},
    {"e", 13, 12, 0, 6, 12.679558f},
    {"p", 15, 16, 0, 6, 14.917127f},
    {"M", 19, 18, 0, 0, 19.337017f},
    {"o", 13, 12, 0, 6, 13.176796f},
    {"x", 13, 12, 0, 6, 12.803867f},
};

// The rest of printable ASCII, in the same vertical scheme: capitals and digits
// from the pen's y to the baseline (18 rows; 19 for round ones, which reach a
// row below it, like "S"), small letters from the x-height (pen y + 6),
// ascenders from the capital height, descenders, brackets and "|" down to
// pen y + 21 like "p". These glyphs keep half a column free on each side and
// advance by their width, so that words set in them stay apart.
const BoxGroup SmallAdded[] = {
    {" ", 8, 0, 0, 18, 8.0f},
    {"'", 5, 7, 0, 0, 5.0f},
    {"!Iil", 6, 18, 0, 0, 6.0f},
    {".", 6, 4, 0, 14, 6.0f},
    {",", 6, 7, 0, 14, 6.0f},
    {":", 6, 12, 0, 6, 6.0f},
    {";", 6, 15, 0, 6, 6.0f},  // the upper dot of ":" over the ","
    {"|", 6, 22, 0, 0, 6.0f},
    {"`", 7, 5, 0, 0, 7.0f},
    {"j", 7, 22, 0, 0, 7.0f},
    {"()[]", 8, 22, 0, 0, 8.0f},
    {"\"", 9, 7, 0, 0, 9.0f},
    {"J", 9, 22, 0, 0, 9.0f},
    {"/\\f", 10, 18, 0, 0, 10.0f},
    {"r", 10, 12, 0, 6, 10.0f},
    {"{}", 11, 22, 0, 0, 11.0f},
    {"?", 11, 18, 0, 0, 11.0f},
    {"t", 11, 16, 0, 2, 11.0f},
    {"_", 12, 3, 0, 19, 12.0f},
    {"*", 12, 11, 0, 0, 12.0f},
    {"sz", 12, 12, 0, 6, 12.0f},
    {"124579EFLh", 13, 18, 0, 0, 13.0f},
    {"0368", 13, 19, 0, 0, 13.0f},
    {"$", 13, 21, 0, 0, 13.0f},
    {"+", 13, 13, 0, 5, 13.0f},
    {"=", 13, 7, 0, 8, 13.0f},
    {"<>", 13, 11, 0, 6, 13.0f},
    {"~", 13, 5, 0, 9, 13.0f},
    {"^", 13, 6, 0, 0, 13.0f},
    {"nu", 13, 12, 0, 6, 13.0f},
    {"k", 14, 18, 0, 0, 14.0f},
    {"v", 14, 12, 0, 6, 14.0f},
    {"y", 14, 16, 0, 6, 14.0f},
    {"BPbd", 15, 18, 0, 0, 15.0f},
    {"gq", 15, 16, 0, 6, 15.0f},
    {"#HNRUZ", 16, 18, 0, 0, 16.0f},
    {"C", 16, 19, 0, 0, 16.0f},
    {"DT", 17, 18, 0, 0, 17.0f},
    {"&G", 17, 19, 0, 0, 17.0f},
    {"KXY", 18, 18, 0, 0, 18.0f},
    {"AV", 19, 18, 0, 0, 19.0f},
    {"@OQ", 19, 19, 0, 0, 19.0f},
    {"mw", 20, 12, 0, 6, 20.0f},
    {"%", 20, 19, 0, 0, 20.0f},
    {"W", 25, 18, 0, 0, 25.0f},
};

struct FontDesign {
    const char* name;
    int baselineBelowPen;  // rows from the pen's y down to the baseline
    double capRows;        // rows the capital height fills
    double xRows;          // rows the x-height fills
    int samples;           // N: N x N samples per pixel
    double stretchX;       // natural width factor (below 1 condenses)
    std::string_view gridCharacters;  // drawn on the pixel grid, not from the outline
    std::vector<GlyphBox> first;      // the first edition's glyphs
    std::vector<GlyphBox> added;      // every printable ASCII character the first lacked

    const GlyphBox& box(char character) const {
        for (const std::vector<GlyphBox>* boxes : {&first, &added}) {
            for (const GlyphBox& b : *boxes) {
                if (b.character == character) return b;
            }
        }
        std::cerr << "fontgen: " << name << " has no box for '" << character << "'\n";
        std::exit(1);
    }
};

template <std::size_t N>
std::vector<GlyphBox> expand(const BoxGroup (&groups)[N], double insetX) {
    std::vector<GlyphBox> boxes;
    for (const BoxGroup& g : groups) {
        for (const char* c = g.characters; *c != 0; ++c) {
            boxes.push_back({*c, g.width, g.height, g.offsetX, g.offsetY, g.advance, insetX});
        }
    }
    std::sort(boxes.begin(), boxes.end(), [](const GlyphBox& a, const GlyphBox& b) {
        return static_cast<unsigned char>(a.character) < static_cast<unsigned char>(b.character);
    });
    return boxes;
}

// Every printable ASCII character (0x20 to 0x7E) has exactly one box, none
// other has one, and every box is at least 2 columns wide (a lookup derives the
// height as n / width, which needs the terminating byte to drop out). Empty
// when that holds, else what is wrong.
std::string coverageProblem(const FontDesign& design) {
    std::array<int, 256> boxes{};
    for (const std::vector<GlyphBox>* list : {&design.first, &design.added}) {
        for (const GlyphBox& b : *list) {
            const auto code = static_cast<unsigned char>(b.character);
            if (code < 0x20 || code > 0x7E) return "a box for code " + std::to_string(code) + ", not printable ASCII";
            if (b.width < 2) return std::string("'") + b.character + "' is narrower than 2 columns";
            ++boxes[code];
        }
    }
    for (int code = 0x20; code <= 0x7E; ++code) {
        if (boxes[code] != 1) {
            return std::string("'") + static_cast<char>(code) + "' has " + std::to_string(boxes[code]) +
                   " boxes, not 1";
        }
    }
    return {};
}

struct Point {
    double x;
    double y;
};
using Contour = std::vector<Point>;

struct OutlineSink {
    std::vector<Contour> contours;
    Point last{};
};

constexpr int CurveSteps = 12;

int moveTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    sink->contours.emplace_back();
    sink->last = {static_cast<double>(to->x), static_cast<double>(to->y)};
    sink->contours.back().push_back(sink->last);
    return 0;
}
int lineTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    sink->last = {static_cast<double>(to->x), static_cast<double>(to->y)};
    sink->contours.back().push_back(sink->last);
    return 0;
}
int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    const Point p0 = sink->last;
    const Point p1{static_cast<double>(control->x), static_cast<double>(control->y)};
    const Point p2{static_cast<double>(to->x), static_cast<double>(to->y)};
    for (int i = 1; i <= CurveSteps; ++i) {
        const double t = static_cast<double>(i) / CurveSteps, u = 1 - t;
        sink->contours.back().push_back(
            {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
    }
    sink->last = p2;
    return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    const Point p0 = sink->last;
    const Point p1{static_cast<double>(c1->x), static_cast<double>(c1->y)};
    const Point p2{static_cast<double>(c2->x), static_cast<double>(c2->y)};
    const Point p3{static_cast<double>(to->x), static_cast<double>(to->y)};
    for (int i = 1; i <= CurveSteps; ++i) {
        const double t = static_cast<double>(i) / CurveSteps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        sink->contours.back().push_back(
            {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    sink->last = p3;
    return 0;
}

std::vector<Contour> loadOutline(FT_Face face, char character) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(character));
    if (index == 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        std::cerr << "fontgen: no outline for '" << character << "'\n";
        std::exit(1);
    }
    OutlineSink sink;
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
    return sink.contours;
}

struct Bounds {
    double xMin = 1e30, xMax = -1e30, yMin = 1e30, yMax = -1e30;
};
Bounds boundsOf(const std::vector<Contour>& contours) {
    Bounds b;
    for (const Contour& c : contours) {
        for (const Point& p : c) {
            b.xMin = std::min(b.xMin, p.x);
            b.xMax = std::max(b.xMax, p.x);
            b.yMin = std::min(b.yMin, p.y);
            b.yMax = std::max(b.yMax, p.y);
        }
    }
    return b;
}

// Non-zero winding number of the closed contours around (x, y).
bool inside(const std::vector<Contour>& contours, double x, double y) {
    int winding = 0;
    for (const Contour& c : contours) {
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Point& a = c[i];
            const Point& b = c[(i + 1) % c.size()];
            const double cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
            if (a.y <= y && b.y > y && cross > 0) ++winding;
            if (b.y <= y && a.y > y && cross < 0) --winding;
        }
    }
    return winding != 0;
}

// Glyphs drawn on the pixel grid instead of from the font's outline, as crisp
// bars: the font's own "+" is thinner than LargeFont's 2-pixel "-", its "="
// falls between pixels, and an underscore must fill its box to join the next.
// Coordinates are pixel columns and rows (down) in the box.
Contour rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }
std::vector<Contour> gridShape(const GlyphBox& box) {
    const double w = box.width;
    switch (box.character) {
    case '+':  // in its 10 x 10 box: a bar on rows 4-5 and a stem on columns 4-5, each 8 pixels long
        return {rect(1, 4, 9, 6), rect(4, 1, 6, 4), rect(4, 6, 6, 9)};
    case '=':  // two bars, on the box's first two and last two rows
        return {rect(1, 0, w - 1, 2), rect(1, box.height - 2, w - 1, box.height)};
    case '_':  // the whole box, so that a row of them joins up
        return {rect(0, 0, w, box.height)};
    default:
        std::cerr << "fontgen: no grid shape for '" << box.character << "'\n";
        std::exit(1);
    }
}

double capUnitsOf(FT_Face face) { return boundsOf(loadOutline(face, 'H')).yMax; }

std::vector<Contour> semicolon(FT_Face face, const FontDesign& design, const GlyphBox& box);

// The glyph's outline fitted into its box, in pixel columns and rows (down)
// from the box's top left corner.
std::vector<Contour> placedOutline(FT_Face face, const FontDesign& design, const GlyphBox& box) {
    if (design.gridCharacters.find(box.character) != std::string_view::npos) return gridShape(box);
    if (box.character == ';') return semicolon(face, design, box);

    std::vector<Contour> contours = loadOutline(face, box.character);
    const Bounds ink = boundsOf(contours);
    const double capUnits = capUnitsOf(face);
    const double scale = design.capRows / capUnits;  // rows per font unit

    // Box edges in rows above the baseline.
    const double top = design.baselineBelowPen - box.offsetY;
    const double bottom = top - box.height;

    const double inkWidth = ink.xMax - ink.xMin;
    const double natural = scale * design.stretchX;
    // Glyphs of two or three columns need every column for their stem.
    const double inset = box.width <= 3 ? 0.0 : box.insetX;
    const double fit = (box.width - 2 * inset) / inkWidth;
    const double sx = std::min(natural, fit);
    const double left = (box.width - inkWidth * sx) / 2;

    const bool descender = ink.yMin < -0.15 * capUnits && bottom < 0;
    const bool dotted = box.character == 'i' || box.character == 'j';
    const double xUnits = boundsOf(loadOutline(face, 'x')).yMax;
    const double inkHeight = ink.yMax - ink.yMin;
    const double sy = std::min(scale, (top - bottom) / inkHeight);
    const double lift = bottom + ((top - bottom) - inkHeight * sy) / 2;

    for (Contour& c : contours) {
        for (Point& p : c) {
            double up;
            if (dotted && p.y >= 0) {
                // The dot sits above the x-height: stem and dot are fitted apart,
                // so that the stem starts on the x-height row like its neighbours.
                up = p.y <= xUnits ? p.y * (design.xRows / xUnits)
                                   : design.xRows + (p.y - xUnits) * ((top - design.xRows) / (ink.yMax - xUnits));
            } else if (p.y < 0 && descender) {
                up = p.y * (bottom / ink.yMin);
            } else if (descender) {
                up = p.y >= 0 ? p.y * (top / ink.yMax) : p.y * (bottom / ink.yMin);
            } else {
                up = lift + (p.y - ink.yMin) * sy;
            }
            p = {left + (p.x - ink.xMin) * sx, top - up};  // pixel columns, rows down
        }
    }
    return contours;
}

// The semicolon is put together from the upper dot of ":" and the ",", each
// placed as in its own box, so that it matches both.
std::vector<Contour> semicolon(FT_Face face, const FontDesign& design, const GlyphBox& box) {
    std::vector<Contour> contours;
    const auto add = [&](char part, bool upperHalfOnly) {
        const GlyphBox& from = design.box(part);
        for (Contour c : placedOutline(face, design, from)) {
            if (upperHalfOnly && boundsOf({c}).yMax > from.height / 2.0) continue;
            for (Point& p : c) p = {p.x + from.offsetX - box.offsetX, p.y + from.offsetY - box.offsetY};
            contours.push_back(std::move(c));
        }
    };
    add(':', true);
    add(',', false);
    return contours;
}

std::vector<std::uint8_t> sample(const std::vector<Contour>& contours, int n, const GlyphBox& box);

// The coverage rows of one glyph: width x height bytes, top row first.
std::vector<std::uint8_t> rasterise(FT_Face face, const FontDesign& design, const GlyphBox& box) {
    if (box.height == 0) return {};
    const std::vector<Contour> contours = placedOutline(face, design, box);
    const Bounds placed = boundsOf(contours);
    constexpr double Tolerance = 1e-9;
    if (placed.xMin < -Tolerance || placed.yMin < -Tolerance || placed.xMax > box.width + Tolerance ||
        placed.yMax > box.height + Tolerance) {
        std::cerr << "fontgen: " << design.name << " '" << box.character << "' reaches outside its box\n";
        std::exit(1);
    }
    return sample(contours, design.samples, box);
}

std::vector<std::uint8_t> sample(const std::vector<Contour>& contours, int n, const GlyphBox& box) {
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(box.width) * box.height, 0);
    const int full = n * n;
    for (int row = 0; row < box.height; ++row) {
        for (int col = 0; col < box.width; ++col) {
            int hits = 0;
            for (int sy2 = 0; sy2 < n; ++sy2) {
                for (int sx2 = 0; sx2 < n; ++sx2) {
                    if (inside(contours, col + (sx2 + 0.5) / n, row + (sy2 + 0.5) / n)) ++hits;
                }
            }
            // 7 x 7: floor(255 k / 49). Finer grids: rounded, so the whole range shows up.
            const int value = n == 7 ? 255 * hits / full : (255 * hits + full / 2) / full;
            coverage[static_cast<std::size_t>(row) * box.width + col] = static_cast<std::uint8_t>(value);
        }
    }
    return coverage;
}

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct TableRow {
    char character;
    std::uint32_t recordStart;
    std::uint32_t coverageCount;
};

void appendRecords(FT_Face face, const FontDesign& design, const std::vector<GlyphBox>& boxes,
                   std::vector<std::uint8_t>& blob, std::vector<TableRow>& rows, std::ostream& preview) {
    for (const GlyphBox& box : boxes) {
        const std::vector<std::uint8_t> coverage = rasterise(face, design, box);
        const auto start = static_cast<std::uint32_t>(blob.size());
        putU16(blob, box.width);
        putU32(blob, static_cast<std::uint32_t>(box.offsetX));
        putU32(blob, static_cast<std::uint32_t>(box.offsetY));
        std::uint32_t advanceBits;
        std::memcpy(&advanceBits, &box.advance, 4);
        putU32(blob, advanceBits);
        blob.insert(blob.end(), coverage.begin(), coverage.end());
        blob.push_back(0);  // the terminating byte
        rows.push_back({box.character, start, static_cast<std::uint32_t>(coverage.size() + 1)});

        preview << design.name << " '" << box.character << "' " << box.width << "x" << box.height << "\n";
        const char* ramp = " .:-=+*#%@";
        for (int r = 0; r < box.height; ++r) {
            for (int c = 0; c < box.width; ++c) preview << ramp[coverage[r * box.width + c] * 9 / 255];
            preview << "|\n";
        }
    }
}

std::string characterLiteral(char c) {
    if (c == '\'' || c == '\\') return std::string("'\\") + c + "'";
    return std::string("'") + c + "'";
}

void writeTable(std::ostream& out, const char* name, std::vector<TableRow> rows) {
    std::sort(rows.begin(), rows.end(), [](const TableRow& a, const TableRow& b) {
        return static_cast<unsigned char>(a.character) < static_cast<unsigned char>(b.character);
    });
    out << "inline constexpr FontTableRow " << name << "[] = {\n";
    for (const TableRow& r : rows) {
        out << "    {" << characterLiteral(r.character) << ", " << r.recordStart << ", " << r.coverageCount
            << "},\n";
    }
    out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    const bool showPreview = argc == 5 && std::string(argv[4]) == "--preview";
    if (argc != 4 && !showPreview) {
        std::cerr << "usage: fontgen LARGE.ttf SMALL.ttf OUT_DIR [--preview]\n";
        return 2;
    }
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return 1;
    FT_Face large, small;
    if (FT_New_Face(library, argv[1], 0, &large) != 0 || FT_New_Face(library, argv[2], 0, &small) != 0) {
        std::cerr << "fontgen: cannot open the fonts\n";
        return 1;
    }

    // LargeFont's letters keep a fifth of a column free on each side when
    // narrowed; SmallFont's first ones fill their boxes edge to edge (the
    // signature is set tight, as a logo), its added ones keep half a column.
    const FontDesign largeDesign{"LargeFont", 10, 16.0, 12.0, 7, 1.0, "+=_",
                                 expand(LargeGroups, 0.2), expand(LargeAdded, 0.2)};
    const FontDesign smallDesign{"SmallFont", 18, 18.0, 12.0, 16, 1.0, "_",
                                 expand(SmallGroups, 0.0), expand(SmallAdded, 0.5)};
    for (const FontDesign* design : {&largeDesign, &smallDesign}) {
        if (const std::string problem = coverageProblem(*design); !problem.empty()) {
            std::cerr << "fontgen: " << design->name << ": " << problem << "\n";
            return 1;
        }
    }

    // The first edition's records come first, as they always were; the added
    // ones follow, so every earlier record keeps its bytes and its place.
    std::vector<std::uint8_t> blob;
    std::ostringstream preview;
    std::vector<TableRow> largeRows, smallRows;
    appendRecords(large, largeDesign, largeDesign.first, blob, largeRows, preview);
    appendRecords(small, smallDesign, smallDesign.first, blob, smallRows, preview);
    appendRecords(large, largeDesign, largeDesign.added, blob, largeRows, preview);
    appendRecords(small, smallDesign, smallDesign.added, blob, smallRows, preview);

    const std::string dir = argv[3];
    std::ofstream(dir + "/glyph_records.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));

    std::ofstream tables(dir + "/font_tables.inc");
    tables << "// Generated by tools/fontgen from " << large->family_name << " " << large->style_name
           << " (LargeFont) and " << small->family_name << " " << small->style_name
           << " (SmallFont); do not edit.\n"
           << "// Each row: character, start of its record in glyph_records.bin, coverage count n\n"
           << "// (width x height + 1, the terminating byte included).\n";
    writeTable(tables, "LargeFontTable", largeRows);
    writeTable(tables, "SmallFontTable", smallRows);

    if (showPreview) std::cout << preview.str();
    std::cout << "fontgen: " << largeRows.size() + smallRows.size() << " glyphs, " << blob.size()
              << " bytes\n";
    FT_Done_Face(large);
    FT_Done_Face(small);
    FT_Done_FreeType(library);
    return 0;
}
