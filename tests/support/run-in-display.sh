#!/usr/bin/env bash
# Runs a command inside a virtual X display with a window manager started first: JUCE 7 aborts
# with an X error when it puts a window on a bare X server.
set -uo pipefail
inner='
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
done
"$@"
rc=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$rc"'
exec xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$inner" bash "$@"
