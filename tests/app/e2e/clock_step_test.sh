#!/usr/bin/env bash
# The time of day set an hour forward or back during the show (NTP, the
# user, a change to daylight-saving time) moves neither the picture nor the
# end: libfaketime steps the demo's time of day (and only that: the
# monotonic clock stays the system's) about a second in, and t goes on
# counting the time that really passed, and the demo runs on.
source "$(dirname "$0")/lib.sh"

faketime_library=${INVITE_FAKETIME_LIBRARY:-/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)/faketime/libfaketime.so.1}
[ -f "$faketime_library" ] || fail "$faketime_library is missing (scripts/install-deps.sh installs faketime)"

# The t of the last complete time line the demo wrote.
last_time() {
    tail -c 400 "$WORK/stdout" | grep -a 'Time: ' | tail -n 2 | head -n 1 |
        sed 's/^Time: //; s/\x1b\[F$//'
}

# The demo alone runs with its time of day read from a file (at most once a
# second); its monotonic clock is left alone.
DEMO_RUN=(env "LD_PRELOAD=$faketime_library${INVITE_DEMO_PRELOAD:+:$INVITE_DEMO_PRELOAD}"
          "FAKETIME_TIMESTAMP_FILE=$WORK/time-of-day" FAKETIME_CACHE_DURATION=1
          FAKETIME_DONT_FAKE_MONOTONIC=1 "$DEMO")

start_xvfb
for step in +1h -1h; do
    echo "+0" >"$WORK/time-of-day"
    start_demo
    wait_for_window >/dev/null
    sleep 1
    before=$(last_time)
    echo "$step" >"$WORK/time-of-day"
    stepped=$(date +%s.%N)
    expect_running_for 3
    after=$(last_time)
    passed=$(python3 -c "import time; print(round(time.time() - $stepped, 3))")
    kill -TERM "$DEMO_PID"
    wait_for_exit 10
    [ "$DEMO_STATUS" -eq 0 ] || fail "time of day $step: SIGTERM gave exit status $DEMO_STATUS"
    check_time_lines >/dev/null || fail "time of day $step: the time lines are wrong"
    echo "time of day $step at t = $before: $passed s later t = $after"
    # t went on by the time that passed (less at most a frame or two, or a
    # slow frame on a loaded machine): not frozen, not an hour on.
    python3 -c "import sys; d = $after - $before; sys.exit(0 if 2.0 <= d <= $passed + 0.5 else 1)" ||
        fail "time of day $step: t went from $before to $after in $passed s"
done
echo "PASS"
