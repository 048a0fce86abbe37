#!/usr/bin/env bash
# Under a window manager: the window's title, size and minimum size; it cannot
# be shrunk below 640 x 400; making it larger does not end the demo; closing
# it does, with exit status 0.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_window_manager
start_demo
window=$(wait_for_window)

[ "$(xdotool getwindowname "$window")" = "tiral25-invite" ] || fail "wrong title"
geometry() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
[ "$(geometry)" = "640x400" ] || fail "the window is $(geometry), not 640x400"
xprop -id "$window" WM_NORMAL_HINTS | grep -q "program specified minimum size: 640 by 400" ||
    fail "no minimum size hint of 640 by 400: $(xprop -id "$window" WM_NORMAL_HINTS)"

# Each request changes the size, so waiting for the size it must give
# shows the window manager has handled it: made larger, the window then
# cannot be made smaller than its minimum size.
size_is() { [ "$(geometry)" = "$1" ]; }
while IFS='|' read -r request expected what; do
    xdotool windowsize "$window" $request
    wait_for 10 size_is "$expected" || fail "$what: a ${request/ /x} request gave $(geometry), not $expected"
done <<ROWS
900 700|900x700|the window was not enlarged
320 200|640x400|the window was shrunk below its minimum size
500 450|640x450|the window was made narrower than its minimum width
ROWS
expect_running_for_frames 30

# Close it as a user does: the window manager sends WM_DELETE_WINDOW.
wmctrl -i -c "$window"
wait_for_exit 10
[ "$DEMO_STATUS" -eq 0 ] || fail "closing the window gave exit status $DEMO_STATUS"
[ ! -s "$WORK/stderr" ] || fail "the demo wrote to standard error"
check_time_lines
echo "PASS"
