#!/usr/bin/env bash
# A window started on an X display where no session bus runs must leave no bus behind (no
# "dbus-launch --autolaunch" with its dbus-daemon living on until the display goes).
# Usage: window-bus.sh <brinquell executable>; runs its own virtual display through xvfb-run.
set -u

exe="$1"
if [ -z "${DISPLAY:-}" ]; then
    for tool in xvfb-run Xvfb; do
        if ! command -v "$tool" >/dev/null; then
            echo "window-bus: $tool is missing (scripts/install-deps.sh installs it)" >&2
            exit 1
        fi
    done
    exec xvfb-run -a -s "-screen 0 1280x900x24" bash "$0" "$exe"
fi

work="$(mktemp -d)"
marker="brinquell-bus-probe-$$-$RANDOM"
cleanup() {
    [ -n "${window:-}" ] && kill "$window" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/config/brinquell" "$work/data" "$work/run"
chmod 700 "$work/run"
# The what's-new sheet counts as seen, the timer as not wanted: the window starts plainly.
printf '{"whatsNew20Shown": true, "backgroundArchive": false}\n' >"$work/config/brinquell/settings.json"

# The window's whole environment: no session bus named, none at the standard place.
vars=(PATH="/usr/bin:/bin" HOME="$work/home" XDG_CONFIG_HOME="$work/config"
      XDG_DATA_HOME="$work/xdg-data" XDG_RUNTIME_DIR="$work/run" BRINQUELL_DATA_DIR="$work/data"
      DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software
      ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" BRINQUELL_BUS_PROBE="$marker")

# Processes of this user whose environment carries the marker, other than the window itself.
leftovers() {
    for p in /proc/[0-9]*; do
        pid="${p#/proc/}"
        [ "$pid" = "${window:-}" ] && continue
        if { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qx "BRINQUELL_BUS_PROBE=$marker"; then
            echo "$pid $({ tr '\0' ' ' <"$p/cmdline"; } 2>/dev/null)"
        fi
    done
}

env -i "${vars[@]}" "$exe" >"$work/window.log" 2>&1 &
window=$!
# The first start listens beside its lock once it holds it; a second start then hands over and
# gets its answer when the first one's window is up and its event loop runs.
# The socket's name is made from the data folder.
socket=""
for attempt in $(seq 1 600); do
    for candidate in "$work"/run/org.brinquell.Brinquell-*.socket; do
        [ -S "$candidate" ] && socket="$candidate"
    done
    [ -n "$socket" ] && break
    kill -0 "$window" 2>/dev/null || break
    sleep 0.1
done
ok=""
if [ -n "$socket" ] && env -i "${vars[@]}" "$exe" >"$work/second.log" 2>&1; then ok=1; fi
if [ -z "$ok" ]; then
    echo "window-bus: the window did not come up" >&2
    cat "$work/window.log" "$work/second.log" >&2
    exit 1
fi
kill -TERM "$window"
wait "$window"
window=""

left="$(leftovers)"
if [ -n "$left" ]; then
    echo "window-bus: processes left behind by the window:" >&2
    echo "$left" >&2
    for pid in $(echo "$left" | cut -d' ' -f1); do kill "$pid" 2>/dev/null; done
    exit 1
fi
echo "window-bus: nothing left behind"
