# What the project's scripts share; each sources it first:
#   source "$(dirname "$0")/lib.sh"
# It sets -euo pipefail, moves to the top of the clone and gives:
#   die MESSAGE            one line "<script>: MESSAGE" on standard error, exit 1
#   require PROFILE ENTRY...  commands (or /files) and their Debian packages;
#                          what is missing is installed (scripts/install-deps.sh
#                          PROFILE) or, with INVITE_NO_INSTALL=1, named
#   jobs                   parallel build jobs: INVITE_JOBS, else every core
#   native_tool BUILD_DIR [TARGET...]  the native invite-tool, (re)built there
#   compiler_cache [SOURCE_ROOT]  the builds this script configures next compile
#                          through ccache (test builds only)
#   sdl2_build NAME RECIPE KEY  SDL2 from Debian's source package for one
#                          toolchain, built once into INVITE_CACHE_DIR
#   tier_summary, tier_line, one_failed  a test tier's closing line (scripts/test.sh)
#   tier_light             what is left of a tier is light and proof against load
#   full_run_start BUILD_DIR LOG  the demo's 114-second run (ctest) started in
#                          the background, its pid in $full_run
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
script_name=${0##*/}
script_name=${script_name%.sh}
jobs=${INVITE_JOBS:-$(nproc)}
cache=${INVITE_CACHE_DIR:-$HOME/.cache/tiral25-invite}

die() { echo "$script_name: $*" >&2; exit 1; }

# ---- tools and packages ------------------------------------------------------
# missing_of ENTRY...: each entry is "COMMAND PACKAGE" or "/FILE PACKAGE";
# prints "THING (package PACKAGE)" for each one that is not there, joined by ", ".
missing_of() {
  local entry thing found=()
  for entry in "$@"; do
    thing=${entry%% *}
    if [[ $thing == /* ]]; then [ -e "$thing" ] && continue
    else command -v "$thing" >/dev/null && continue
    fi
    found+=("$thing (package ${entry#* })")
  done
  local IFS=,
  sed 's/,/, /g' <<<"${found[*]}"
}

# require PROFILE ENTRY...: everything named is there afterwards, or the
# script stops with one line naming what is missing and its package.
require() {
  local profile=$1 missing log
  shift
  missing=$(missing_of "$@")
  [ -n "$missing" ] || return 0
  if [ "${INVITE_NO_INSTALL:-0}" = 1 ]; then
    die "missing $missing (INVITE_NO_INSTALL=1: nothing installed; scripts/install-deps.sh $profile would)"
  fi
  mkdir -p build
  log=$root/build/install-deps-$profile.log
  scripts/install-deps.sh "$profile" >"$log" 2>&1 || true
  missing=$(missing_of "$@")
  [ -z "$missing" ] || die "missing $missing (scripts/install-deps.sh $profile did not make them available; see $log)"
}

# ---- the native invite-tool (reference song and frames for the ports) --------
# native_tool BUILD_DIR [TARGET...]: prints the path of BUILD_DIR's
# invite-tool, after configuring the tree (if it is not) and building the
# tool and the other targets named (if they are stale).
native_tool() {
  local build=$1
  shift
  {
    scripts/install-deps.sh test
    [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j"$jobs" --target invite-tool "$@"
  } >&2 || die "cannot build the native invite-tool in $build"
  echo "$(cd "$build" && pwd)/tools/invite-tool/invite-tool"
}

# ---- the compiler cache of the test builds ----------------------------------------
# compiler_cache [SOURCE_ROOT]: the builds that this script and its children
# configure afterwards compile through ccache (when it is there; the test
# profile installs it), its objects kept in $cache/ccache. Paths under
# SOURCE_ROOT (default: the clone) are taken relative to the build folder,
# so the same code in another clone, or in a copy with its build folder in
# the same place, compiles from the cache. The test tiers use it; the ports'
# and the release's scripts run by hand compile without it. Their programs
# come out byte for byte the same either way (checked for the Windows and
# arm64 programs and the whole release): the relative paths change nothing
# that a shipped program holds.
compiler_cache() {
  command -v ccache >/dev/null || { echo "$script_name: ccache is missing: every object is compiled" >&2; return 0; }
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_DIR=$cache/ccache CCACHE_BASEDIR=${1:-$root} CCACHE_NOHASHDIR=1
  # The ports map the clone's path away (-ffile-prefix-map); with the paths
  # taken relative that changes nothing, so it does not split the cache.
  export CCACHE_IGNOREOPTIONS='-ffile-prefix-map=*'
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
}

# ---- SDL2 from Debian's source package --------------------------------------
# The SDL2 every port builds: the source version of the machine's own
# libsdl2-dev (the one the native build links), named with the machine's
# architecture (with multiarch a bare name may match several), else the one
# apt would install. So all ports of one machine build the same SDL2.
sdl2_version() {
  local package version
  package=libsdl2-dev:$(dpkg --print-architecture)
  version=$(dpkg-query -W -f='${db:Status-Status} ${source:Version}' "$package" 2>/dev/null |
    sed -n 's/^installed //p')
  [ -n "$version" ] || version=$(apt-cache policy "$package" 2>/dev/null |
    awk '/Candidate:/ && $2 != "(none)" { sub(/\+b[0-9]+$/, "", $2); print $2 }')
  [ -n "$version" ] || die "apt knows no $package, so the SDL2 source version is unknown (run apt-get update)"
  echo "$version"
}

# version_of PACKAGE[:ARCH]: the installed version, or "none" (a key part).
version_of() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo none; }

# sdl2_build NAME RECIPE KEY: sets SDL2_VERSION and SDL2_PREFIX, the folder
#   $cache/NAME-r<RECIPE>_sdl2-<version>_<KEY>   (unsafe characters as _)
# which holds SDL2 installed as a static library. It is built once, from
# Debian's source package, by two functions of the caller:
#   sdl2_configure SRC BUILD PREFIX WORK   configures SDL2 for its toolchain
#   sdl2_also WORK PREFIX                  (optional) builds more into PREFIX
# RECIPE is raised when the way SDL2 is built for that toolchain changes; KEY
# holds the versions of the toolchain's other inputs. The prefix is complete
# or absent; two scripts that need the same one take turns.
sdl2_build() {
  local name=$1 recipe=$2 key=$3 stem work src lock started
  SDL2_VERSION=$(sdl2_version)
  stem="r${recipe}_sdl2-${SDL2_VERSION}_$key"
  SDL2_PREFIX=$cache/$name-${stem//[^A-Za-z0-9._-]/_}
  if [ ! -f "$SDL2_PREFIX/lib/libSDL2.a" ]; then
    mkdir -p "$cache"
    exec {lock}>"$SDL2_PREFIX.lock"
    flock "$lock"
    if [ ! -f "$SDL2_PREFIX/lib/libSDL2.a" ]; then
      started=$SECONDS
      echo "$script_name: building SDL2 $SDL2_VERSION into $SDL2_PREFIX (once per machine; minutes; log: $SDL2_PREFIX.log)"
      scripts/install-deps.sh sources >"$SDL2_PREFIX.log" 2>&1 ||
        die "cannot make Debian's source packages reachable (see $SDL2_PREFIX.log)"
      work=$(mktemp -d "$cache/.$name-work.XXXXXX")
      # (No trap: a failure leaves the work folder for a look; the next build starts afresh.)
      (cd "$work" && apt-get source -qq -o DPkg::Lock::Timeout=600 "libsdl2=$SDL2_VERSION") >>"$SDL2_PREFIX.log" 2>&1 ||
        die "Debian's source package libsdl2=$SDL2_VERSION cannot be fetched (see $SDL2_PREFIX.log)"
      src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)
      [ -n "$src" ] || die "the libsdl2 source package did not unpack (see $SDL2_PREFIX.log)"
      {
        sdl2_configure "$src" "$work/build" "$work/prefix" "$work" &&
          cmake --build "$work/build" -j"$jobs" && cmake --install "$work/build" &&
          { ! declare -F sdl2_also >/dev/null || sdl2_also "$work" "$work/prefix"; }
      } >>"$SDL2_PREFIX.log" 2>&1 || die "building SDL2 failed (see $SDL2_PREFIX.log)"
      mv -T "$work/prefix" "$SDL2_PREFIX" 2>/dev/null || [ -f "$SDL2_PREFIX/lib/libSDL2.a" ] ||
        die "cannot move SDL2 to $SDL2_PREFIX"
      rm -rf "$work"
      echo "$script_name: SDL2 $SDL2_VERSION built in $((SECONDS - started)) s"
    fi
    flock -u "$lock"
    exec {lock}>&-
  fi
  echo "$script_name: SDL2 $SDL2_VERSION (Debian's source package) from $SDL2_PREFIX"
}

# ---- test summaries ------------------------------------------------------------
# count_tests LOG...: "PASSED FAILED SKIPPED" over ctest-style logs: their
# "... N tests failed out of M" lines (a skipped test counts among the M) and
# the "N - NAME (Skipped)" entries of their lists of tests that did not run.
count_tests() {
  local log
  for log in "$@"; do [ ! -f "$log" ] || cat "$log"; done |
    awk '/tests failed out of/ { failed += $4; total += $NF }
         /^[ \t]*[0-9]+ - .* \(Skipped\)$/ { skipped++ }
         END { printf "%d %d %d\n", total - failed - skipped, failed, skipped }'
}

# tier_summary NAME LOG...: a tier's closing line, "NAME tests: N passed, N
# failed, N skipped", also written to INVITE_TIER_SUMMARY (set by
# scripts/test.sh) so that the closing line of the whole run can add it up.
tier_summary() {
  local name=$1 counts
  shift
  read -r -a counts < <(count_tests "$@")
  tier_line "$name" "${counts[@]}"
}
# one_failed NAME LOG: LOG records one failed test, NAME (a step that failed
# where its tests should have run), in ctest's words.
one_failed() { printf '%s ... Failed\n0%% tests passed, 1 tests failed out of 1\n' "$1" | tee "$2"; }

# tier_line NAME PASSED FAILED SKIPPED: the same line from counts of one's own.
tier_line() {
  echo "$1 tests: $2 passed, $3 failed, $4 skipped" | tee "${INVITE_TIER_SUMMARY:-/dev/null}"
}

# tier_light: what is left of the tier takes little of the machine and no
# load can make it wrong (it waits for the demo's own 114 seconds). Under
# scripts/test.sh the next tier starts meanwhile, and the rest of this one's
# output goes to a file that test.sh shows once the tier has ended; run
# alone, the tier simply goes on.
tier_light() {
  [ -z "${INVITE_TIER_SUMMARY:-}" ] || exec >"$INVITE_TIER_SUMMARY.rest" 2>&1
}

# full_run_start BUILD_DIR LOG: the end-to-end test that lets the demo run
# its whole 114 seconds, started in the background (its pid in $full_run;
# the other tests leave it out with -E "$full_run_test"). It only waits for
# the demo's own end and checks its time lines, which no load can make wrong.
full_run_test='^e2e_full_length$'
full_run_start() {
  ctest --test-dir "$1" --output-on-failure -R "$full_run_test" >"$2" 2>&1 &
  full_run=$!
}
