#!/usr/bin/env bash
# cmake/Content.cmake refuses every faulty party.txt with one line naming the
# file, the line and what is wrong, and reads a good one as it is written.
# Usage: refusals_test.sh SOURCE_DIR
set -euo pipefail
src=${1:?usage: refusals_test.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

read_party() { cmake -DINVITE_CONTENT_DIR="$work" -P "$src/cmake/Content.cmake" >"$work/out" 2>"$work/err"; }

base='party: Tiral 2026\nyear: 2026\nweb: https://tiral.example/\ngroup: Nox\nemail: orga@tiral.example\n'
# refused LINE PROBLEM [BODY]: party.txt holding BODY (printf %b; no file
# without it) is refused at LINE ("" for the whole file) with PROBLEM.
refused() {
    local line=$1 problem=$2 where
    rm -f "$work/party.txt"
    [ $# -lt 3 ] || printf '%b' "$3" >"$work/party.txt"
    where="$work/party.txt${line:+:$line}"
    if read_party; then
        fail "accepted ($problem expected): $(head -c 200 "$work/party.txt" | tr '\n' '|')"
    elif ! sed 's/^ *//' "$work/err" | grep -qxF -- "$where: $problem"; then
        fail "no line '$where: $problem' in: $(cat "$work/err")"
    fi
}
refused ""  "no 'email: ...' line"                     "${base/email: orga@tiral.example\\n/}"
refused 6   "unknown key 'place' (the keys are party, year, web, group, email)" "${base}place: Tiral\n"
refused 8   "'party' again (first on line 2)"           "\n${base}# again\nparty: Tiral 2027\n"
refused 4   "'group' has no value"                      "${base/group: Nox/group:}"
refused 4   "'group' has no value"                      "${base/group: Nox/group: }"
refused 4   "a character outside printable ASCII (0x20 to 0x7E), such as a tab or a letter with an accent" "${base/group: Nox/group: N\\xc3\\xb6x}"
refused 1   "a character outside printable ASCII (0x20 to 0x7E), such as a tab or a letter with an accent" 'party:\tTiral 2026\n'
refused 1   "'party' has a space at its start or end: 'Tiral 2026 '" "${base/2026/2026 }"
refused 1   "'party' has a space at its start or end: ' Tiral 2026'" "${base/party: /party:  }"
refused 1   "no space after 'party:' (the form is \`party: value\`)" "${base/party: /party:}"
refused 6   "not a \`key: value\` line: 'Tiral 2026'"  "${base}Tiral 2026\n"
refused 2   "the year is four digits, not '26'"         "${base/year: 2026/year: 26}"
refused 3   "the web address starts with http:// or https:// and has no space: 'tiral.example/'" "${base/https:\/\//}"
refused 4   "the group is the Debian package's maintainer, a name with a letter or digit and without ',', ';', '<' or '>': 'Nox, Co'" "${base/Nox/Nox, Co}"
refused 4   "the group is the Debian package's maintainer, a name with a letter or digit and without ',', ';', '<' or '>': '-:-'" "${base/Nox/-:-}"
refused 5   "the e-mail address is name@domain: 'orga at tiral.example'" "${base/@/ at }"
refused ""  "missing (it names the party and the group)"

# Comments, blank lines, Windows line ends and values with the characters
# CMake, shells and markup treat specially come through as written.
printf '%s\n' $'# The next edition, \xc3\xa9t\xc3\xa9 2026 (a comment may be any text).' '' 'group: Nox "Arcana" & Co.' 'party: [Tiral] 2026; & <Friends> \o/ $HOME' \
    'year: 2026' '   ' 'web: https://tiral.example/a;b?c=1&d=2' 'email: orga@tiral.example' |
    sed 's/$/\r/' >"$work/party.txt"
if read_party; then
    printf '%s\n' 'party: [Tiral] 2026; & <Friends> \o/ $HOME' 'year: 2026' 'web: https://tiral.example/a;b?c=1&d=2' \
        'group: Nox "Arcana" & Co.' 'email: orga@tiral.example' | diff - "$work/out" >&2 || fail "the values differ from the file's"
else
    fail "a good party.txt is refused: $(cat "$work/err")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
