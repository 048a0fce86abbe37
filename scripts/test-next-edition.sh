#!/bin/bash
# Makes another year's invite the way a maintainer does, with no other edit:
# copies the clone's tracked files to a scratch folder, puts a content folder
# (default tests/next-edition/, a made-up next edition) in its
# assets/content/, runs the regeneration command, builds, and runs the native
# test suite there (the demo's full run and its song at the audio device
# among them; the stills are checked for the folder's own texts).
#
#   scripts/test-next-edition.sh [CONTENT_DIR]
#
# The scratch folder is build-next-edition/ (INVITE_NEXT_EDITION_DIR moves
# it): the copy in src/, its build in src/build/, where the clone has its
# own (so the compiler cache serves the copy every object whose sources the
# content does not change), the ctest logs in ctest.log and
# ctest-full-length.log.
# The content folder as named from where the script was started.
content=${1:+$(cd "$1" && pwd)}
source "$(dirname "$0")/lib.sh"
content=${content:-$root/tests/next-edition}
scratch=${INVITE_NEXT_EDITION_DIR:-$root/build-next-edition}

scripts/install-deps.sh test
echo "test-next-edition: $content in $scratch"
rm -rf "$scratch/src" "$scratch"/*.log
mkdir -p "$scratch/src"
# The tracked files as they are in the work tree (what a clone would hold,
# with the changes not yet committed).
(cd "$root" && git ls-files -z | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf -) | tar -C "$scratch/src" -xf -
cp "$content"/* "$scratch/src/assets/content/"

cd "$scratch/src"
build=$scratch/src/build
compiler_cache "$scratch/src"
started=$(date +%s)
scripts/regenerate.sh "$build"
git -C "$root" diff --no-index --stat -- "$root/tests/capture/reference" tests/capture/reference | tail -n1 || true
# The demo first: its 114-second run starts as soon as it is built and goes
# on while the rest builds and the other tests run (it only waits for the
# demo's own end and checks its time lines, which no load can make wrong).
status=0
# The counts and failures of a ctest log.
outcome() { grep -E 'tests passed|tests failed out of|\(Failed\)|\(Timeout\)' "$1" || true; }
cmake --build "$build" -j"$jobs" --target tiral25-invite
full_run_start "$build" "$scratch/ctest-full-length.log"
if cmake --build "$build" -j"$jobs"; then
  echo "test-next-edition: regenerated and built in $(($(date +%s) - started)) s"
  ctest --test-dir "$build" --output-on-failure -j$((jobs + 2)) -E "$full_run_test" >"$scratch/ctest.log" 2>&1 || status=1
  outcome "$scratch/ctest.log"
  # The song at the audio device, sample for sample: the demo on SDL's disk
  # audio driver against invite-tool's render (the cross builds' check, run
  # here natively).
  if INVITE_EMULATOR=env INVITE_NATIVE_TOOL="$build/tools/invite-tool/invite-tool" \
    bash tests/cross/demo_test.sh "$build/app/tiral25-invite"; then
    echo "100% tests passed, 0 tests failed out of 1" >"$scratch/song-at-the-device.log"
  else
    one_failed next-edition.song_at_the_device "$scratch/song-at-the-device.log"
    status=1
  fi
else
  one_failed next-edition.build "$scratch/ctest.log"
  status=1
fi
echo "test-next-edition: all but the 114-second run done in $(($(date +%s) - started)) s"
tier_light
wait "$full_run" || status=1
outcome "$scratch/ctest-full-length.log"
echo "test-next-edition: run in $(($(date +%s) - started)) s in all"
tier_summary next-edition "$scratch/ctest.log" "$scratch/ctest-full-length.log" "$scratch/song-at-the-device.log"
exit "$status"
