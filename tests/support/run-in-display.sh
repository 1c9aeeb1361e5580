#!/usr/bin/env bash
# Runs a command inside a virtual X display with a window manager started first: JUCE 7 aborts
# with an X error when it puts a window on a bare X server.
set -uo pipefail
inner='
openbox >/dev/null 2>&1 &
wm=$!
# Wait until the window manager has announced itself and its atoms; a loaded machine can take
# seconds.
for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" \
        && xprop -root _NET_SUPPORTED 2>/dev/null | grep -q "_NET_WM_STATE" && break
    sleep 0.1
done
if [ -n "$program_preload" ]; then
    LD_PRELOAD="$program_preload" "$@"
else
    "$@"
fi
rc=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$rc"'
# Under AddressSanitizer, keep the X libraries that JUCE opens at run time loaded until the end:
# JUCE closes them at shutdown, and the leak check then reports their own caches as leaks from
# unknown code. Only the program gets them, with the sanitizer runtime first.
asan_runtime=$(ldd "$1" 2>/dev/null | awk '/libasan/ { print $3 }')
program_preload=""
if [ -n "$asan_runtime" ]; then
    program_preload="$asan_runtime libX11.so.6 libXext.so.6 libXcursor.so.1 libXinerama.so.1 libXrender.so.1 libXrandr.so.2"
fi
export program_preload
exec xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$inner" bash "$@"
