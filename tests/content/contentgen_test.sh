#!/bin/bash
# tools/contentgen on small content folders: the fixture laid out byte for
# byte, then one mistake per case (the fixture with one edit), each refused
# with its own one line, status 1 and nothing written; last, a real build of
# the project on a folder with a mistake stops with that line.
#
#   contentgen_test.sh CONTENTGEN FIXTURE_DIR SOURCE_DIR
set -u
gen=$1 fixture=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 passed=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { passed=$((passed + 1)); }

# --- the fixture: its block and layout -------------------------------------
if "$gen" "$fixture" "$work/block" "$work/layout.h" 2>"$work/err"; then
  expected='SpaceComeHi Space to:AbCdEfmidlowuptitlemadeCall      Credits  Date    MeHall  5 EURTown  wwwLandm  t'
  [[ $(<"$work/block") == "$expected" ]] && pass || fail "the fixture's block is '$(<"$work/block")'"
  for line in 'inline constexpr std::size_t TextBlockSize = 101;' \
              'inline constexpr Piece Signature{0, 5};' \
              'inline constexpr Piece GreetingsHeader{9, 12};' \
              'inline constexpr std::size_t HeaderSignatureFirst = 3;' \
              'inline constexpr std::size_t HeaderSignatureLast = 7;' \
              'inline constexpr int GreetingRowCount = 2;' \
              'inline constexpr std::size_t RowStarts[] = {0, 2, 3};' \
              'inline constexpr int InvitationLineCount = 7;' \
              '    {"date", 1, 2, {63, 4}},' \
              'inline constexpr const char* PartyName = "Fixture Party";' \
              'inline constexpr Rgb Clear{7, 8, 9};' \
              '} BackdropChange{13, 14, 15};'; do
    grep -qxF -- "$line" "$work/layout.h" && pass || fail "the fixture's layout lacks: $line"
  done
  # Row 0 shows Cd then Ab: the pieces at 23 and 21.
  grep -A3 'RowHandles\[\] = {' "$work/layout.h" | tr -d ' \n' | grep -qF '{{23,2},{21,2},{25,2},' && pass ||
    fail "the rows' handles are not in the order shown"
else
  fail "the fixture is refused: $(cat "$work/err")"
fi

# --- one mistake per case ----------------------------------------------------
# mistake NAME FILE SED-SCRIPT EXPECTED-LINE [LINES]: EXPECTED-LINE is an
# extended regular expression the whole first line of the message must match;
# LINES (default 1) is how many mistakes the edit makes.
mistake() {
  local name=$1 file=$2 script=$3 expected=$4 lines=${5:-1} dir="$work/$1"
  cp -r "$fixture" "$dir"
  sed -i -e "$script" "$dir/$file"
  cmp -s "$fixture/$file" "$dir/$file" && { fail "$name: the edit changed nothing"; return; }
  "$gen" "$dir" "$dir/block.out" "$dir/layout.out" 2>"$dir/err"
  local status=$?
  local first count
  first=$(head -n1 "$dir/err")
  count=$(grep -vc '^contentgen: ' "$dir/err")
  if [[ $status -ne 1 ]]; then
    fail "$name: status $status (1 expected); said: $(cat "$dir/err")"
  elif ! [[ $first =~ ^$expected$ ]]; then
    fail "$name: said '$first', expected '$expected'"
  elif [[ $count -ne $lines ]]; then
    fail "$name: $count lines for $lines mistakes: $(cat "$dir/err")"
  elif [[ -e $dir/block.out || -e $dir/layout.out ]]; then
    fail "$name: wrote its output all the same"
  else
    pass
    echo "ok: $name: $first"
  fi
}

wide=$(printf 'W%.0s' {1..70})
mistake field-too-long texts.txt 's/^date @ 1 2: Date$/date @ 1 2: Date and time/' \
  'texts.txt:14: date: is 13 characters from column 2; it must end before credit at column 10 \(at most 7\)'
mistake field-too-short texts.txt 's/^note-upper: up$/note-upper:/' \
  'texts.txt:7: note-upper: is empty \(at least 1 character\)'
mistake outside-ascii texts.txt 's/^come-to: Come$/come-to: Come š/' \
  'texts.txt:2: come-to: character U\+0161 is outside printable ASCII \(0x20 to 0x7E\)'
mistake control-character texts.txt 's/^made-with: made$/made-with: ma\tde/' \
  'texts.txt:11: made-with: character U\+0009 is outside printable ASCII \(0x20 to 0x7E\)'
mistake row-too-wide texts.txt "s/^handles: Ab | Cd | Ef$/handles: Ab | Cd | $wide/; s/^row: Ef$/row: $wide/" \
  'texts.txt:6: row 2: is [0-9.]+ pixels wide from x = 18; at most 622 fit the 640-pixel canvas'
mistake note-too-wide texts.txt "s/^note-lower: low$/note-lower: $wide/" \
  'texts.txt:9: note-lower: is [0-9.]+ pixels wide from x = 24; at most 616 fit the 640-pixel canvas'
# (The header, which holds the signature, is then too wide as well.)
mistake signature-too-wide party.txt "s/^group: Space$/group: $(printf 'Space%.0s' {1..12})/" \
  'party.txt:5: group: the signature is [0-9.]+ pixels wide in SmallFont; it bounces between margins of 16 and must be narrower than 608' 2
mistake signature-outside-header texts.txt 's/^greetings-header: .*/greetings-header: Hi to:/' \
  'texts.txt:3: greetings-header: must hold \{group\} once: the signature stands inside the header'
mistake missing-field texts.txt '/^made-with:/d' 'texts.txt: made-with: is missing'
mistake missing-group party.txt '/^group:/d' 'party.txt: group: is missing'
mistake unknown-field texts.txt '$a subtitle: hello' 'texts.txt:23: subtitle: is not a field of texts.txt'
mistake repeated-field texts.txt '$a come-to: again' 'texts.txt:23: come-to: is given twice \(first on line 2\)'
mistake field-without-place texts.txt 's/^call @ 0 0: Call$/call: Call/' \
  'texts.txt:12: call: needs its place: `call @ LINE COLUMN: text`'
mistake line-off-the-canvas texts.txt 's/^mastodon @ 6 3: t$/mastodon @ 14 3: t/' \
  'texts.txt:22: mastodon: is placed at line 14, column 3 \(lines 0 to 13, columns from 0\)'
mistake unknown-handle texts.txt 's/^row: Ef$/row: Ef | Gh/' "texts.txt:6: row 2: 'Gh' is not one of the handles"
mistake handle-on-no-row texts.txt 's/^row: Cd | Ab$/row: Cd/' "texts.txt:4: handles: 'Ab' stands on 0 rows \\(exactly 1\\)"
mistake too-many-rows texts.txt \
  's/^handles: Ab | Cd | Ef$/&|A|B|C|D|E|F|G|H|I/; s/^row: Ef$/&\nrow: A\nrow: B\nrow: C\nrow: D\nrow: E\nrow: F\nrow: G\nrow: H\nrow: I/' \
  "texts.txt:15: row: 11 rows of handles; at most 10 stand above the notes"
mistake bad-colour colours.txt 's/^clear: 7 8 9$/clear: 7 8 300/' \
  "colours.txt:4: clear: '7 8 300' is not three whole numbers red green blue, each 0 to 255"
mistake colour-not-numbers colours.txt 's/^text-dark: 1 2 3$/text-dark: #010203/' \
  "colours.txt:2: text-dark: '#010203' is not three whole numbers red green blue, each 0 to 255"
mistake missing-colour colours.txt '/^clear:/d' 'colours.txt: clear: is missing'
mistake unknown-colour colours.txt '$a shadow: 0 0 0' 'colours.txt:7: shadow: is not a colour of colours.txt'
mistake gradient-off-range colours.txt 's/^backdrop-change: 13 14 15$/backdrop-change: 13 14 250/' \
  'colours.txt:6: backdrop-change: takes the right edge to 22 24 261 \(each channel 0 to 255\)'
mistake not-a-field-line texts.txt '$a just some words' 'texts.txt:23: just some words: is not a `name: value` line'

# A character the font that draws it lacks (a printable one, taken from the
# fonts' own tables; once a font covers every printable character there is
# none to try, and the case says so).
missing_in() {  # FONT: the first letter or digit the font has no glyph for
  python3 - "$source/assets/fonts/font_tables.inc" "$1" <<'EOF'
import re, string, sys
text = open(sys.argv[1]).read()
table = re.search(sys.argv[2] + r"Table\[\] = \{(.*?)\};", text, re.S).group(1)
have = set(re.findall(r"\{'(\\?.)',", table))
print(next((c for c in string.ascii_letters + string.digits if c not in have), ""))
EOF
}
large=$(missing_in LargeFont)
if [[ -n $large ]]; then
  mistake no-glyph texts.txt "s/^come-to: Come$/come-to: Come $large/" \
    "texts.txt:2: come-to: '$large' has no glyph in LargeFont"
else
  echo "not applicable: no-glyph (LargeFont has every letter and digit)"
fi
small=$(missing_in SmallFont)
if [[ -n $small ]]; then
  mistake no-glyph-in-signature party.txt "s/^group: Space$/group: Space$small/" \
    "party.txt:5: group: '$small' has no glyph in SmallFont"
else
  echo "not applicable: no-glyph-in-signature (SmallFont has every letter and digit)"
fi

# --- the build itself stops on a mistake -------------------------------------
# The project configured on a folder with a too-long field: building the
# texts fails with the generator's line.
if cmake -S "$source" -B "$work/build" -DINVITE_CONTENT_DIR="$work/field-too-long" -DINVITE_BUILD_TESTS=OFF \
     -DINVITE_BUILD_BENCH=OFF -DINVITE_BUILD_TOOLS=OFF >"$work/configure.log" 2>&1; then
  if cmake --build "$work/build" --target content_layout >"$work/build.log" 2>&1; then
    fail "the build went through a too-long field"
  elif ! grep -q '^texts.txt:14: date: is 13 characters from column 2' "$work/build.log"; then
    fail "the failed build did not name the mistake: $(tail -n5 "$work/build.log")"
  else
    pass
    echo "ok: the build stops: $(grep '^texts.txt:14' "$work/build.log")"
  fi
else
  fail "configuring on a content folder: $(tail -n5 "$work/configure.log")"
fi

echo "contentgen: $passed checks passed, $failures failed"
[[ $failures -eq 0 ]]
