#!/usr/bin/env bash
# Builds the Windows port and runs its tests under wine, headless:
#  - the unit tests, cross-compiled, through ctest (wine as the emulator);
#  - end to end, the real tiral25-invite.exe from dist/tiral25-invite-win64.zip
#    on a private Xvfb display, its audio compared with the Linux build's song.
# Installs what is missing (apt-get, as root or through sudo; not with
# INVITE_NO_INSTALL=1). ctest's log is build-windows/ctest.log; the last line
# is "windows tests: N passed, N failed, N skipped".
# The Linux build tree (build/, for invite-tool) is made if it is missing.
source "$(dirname "$0")/lib.sh"
build=${INVITE_WINDOWS_BUILD_DIR:-$root/build-windows}
linux_build=${INVITE_LINUX_BUILD_DIR:-$root/build}
# No summary of an earlier run may be taken for this one's.
mkdir -p "$build"
: >"$build/ctest.log"
trap 'tier_summary windows "$build/ctest.log"' EXIT
# A part that fails before the tests run counts as one failed test.
failed_before_tests() {
  one_failed "windows.$1" "$build/ctest.log"
  exit 1
}
scripts/install-deps.sh windows-test || failed_before_tests install

start=$SECONDS
scripts/build-windows.sh --tests || failed_before_tests build
echo "Windows build: $((SECONDS - start)) s"

# The song as the Linux build renders it: the Windows build must agree.
tool=$(native_tool "$linux_build")
"$tool" song "$build/song-linux.raw" --raw

source tests/windows/wine_session.sh "$build/wine"
trap 'wine_session_end; tier_summary windows "$build/ctest.log"' EXIT
session_start=$SECONDS
wine_session_start || failed_before_tests wine_session
echo "wine session: $((SECONDS - session_start)) s"

tests_start=$SECONDS
status=0
# One test at a time: wine gains little from two, and with two short tests
# starting together, now and then one was reported failed in 0.01 s with no
# output at all (2 runs in 6), though ctest's own record of the run
# (Testing/Temporary/LastTest.log) has it passing.
ctest --test-dir "$build" --output-on-failure 2>&1 | tee "$build/ctest.log" || status=1
echo "Windows tests: $((SECONDS - tests_start)) s; the whole Windows part: $((SECONDS - start)) s"
exit "$status"
