#!/usr/bin/env bash
# Prints one value of the content folder's party.txt, as the build reads it
# (cmake/Content.cmake, which also refuses a faulty file): for tests that
# check the party's or the group's name where the build put it.
# Usage: party_value.sh KEY    (party, year, web, group or email)
# The folder is $INVITE_CONTENT_DIR, by default assets/content.
set -euo pipefail
key=${1:?usage: party_value.sh KEY}
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
values=$(cmake -DINVITE_CONTENT_DIR="${INVITE_CONTENT_DIR:-$src/assets/content}" -P "$src/cmake/Content.cmake")
value=$(sed -n "s/^$key: //p" <<<"$values")
[ -n "$value" ] || { echo "party_value.sh: no key '$key' in party.txt" >&2; exit 1; }
printf '%s\n' "$value"
