// nfogen: writes the release's tiral25-invite.nfo to standard output.
//
//   nfogen
//
// The party's name, date, place, entry fee and links, the credits and the
// greetings are the demo's own texts, taken by the names texts.txt gives them
// (the layout contentgen made, content/content_layout.h), so the .nfo says
// what the demo shows; the banner spells the party's name from party.txt.
// Every line is plain ASCII and at most 80 columns wide: a text that does not
// fit is refused with a message and exit status 1, never cut.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/demo_text.h"

namespace {

constexpr std::string_view Version = INVITE_VERSION;
constexpr std::size_t Width = 80;

// The invitation's fields of one name, in the order texts.txt places them.
std::vector<std::string> fields(std::string_view name) {
    std::vector<std::string> out;
    for (const content::PlacedField& f : content::InvitationFields) {
        if (name == f.name) out.emplace_back(textPiece(f.piece));
    }
    return out;
}

std::string field(std::string_view name) { return std::string(invitationField(name)); }

// "Tiral 2027" as "T I R A L   2 0 2 7": capitals with a space between.
std::string spacedCapitals(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (!out.empty()) out += ' ';
        out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return out;
}

std::string afterPrefix(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

std::string centred(std::string_view text) {
    return std::string((Width - std::min(Width, text.size())) / 2, ' ') + std::string(text);
}

std::string labelled(std::string_view name, std::string_view value) {
    std::string line = "  " + std::string(name) + " ";
    line.resize(22, '.');
    return line + " " + std::string(value);
}

// Words joined by ", ", wrapped at the page width with an indent.
std::vector<std::string> wrapped(const std::vector<std::string>& words, std::size_t indent) {
    std::vector<std::string> lines;
    std::string line(indent, ' ');
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string word = words[i] + (i + 1 < words.size() ? "," : "");
        if (line.size() > indent && line.size() + 1 + word.size() > Width) {
            lines.push_back(line);
            line.assign(indent, ' ');
        }
        if (line.size() > indent) line += ' ';
        line += word;
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

int main() {
    const std::string party = content::PartyName;
    const std::string place = field("venue") + ", " + field("town") + ", " + field("country");
    const std::vector<std::string> credits = fields("credit");
    std::vector<std::string> greeted;
    for (const content::Piece& handle : content::RowHandles) greeted.emplace_back(textPiece(handle));
    const std::string group(SignatureText);
    const std::string v(Version);
    const std::string rule(Width - 4, '-');

    std::vector<std::string> page = {
        "",
        centred(spacedCapitals(party)),
        centred("- the invitation -"),
        "",
        centred("by " + group),
        centred("release " + v),
        "  " + rule,
        "",
        centred(std::string(ComeToText)),
        "",
        labelled("Party", party),
        labelled("Date", field("date")),
        labelled("Place", place),
        labelled("Entry", field("entry")),
        labelled("Web", field("web")),
        labelled("Matrix", afterPrefix(field("matrix"), "Matrix: ")),
        labelled("Mastodon", afterPrefix(field("mastodon"), "Mastodon: ")),
        "",
        "  " + rule,
        "  CREDITS",
        "",
    };
    for (const std::string& line : wrapped(credits, 4)) page.push_back(line);
    for (const std::string& line : std::vector<std::string>{
             "",
             "  " + rule,
             "  WHAT RUNS WHERE",
             "",
             "  The demo: one 640 x 400 window (resizable), its own four-channel tracker",
             "  song, 114 seconds. F11 or Alt+Enter shows it fullscreen, for a projector;",
             "  Escape or closing the window ends it. It needs a sound device.",
             "",
             "  Windows 10/11, 64-bit    tiral25-invite-" + v + "-windows-x64.zip",
             "                           one .exe, nothing to install",
             "  Linux x86-64 (2022 on)   tiral25-invite-" + v + "-linux-x86_64.tar.gz",
             "                           glibc 2.34 or later, X11 or Wayland, and ALSA,",
             "                           PulseAudio or PipeWire; nothing to install",
             "  Debian 12, Ubuntu        tiral25-invite_" + v + "_amd64.deb",
             "                           sudo apt install ./tiral25-invite_" + v + "_amd64.deb",
             "                           (also brings invite-tool, its stills and videos)",
             "  Raspberry Pi 4 and 5,    tiral25-invite_" + v + "_arm64.deb",
             "  64-bit ARM Linux         the same package for Raspberry Pi OS (64-bit)",
             "  Web browsers             tiral25-invite-" + v + "-web.zip",
             "                           any static web server; WebAssembly and Web Audio",
             "  Video, 1920 x 1080       tiral25-invite-" + v + "-1080p.mp4",
             "                           H.264 and AAC, 60 frames per second",
             "  Source                   tiral25-invite-" + v + "-src.tar.gz",
             "",
             "  SHA256SUMS holds every file's checksum: sha256sum -c SHA256SUMS",
             "",
             "  " + rule,
             "  " + std::string(GreetingsHeaderText),
             "",
         }) {
        page.push_back(line);
    }
    for (const std::string& line : wrapped(greeted, 4)) page.push_back(line);
    page.push_back("");
    page.push_back("  " + rule);
    page.push_back(centred(group + " - " + std::string(ComeToText)));
    page.push_back("");

    // Checked whole before a byte is written: a refused page writes nothing.
    for (const std::string& line : page) {
        for (const char c : line) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
                std::fprintf(stderr, "nfogen: a character that is not plain ASCII in: %s\n", line.c_str());
                return 1;
            }
        }
        if (line.size() > Width) {
            std::fprintf(stderr, "nfogen: a line wider than %zu columns: %s\n", Width, line.c_str());
            return 1;
        }
    }
    for (const std::string& line : page) std::printf("%s\n", line.c_str());
    return 0;
}
