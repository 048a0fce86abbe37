#!/usr/bin/env bash
# Installs what is missing, builds the demo and runs it.
source "$(dirname "$0")/lib.sh"
scripts/install-deps.sh run
# INVITE_BUILD_DIR (for tests) reuses a build tree that is already configured.
build=${INVITE_BUILD_DIR:-build-run}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DINVITE_BUILD_TESTS=OFF -DINVITE_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$jobs" --target tiral25-invite
# capture OUT REASON: no display to show the demo on, so capture it to a video
# instead. INVITE_CAPTURE_OUT picks the file; INVITE_CAPTURE_UNTIL (for tests)
# stops the capture early.
capture() {
  local out=${INVITE_CAPTURE_OUT:-$PWD/tiral25-invite.mp4}
  echo "$1; capturing the demo to $out instead." >&2
  cmake --build "$build" -j"$jobs" --target invite-tool
  exec "$build"/tools/invite-tool/invite-tool capture "$out" ${INVITE_CAPTURE_UNTIL:+--until "$INVITE_CAPTURE_UNTIL"}
}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  capture "tiral25-invite: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)"
fi
# The demo itself finds out whether the display can be reached: it stops at
# once with "tiral25-invite: no display found ..." (and exit status 1) before
# any sound, and writes nothing else to standard error unless it fails.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
"$build"/app/tiral25-invite 2>"$errors" || status=$?
line=$(tail -n 1 "$errors")  # the demo's own failure line is its last
if [ "$status" -eq 1 ] && [[ $line == "tiral25-invite: no display found"* ]]; then
  rm -f "$errors"
  capture "$line"
fi
cat "$errors" >&2
exit "$status"
