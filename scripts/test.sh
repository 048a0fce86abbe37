#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, tier by
# tier; or only the tiers named:
#   scripts/test.sh [TIER...]     (TIER: a name of the table below)
# Each tier ends with its own line "TIER tests: N passed, N failed, N skipped";
# the run ends with one line over all of them, "tests: N passed, N failed,
# N skipped", followed by "; failed tiers: ..." naming each tier that failed.
# INVITE_NO_INSTALL=1: nothing is installed; a missing package stops its tier.
source "$(dirname "$0")/lib.sh"

# The tiers, in the order they run. A tier is a script that runs its tests
# and ends with tier_summary (scripts/lib.sh), which writes its counts to
# $INVITE_TIER_SUMMARY; one that does not counts as one test, passed or
# failed by its exit status. The next tier starts when it has ended, or once
# it has called tier_light (what is left of it is light and proof against
# load; its output from there on is shown when it ends). Its packages
# install while the native tier runs (none for arm64: its libraries bring a
# point release of the machine's own libraries with them, which should not
# change under running tests).
#    name          script                      packages       what it checks
tiers=(
  "native        scripts/test-native.sh        test           the build with every test (the 114-second run among them), a sanitizer build, the fuzzer"
  "next-edition  scripts/test-next-edition.sh   test           another year's invite made from tests/next-edition/ alone: regenerated, built and its native tests run"
  "windows       scripts/test-windows.sh       windows-test   the Windows build: unit and end-to-end tests under wine"
  "web           scripts/test-web.sh           web-test       the page in chromium, firefox and WebKit, with and without a sound server, and on phones"
  "arm64         scripts/test-linux-arm64.sh   -              the 64-bit ARM build: unit and end-to-end tests under qemu"
  "release       scripts/test-release.sh       release        the release, built once and checked as a user gets it"
)
names=()
for tier in "${tiers[@]}"; do read -r name _ <<<"$tier"; names+=("$name"); done
chosen=("$@")
[ $# -gt 0 ] || chosen=("${names[@]}")
for name in "${chosen[@]}"; do
  [[ " ${names[*]} " == *" $name "* ]] || { echo "usage: $0 [TIER...]   (tiers: ${names[*]})" >&2; exit 2; }
done
runs() { [[ " ${chosen[*]} " == *" $1 "* ]]; }

mkdir -p build/tiers
# Every tier's builds compile through the compiler cache (scripts/lib.sh;
# ccache comes with the test packages, which every tier needs): a second
# run compiles only what changed.
scripts/install-deps.sh test || true
compiler_cache
# The later tiers' packages download and install while the first tier runs
# (on a fresh machine that hides several minutes); they wait for it.
more_deps=
if [ "${#chosen[@]}" -gt 1 ]; then
  (first=
   for tier in "${tiers[@]}"; do
     read -r name _ profile _ <<<"$tier"
     runs "$name" || continue
     [ -n "$first" ] || { first=$name; continue; }  # it installs its own
     [ "$profile" = - ] || scripts/install-deps.sh "$profile" || echo "test: installing the $profile packages failed" >&2
   done
   scripts/install-deps.sh sources || echo "test: enabling Debian's source packages failed" >&2
  ) >build/install-deps.log 2>&1 &
  more_deps=$!
fi

started=$SECONDS
failed_tiers=() times=() running=()
# Each tier runs in the background of this script: the next one starts when
# it has ended, or once what is left of it is light (tier_light in
# scripts/lib.sh: the demo's own 114 seconds). Stopped, this script stops
# every tier still running, with all that it started.
tree_of() { local child; for child in $(ps -o pid= --ppid "$1"); do tree_of "$child"; done; echo "$1"; }
stop_tiers() {
  trap '' INT TERM HUP
  echo "test: stopping every tier still running" >&2
  local entry tier_pid pids=()
  for entry in "${running[@]}"; do read -r _ tier_pid _ <<<"$entry"; pids+=($(tree_of "$tier_pid")); done
  [ "${#pids[@]}" -eq 0 ] || kill -TERM "${pids[@]}" 2>/dev/null || true
  wait  # (a package installation still going is left to finish)
  echo "test: stopped" >&2
  exit 130
}
trap stop_tiers INT TERM HUP
# Waits for a tier and takes its counts: a tier that failed counts at least
# one failed test, whatever it wrote.
finish_tier() {  # NAME PID STARTED
  local name=$1 pid=$2 began=$3 summary=build/tiers/$1.summary status=0 passed failed skipped
  wait "$pid" || status=$?
  if [ -e "$summary.rest" ]; then
    echo "=== $name, its end (alongside the tiers after it)"
    cat "$summary.rest"
  fi
  times+=("$name $((SECONDS - began)) s")
  read -r _ _ passed _ failed _ skipped _ 2>/dev/null <"$summary" || passed=0 failed=0 skipped=0
  if [ "$status" -ne 0 ] || [ "${failed:-0}" -gt 0 ]; then
    failed_tiers+=("$name")
    [ "${failed:-0}" -gt 0 ] || failed=1
  elif [ ! -s "$summary" ]; then
    passed=1
  fi
  echo "$name tests: ${passed:-0} passed, $failed failed, ${skipped:-0} skipped" >"$summary"
}
# Finishes the tiers that are running and, with "ended", only those that have ended.
finish_tiers() {  # [ended]
  local entry name pid began left=()
  for entry in "${running[@]}"; do
    read -r name pid began <<<"$entry"
    if [ "${1:-}" = ended ] && kill -0 "$pid" 2>/dev/null; then left+=("$entry"); else finish_tier "$name" "$pid" "$began"; fi
  done
  running=("${left[@]}")
}
for tier in "${tiers[@]}"; do
  read -r name script _ what <<<"$tier"
  runs "$name" || continue
  echo "=== $name: $what"
  summary=build/tiers/$name.summary
  rm -f "$summary" "$summary.rest"
  INVITE_TIER_SUMMARY=$PWD/$summary "$script" &
  pid=$!
  running+=("$name $pid $SECONDS")
  while kill -0 "$pid" 2>/dev/null && [ ! -e "$summary.rest" ]; do sleep 0.5; done
  finish_tiers ended
  # The first tier ran alone; the next ones need their packages.
  if [ -n "$more_deps" ]; then
    wait "$more_deps" || true
    cat build/install-deps.log
    more_deps=
  fi
done
finish_tiers

echo "time by tier: $(IFS=,; echo "${times[*]}" | sed 's/,/, /g'); in all $((SECONDS - started)) s"
# One closing line over every tier.
line=$(for name in "${chosen[@]}"; do cat "build/tiers/$name.summary"; done |
  awk '{ passed += $3; failed += $5; skipped += $7 }
       END { printf "tests: %d passed, %d failed, %d skipped", passed, failed, skipped }')
if [ "${#failed_tiers[@]}" -gt 0 ]; then
  echo "$line; failed tiers: ${failed_tiers[*]}"
  exit 1
fi
echo "$line"
