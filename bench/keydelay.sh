#!/usr/bin/env bash
# How long key presses wait before they reach Larkspan's widgets, with Orca running and without
# it. Prints, for each run, the number of presses measured, their median and largest wait in
# milliseconds, and how many "keyEventError" lines Larkspan wrote meanwhile.
# usage: bench/keydelay.sh BUILD_DIR [DISPLAY]     (e.g. bench/keydelay.sh build :232)
set -e
BUILD=$(readlink -f "${1:?build folder}"); D=${2:-:232}
ORCA_TOOLS=${ORCA_TOOLS:-$(dirname "$(readlink -f "$0")")/../../../shared/tools/orca}
KEYS=(Tab Tab Tab Tab Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab)

summary() { # $1 label, $2 log
    python3 - "$1" "$2" <<'PY'
import statistics, sys
label, log = sys.argv[1], sys.argv[2]
waits = [float(l.split()[2]) for l in open(log, errors="replace") if l.startswith("keydelay ")]
errors = sum("keyEventError" in l for l in open(log, errors="replace"))
if waits:
    print(f"{label}: {len(waits)} presses held back, median {statistics.median(waits):.1f} ms, "
          f"largest {max(waits):.1f} ms; {errors} keyEventError lines")
else:
    print(f"{label}: no press held back; {errors} keyEventError lines")
PY
}

run() { # $1 label; the environment says whether Orca runs
    local log=$F/larkspan-$1.log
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

F=$(mktemp -d)
eval "$("$ORCA_TOOLS/orca-session" "$D" "$F/orca")"
run "with Orca"
kill $ORCA_PIDS 2>/dev/null || true
sleep 1
eval "$("$ORCA_TOOLS/orca-session" "$D" "$F/plain")"
kill "${ORCA_PIDS##* }" # the last one started is Orca
run "without Orca"
kill $ORCA_PIDS 2>/dev/null || true
