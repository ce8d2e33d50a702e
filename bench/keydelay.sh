#!/usr/bin/env bash
# How long key presses wait before they reach Larkspan's widgets, with Orca running and without
# it. Prints, for each run, how many presses the screen reader's bridge held back, their median
# and largest wait in milliseconds, and how many "keyEventError" lines Larkspan wrote meanwhile.
# Each press is timed from the X server's time stamp to its arrival at the widgets, and the share
# a screen reader's bridge held it back is shown apart.
# usage: bench/keydelay.sh BUILD_DIR [DISPLAY]     (e.g. bench/keydelay.sh build :232)
# KEYDELAY_KEYS="ctrl+3 Tab ..." sends other keys (xdotool names) than five Tabs there and back.
# Needs Debian's orca, at-spi2-core, xvfb, openbox, xdotool and dbus (see the Orca tools'
# README). Orca refuses to start beside another Orca of the same user, so it runs in a process
# namespace of its own: other sessions on the machine are left alone.
set -e
BUILD=$(readlink -f "${1:?build folder}"); D=${2:-:232}
TOOLS=${ORCA_TOOLS:-$(dirname "$(readlink -f "$0")")/../../shared/tools/orca}
[ -f "$TOOLS/orca-quiet.py" ] || { echo "no Orca tools at $TOOLS (set ORCA_TOOLS)" >&2; exit 1; }
read -ra KEYS <<<"${KEYDELAY_KEYS:-Tab Tab Tab Tab Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab}"
F=$(mktemp -d); pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT

mkdir -p "$F/home" "$F/run"; chmod 700 "$F/run"
export HOME=$F/home XDG_RUNTIME_DIR=$F/run XDG_CONFIG_HOME=$F/home/.config DISPLAY=$D
Xvfb "$D" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS=$(echo "$out" | sed -n 1p); pids+=($(echo "$out" | sed -n 2p))
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & pids+=($!); sleep 1.5

summary() { # $1 label, $2 log
    python3 - "$1" "$2" <<'PY'
import statistics, sys
label, log = sys.argv[1], sys.argv[2]
lines = open(log, errors="replace").read().splitlines()
seen = [float(l.split()[2]) for l in lines if l.startswith("keyseen ")]
handed = [l.split()[2:4] for l in lines if l.startswith("keydelay ")]
held = sorted(float(h) for h, _ in handed)
# A press reaches the widgets when the bridge hands it on, or as it is taken when none holds it.
total = [float(t) for _, t in handed] if handed else seen
errors = sum("keyEventError" in l for l in lines)
if not total:
    print(f"{label}: no press reached the program")
    sys.exit()
order = " ".join(f"{t:.0f}" for t in total)
print(f"{label}: {len(seen)} presses; from the X server to the widgets median "
      f"{statistics.median(total):.1f} ms, largest {max(total):.1f} ms; "
      + (f"held back by the bridge median {statistics.median(held):.1f} ms, largest {held[-1]:.1f} ms; "
         if held else "none held back by a bridge; ")
      + f"{errors} keyEventError lines")
print(f"  in order (ms): {order}")
PY
}

run() { # $1 label
    local log=$F/larkspan-${1// /-}.log
    LD_PRELOAD=$BUILD/bench/libkeydelay.so LARKSPAN_KEY_DELAY=1 "$BUILD/src/app/larkspan" \
        >"$log" 2>&1 &
    local pid=$!
    for _ in $(seq 100); do xdotool search --pid $pid >/dev/null 2>&1 && break; sleep 0.2; done
    sleep 3
    for k in "${KEYS[@]}"; do xdotool key "$k"; sleep 0.4; done
    sleep 1
    kill $pid; wait $pid 2>/dev/null || true
    summary "$1" "$log"
}

: >"$F/orca.log"
run "without Orca"
env -u SESSION_MANAGER unshare -pf --mount-proc /usr/bin/python3 "$TOOLS/orca-quiet.py" \
    --debug-file="$F/orca.log" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 150); do grep -q "SPEECH OUTPUT" "$F/orca.log" 2>/dev/null && break; sleep 0.2; done
grep -q "SPEECH OUTPUT" "$F/orca.log" || { echo "Orca did not start speaking" >&2; exit 1; }
run "with Orca"
