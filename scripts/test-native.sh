#!/usr/bin/env bash
# The native tier of scripts/test.sh: builds build/ and runs all its tests,
# builds build-sanitize/ (AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs its unit tests and one end-to-end run there, and fuzzes the module
# loader for 30 seconds. Ends with "native tests: N passed, N failed, N skipped".
#
# The tests that wait on windows, keys and clocks (label e2e) run when
# nothing compiles: first build/'s other tests run while the sanitizer build
# compiles, then the end-to-end tests, then the sanitizer build's tests and
# the fuzzer. The 114-second run starts right after the build and goes on
# through all of these (and, under scripts/test.sh, with the fuzzer into the
# next tier): it only waits for the demo's own end and checks its time
# lines, which no load on the machine can make wrong.
source "$(dirname "$0")/lib.sh"
scripts/install-deps.sh test
logs=(build/ctest.log build/ctest-e2e.log build/ctest-full-length.log build-sanitize/ctest-unit.log build-sanitize/ctest-e2e.log build-fuzz/fuzz.log)
mkdir -p build build-sanitize build-fuzz
rm -f "${logs[@]}"
status=0
step() { echo "--- native: $* ($SECONDS s)"; }

step "the build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ! cmake --build build -j"$jobs"; then
  one_failed native.build build/ctest.log
  tier_summary native "${logs[@]}"
  exit 1
fi

# The 114-second run goes on from here to the end of the tier.
full_run_start build build/ctest-full-length.log

# Tests that mostly wait: more of them than cores.
step "its tests but the end-to-end ones, while the sanitizer build compiles"
ctest --test-dir build --output-on-failure -j$((jobs + 2)) -LE e2e >build/ctest.log 2>&1 &
tests=$!
# -O1 keeps the song's start-up rendering quick under the sanitizers; asserts stay on.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DINVITE_SANITIZE=ON -DINVITE_BUILD_BENCH=OFF >/dev/null
sanitize_build=0
cmake --build build-sanitize -j"$jobs" || sanitize_build=$?
wait "$tests" || status=1
cat build/ctest.log

step "the end-to-end tests, with nothing compiling"
ctest --test-dir build --output-on-failure -j$((jobs + 2)) -L e2e -E "$full_run_test" 2>&1 |
  tee build/ctest-e2e.log || status=1

if [ "$sanitize_build" -eq 0 ]; then
  step "the sanitizer build: unit tests and one end-to-end run"
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L unit 2>&1 |
    tee build-sanitize/ctest-unit.log || status=1
  ctest --test-dir build-sanitize --output-on-failure -R '^e2e_sigterm$' 2>&1 |
    tee build-sanitize/ctest-e2e.log || status=1
else
  echo "native: the sanitizer build failed (cmake --build build-sanitize: exit status $sanitize_build)" >&2
  one_failed native.sanitize_build build-sanitize/ctest-unit.log
  status=1
fi

# What is left is proof against load: the fuzzer runs for its 30 seconds
# (on a busy machine it tries fewer inputs in them) while the next tier
# builds.
tier_light
step "a short clean run of the module fuzzer (ASan + UBSan)"
if scripts/fuzz-music.sh 30; then
  echo "100% tests passed, 0 tests failed out of 1" >build-fuzz/fuzz.log
else
  one_failed native.fuzz build-fuzz/fuzz.log
  status=1
fi
step "the 114-second run's end"
wait "$full_run" || status=1
cat build/ctest-full-length.log
step "done"
tier_summary native "${logs[@]}"
exit "$status"
