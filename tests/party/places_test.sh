#!/usr/bin/env bash
# A made-up next edition's party.txt reaches every file the build fills from
# it, written as each format needs it: the manual page, the desktop entry, the
# copyright file, the portable program's README and the values
# scripts/build-deb.sh reads (a real configure of the project), and the web
# page, the exe's resource script and manifest and its README (the templates
# of the cross builds). None of them names the built-in party or group.
# Usage: places_test.sh SOURCE_DIR CONTENT_DIR
set -euo pipefail
src=${1:?usage: places_test.sh SOURCE_DIR CONTENT_DIR}
content=${2:?usage: places_test.sh SOURCE_DIR CONTENT_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The next edition: the rest of the content folder as it is, other names, with
# the characters that markup, roff, resource scripts and CMake treat specially.
party="'Tiral' 2026 & <Friends> \\o/"
group='Nox "Arcana" & Co.'
cp -R "$content/." "$work/content"
printf '%s\n' "party: $party" 'year: 2026' 'web: https://tiral.example/2026/' "group: $group" \
    'email: orga@tiral.example' >"$work/content/party.txt"
old_names=$(for key in party group web; do INVITE_CONTENT_DIR=$content "$src/tests/party_value.sh" "$key"; done)

cmake -S "$src" -B "$work/build" -DINVITE_CONTENT_DIR="$work/content" -DCMAKE_BUILD_TYPE=Release \
    -DINVITE_BUILD_TESTS=OFF -DINVITE_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 ||
    { tail -n 20 "$work/configure.log" >&2; echo "FAIL: configuring with the next edition's content failed" >&2; exit 1; }
cmake -DINVITE_CONTENT_DIR="$work/content" -DSOURCE_DIR="$src" -DOUT="$work/cross" \
    -P "$src/tests/party/cross_templates.cmake" >&2 || { echo "FAIL: filling the cross builds' templates failed" >&2; exit 1; }

# has FILE LINE...: FILE holds each LINE, whole.
has() {
    local file=$1 line
    shift
    for line in "$@"; do
        grep -qxF -- "$line" "$file" || fail "$(basename "$file") has no line '$line'"
    done
}
packaging=$work/build/packaging
has "$packaging/tiral25-invite.6" \
    "tiral25-invite \\- an audiovisual invitation to the demo party \\&'Tiral' 2026 & <Friends> \\eo/" \
    "is a self-contained demo by Nox \"Arcana\" & Co. that invites to the demo party" \
    "\\&'Tiral' 2026 & <Friends> \\eo/."
has "$packaging/tiral25-invite.desktop" \
    "Name='Tiral' 2026 & <Friends> \\\\o/ invite" \
    "Comment=An audiovisual invitation to the demo party 'Tiral' 2026 & <Friends> \\\\o/, by Nox \"Arcana\" & Co."
has "$packaging/copyright" "Upstream-Contact: $group" "Comment: The invitation to the demo party $party, by $group." \
    "Copyright: 2026 $group" "License: Nox-Arcana-Co-invite" " $group."
for readme in "$packaging/portable-linux-README" "$work/cross/README.txt"; do
    has "$readme" "An invitation to the demo party $party, signed by $group: a"
done
has "$work/cross/tiral25-invite.rc" '      VALUE "CompanyName", "Nox ""Arcana"" & Co."' \
    "      VALUE \"FileDescription\", \"tiral25-invite: the invitation demo to 'Tiral' 2026 & <Friends> \\\\o/ by Nox \"\"Arcana\"\" & Co.\""
has "$work/build/CMakeCache.txt" "INVITE_PARTY:INTERNAL=$party" "INVITE_GROUP:INTERNAL=$group" \
    "INVITE_WEB:INTERNAL=https://tiral.example/2026/" "INVITE_EMAIL:INTERNAL=orga@tiral.example"
# The page and the manifest as a browser and Windows read them.
python3 - "$work/cross" "$party" "$group" <<'PY' || fail "the web page or the manifest do not carry the names"
import sys, html.parser, xml.etree.ElementTree as ElementTree
folder, party, group = sys.argv[1:]
class Title(html.parser.HTMLParser):
    inside, text = False, ""
    def handle_starttag(self, tag, attrs):
        self.inside = ("id", "title") in attrs
    def handle_data(self, data):
        self.text += data if self.inside else ""
    def handle_endtag(self, tag):
        self.inside = False
page = Title()
page.feed(open(folder + "/index.html").read())
v1 = "{urn:schemas-microsoft-com:asm.v1}"
manifest = ElementTree.parse(folder + "/tiral25-invite.manifest").getroot()
found = {"the page's title": page.text,
         "the manifest's description": manifest.find(v1 + "description").text,
         "the manifest's assembly": manifest.find(v1 + "assemblyIdentity").get("name")}
expected = {"the page's title": "%s \u00b7 an invitation by %s" % (party, group),
            "the manifest's description": "tiral25-invite: the invitation demo to %s by %s" % (party, group),
            "the manifest's assembly": "Nox-Arcana-Co.tiral25-invite"}
wrong = [what for what in found if found[what] != expected[what]]
for what in wrong:
    print("%s is %r, not %r" % (what, found[what], expected[what]))
sys.exit(1 if wrong else 0)
PY

generated=("$packaging"/{tiral25-invite.6,tiral25-invite.desktop,copyright,portable-linux-README} "$work/cross"/*)
while IFS= read -r name; do
    grep -lF -- "$name" "${generated[@]}" && fail "the files above still name '$name'"
done <<<"$old_names"
[ "$failures" -eq 0 ] || exit 1
echo "PASS: the next edition's names in ${#generated[@]} files"
