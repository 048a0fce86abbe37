#!/bin/bash
# The release's .nfo says what the content folder says: its banner spells the
# party's name (party.txt) in spaced capitals, it names the group, the date
# and every greeted handle (texts.txt), and every line is printable ASCII of
# at most 80 columns.
#
#   nfogen_test.sh NFOGEN CONTENT_DIR
set -u
nfogen=$1 content=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
value() { sed -n "s/^$2: *//p" "$content/$1" | sed 's/ *$//' | head -n1; }

nfo=$("$nfogen") || fail "nfogen exited with status $?"
party=$(value party.txt party)
banner=$(sed 's/./& /g; s/ $//' <<<"${party^^}")
grep -qxE " *$(sed 's/[^A-Z0-9 ]/\\&/g' <<<"$banner")" <<<"$nfo" || fail "no banner '$banner'"
for text in "by $(value party.txt group)" "$(value texts.txt 'date *@ [0-9]* [0-9]*')"; do
  grep -qF -- "$text" <<<"$nfo" || fail "the .nfo does not say '$text'"
done
IFS='|' read -ra handles <<<"$(value texts.txt handles)"
for h in "${handles[@]}"; do
  h=$(sed 's/^ *//; s/ *$//' <<<"$h")
  grep -qF -- "$h" <<<"$nfo" || fail "the .nfo does not greet '$h'"
done
LC_ALL=C grep -n '[^ -~]' <<<"$nfo" && fail "a character that is not printable ASCII"
awk 'length($0) > 80 { bad = 1 } END { exit bad }' <<<"$nfo" || fail "a line wider than 80 columns"
[[ $failures -eq 0 ]] && echo "the .nfo says what $content says (${#handles[@]} handles)"
[[ $failures -eq 0 ]]
