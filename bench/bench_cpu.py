#!/usr/bin/env python3
"""What a running timer costs: starts the real program (a Release build) under its own Xvfb,
window manager, tray and session bus, runs the timer in each layout and prints, per layout, the
program's share of one core, the X server's, wake-ups a second and frames and paints a second;
then the same with reduce motion asked for by the desktop. After that, figures that do not depend
on how busy the machine is: what each kind of frame costs to paint (bench_paint, offscreen, at
pixel ratios 1 and 2) and, when valgrind is installed, the instructions a second of running
executes at pixel ratio 1 (bench_instructions.sh).

    bench/bench_cpu.py [--build build-rel] [--seconds 20] [--runs 5] [--rows TEXT]
                       [--paint-seconds 10] [--no-instructions]

Every row is measured in each of --runs runs (5 by default) and printed with its median at the
end, beside the load average; --seconds and --runs may be lowered for quick checks, and --rows
picks rows by name ("covered", "DPR 2"). The rows: the layouts shown in turn (regular in quiet
mode, side panel, compact, micro, strip docked), out of sight (another workspace, unmapped,
fully covered by another window, minimised, hidden), the regular window with focus mode off
(the header and controls stay shown), and the regular and compact windows on scaled screens:
1600x1000 at QT_SCALE_FACTOR=1.25, 1920x1200 at 1.5 and 2560x1600 at 2 (each the 1280x800 screen
in points). Beside the program's share stands the X server's, which draws what it is sent.

Needs Xvfb, openbox, trayer, xdotool, xlogo and dbus-daemon (scripts/packages.txt, test: lines), and
the build's larkspan, bench/libpaintcount.so, bench/fakeportal and bench/bench_paint.
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Thread names, when the per-thread breakdown is asked for.
THREAD_NAMES = None


def ticks_per_second():
    return os.sysconf("SC_CLK_TCK")


def task_stats(pid):
    """Per thread: (ns on a CPU, voluntary switches, involuntary switches)."""
    stats = {}
    base = f"/proc/{pid}/task"
    try:
        tids = os.listdir(base)
    except FileNotFoundError:
        return stats
    for tid in tids:
        try:
            with open(f"{base}/{tid}/schedstat") as f:
                run_ns = int(f.read().split()[0])
            vol = nonvol = 0
            with open(f"{base}/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches"):
                        vol = int(line.split()[1])
                    elif line.startswith("nonvoluntary_ctxt_switches"):
                        nonvol = int(line.split()[1])
            stats[tid] = (run_ns, vol, nonvol)
            if THREAD_NAMES is not None and tid not in THREAD_NAMES:
                with open(f"{base}/{tid}/comm") as f:
                    THREAD_NAMES[tid] = f.read().strip()
        except (FileNotFoundError, ProcessLookupError, IndexError):
            pass
    return stats


def delta(before, after):
    """Summed over the threads alive at the end; threads born meanwhile count from nothing."""
    run = vol = nonvol = 0
    for tid, (r, v, n) in after.items():
        r0, v0, n0 = before.get(tid, (0, 0, 0))
        run += r - r0
        vol += v - v0
        nonvol += n - n0
    return run, vol, nonvol, len(after)


class Counts:
    """The paint counter's shared file: frames, paints, painted area, timer events."""

    def __init__(self, path):
        self.path = path

    def read(self):
        try:
            with open(self.path, "rb") as f:
                data = f.read(32)
            return struct.unpack("<4Q", data)
        except (FileNotFoundError, struct.error):
            return (0, 0, 0, 0)


class Session:
    """One display with a window manager and a tray, and one session bus."""

    def __init__(self, work, screen="1280x800"):
        self.work = work
        self.procs = []
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", screen + "x24", "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()
        # The bus starts only services of our own (none): the machine's notification server
        # or anything else installed must not take part in the figures.
        services = os.path.join(work, "bus-services")
        os.makedirs(services, exist_ok=True)
        with open(os.path.join(ROOT, "tests", "support", "session-bus.conf.in")) as template:
            config = template.read().replace("@SERVICE_DIR@", services)
        config_path = os.path.join(work, "session-bus.conf")
        with open(config_path, "w") as out:
            out.write(config)
        bus = subprocess.run(["dbus-daemon", "--config-file=" + config_path, "--fork",
                              "--print-address=1", "--print-pid=1"],
                             capture_output=True, text=True, check=True)
        lines = bus.stdout.split()
        self.bus_address, self.bus_pid = lines[0], int(lines[1])
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": self.display,
            "LANG": "C.UTF-8",
            "HOME": os.path.join(work, "home"),
            "XDG_RUNTIME_DIR": os.path.join(work, "run"),
            "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
        }
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.spawn(["openbox"])
        self.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                    "--height", "24"])
        time.sleep(1)

    def spawn(self, argv, env=None, stdout=subprocess.DEVNULL):
        proc = subprocess.Popen(argv, env=env or self.env, stdout=stdout,
                                stderr=subprocess.DEVNULL)
        self.procs.append(proc)
        return proc

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                              text=True).stdout.strip()

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
        try:
            os.kill(self.bus_pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self.xvfb.terminate()
        self.xvfb.wait()


def run_program(build, seconds, mode, rows, extra_env=(), wanted=None):
    """One session of the program. `mode` is "main" (the layouts one after the other, then
    out of sight), "docked", "awake" (focus mode off) or one of SCALED (a screen of 1280x800
    points at that scale factor), each also ", reduce motion". Only rows whose names contain one
    of `wanted` are measured, when it is given."""
    reduce_motion = mode.endswith(", reduce motion")
    base = mode.split(",")[0]
    work = tempfile.mkdtemp(prefix="larkspan-bench-")
    scale = SCALED.get(base)
    session = Session(work, f"{round(1280 * scale)}x{round(800 * scale)}" if scale else "1280x800")
    try:
        home = session.env["HOME"]
        if base == "docked":
            config = os.path.join(home, ".config", "Larkspan")
            os.makedirs(config, exist_ok=True)
            with open(os.path.join(config, "defaults.json"), "w") as f:
                json.dump({"mac.dockMode": "top"}, f)
        if base == "awake":
            # Focus mode off: the header and the controls stay on while the timer runs.
            support = os.path.join(home, ".local", "share", "Larkspan")
            os.makedirs(support, exist_ok=True)
            with open(os.path.join(support, "state.json"), "w") as f:
                json.dump({"settings": {"focusMode": False},
                           "timer": {"phase": "focus", "status": "idle", "remainingMs": 1500000,
                                     "durationMs": 1500000, "completedInCycle": 0},
                           "notes": [], "tasks": [], "log": []}, f)
        if reduce_motion:
            portal = session.spawn([os.path.join(build, "bench", "fakeportal")],
                                   stdout=subprocess.PIPE)
            portal.stdout.readline()
        counts_path = os.path.join(work, "paints")
        env = dict(session.env)
        env["LD_PRELOAD"] = os.path.join(build, "bench", "libpaintcount.so")
        env["LARKSPAN_PAINT_COUNTS"] = counts_path
        if scale:
            env["QT_SCALE_FACTOR"] = f"{scale:g}"
        for assignment in extra_env:
            name, _, value = assignment.partition("=")
            env[name] = value
        app = session.spawn([os.path.join(build, "src", "app", "larkspan")], env=env)
        counts = Counts(counts_path)
        window = session.xdotool("search", "--sync", "--onlyvisible", "--name", "^Larkspan$")
        window = window.split()[0]
        time.sleep(2)
        # The pointer rests outside the window, so quiet mode can come.
        session.xdotool("mousemove", "1270", "790")
        suffix = ", reduce motion" if reduce_motion else ""

        def want(name):
            return not wanted or any(w in name for w in wanted)

        def measure(name, settle):
            time.sleep(settle)
            load = os.getloadavg()[0]
            a0, x0, c0 = task_stats(app.pid), task_stats(session.xvfb.pid), counts.read()
            t0 = time.monotonic()
            time.sleep(seconds)
            t1 = time.monotonic()
            a1, x1, c1 = task_stats(app.pid), task_stats(session.xvfb.pid), counts.read()
            span = t1 - t0
            run, vol, _, threads = delta(a0, a1)
            xrun, xvol, _, _ = delta(x0, x1)
            rows.append({
                "layout": name + suffix,
                "cpu": run / 1e9 / span * 100,
                "xcpu": xrun / 1e9 / span * 100,
                "wakeups": vol / span,
                "xwakeups": xvol / span,
                "frames": (c1[0] - c0[0]) / span,
                "paints": (c1[1] - c0[1]) / span,
                "mpx": (c1[2] - c0[2]) / span / 1e6,
                "threads": threads,
                "load": load,
            })
            print_row(rows[-1])
            if THREAD_NAMES is not None:
                for tid, (r, v, n) in sorted(a1.items(), key=lambda kv: -(kv[1][1] - a0.get(kv[0], (0, 0, 0))[1])):
                    r0, v0, _ = a0.get(tid, (0, 0, 0))
                    if v - v0 or r - r0:
                        print(f"    thread {THREAD_NAMES.get(tid, tid):16} {(r - r0) / 1e9 / span * 100:6.2f} % "
                              f"{(v - v0) / span:7.1f} wake-ups/s")

        def key(*keys):
            session.xdotool("windowactivate", "--sync", window)
            session.xdotool("key", "--window", window, *keys)

        def size(w, h):
            session.xdotool("windowsize", "--sync", window, str(w), str(h))

        def back():
            # In sight again: on the first workspace, mapped, uncovered, the pointer away.
            session.xdotool("set_desktop", "0")
            session.xdotool("windowmap", "--sync", window)
            session.xdotool("mousemove", "1270", "790")

        if base == "docked":
            key("ctrl+Return")
            measure("strip (docked at the top)", 11)
            return
        if base == "awake":
            key("ctrl+Return")
            measure("regular, focus mode off", 11)
            return
        if scale:
            key("ctrl+Return")
            if want(f"regular DPR {scale:g}"):
                measure(f"regular DPR {scale:g}", 11)
            if want(f"compact DPR {scale:g}"):
                # The compact layout's 340 points, in the screen's pixels.
                side = str(round(340 * scale))
                size(side, side)
                measure(f"compact DPR {scale:g}", 11)
            return
        if want("idle, shown"):
            measure("idle, shown", 3)
        key("ctrl+Return")
        if want("regular 1080x720, quiet"):
            measure("regular 1080x720, quiet", 11)
        # Out of sight while running: the window manager unmaps a window on another workspace;
        # a window can be unmapped by other means; another window can cover it whole (without
        # a compositor the X server says so).
        if want("another workspace"):
            session.xdotool("set_desktop", "1")
            measure("another workspace", 3)
            back()
        if want("unmapped"):
            session.xdotool("windowunmap", "--sync", window)
            measure("unmapped", 3)
            back()
        if want("fully covered"):
            cover = session.spawn(["xlogo", "-geometry", "1280x800+0+0", "-name", "cover"])
            session.xdotool("search", "--sync", "--onlyvisible", "--name", "^cover$")
            measure("fully covered", 3)
            cover.terminate()
            cover.wait()
            back()
        if any(want(n) for n in ("side panel", "compact", "micro", "minimised", "hidden")):
            time.sleep(3)
        if want("regular, side panel open"):
            key("ctrl+comma")
            measure("regular, side panel open", 3)
            key("Escape")
        if want("compact 340x340"):
            size(340, 340)
            # A new size makes the digits' images anew, each the first time it shows: the
            # seconds have shown every digit after ten seconds, and the figure is that of
            # steady running.
            measure("compact 340x340", 11)
        if want("micro 220x64"):
            size(220, 64)
            measure("micro 220x64", 5)
        size(1080, 720)
        if want("minimised"):
            session.xdotool("windowminimize", "--sync", window)
            measure("minimised", 3)
            session.xdotool("windowactivate", "--sync", window)
        if want("hidden (closed)"):
            session.xdotool("windowactivate", "--sync", window)
            session.xdotool("windowmove", "--sync", window, "0", "0")
            time.sleep(2)
            # The close button, shown again once the pointer wakes the window.
            session.xdotool("mousemove", "--window", window, "28", "36")
            time.sleep(1.5)
            session.xdotool("click", "1")
            session.xdotool("mousemove", "1270", "790")
            measure("hidden (closed)", 3)
    finally:
        session.close()
        shutil.rmtree(work, ignore_errors=True)


# The scaled screens: the name of each kind of session and its scale factor.
SCALED = {"dpr1.25": 1.25, "dpr1.5": 1.5, "dpr2": 2}

# The rows each kind of session measures.
MODE_ROWS = {
    "main": ["idle, shown", "regular 1080x720, quiet", "another workspace", "unmapped",
             "fully covered", "regular, side panel open", "compact 340x340", "micro 220x64",
             "minimised", "hidden (closed)"],
    "docked": ["strip (docked at the top)"],
    "awake": ["regular, focus mode off"],
    **{mode: [f"regular DPR {scale:g}", f"compact DPR {scale:g}"]
       for mode, scale in SCALED.items()},
}

HEADER = (f"{'layout':44} {'CPU %':>7} {'X %':>6} {'wake/s':>7} {'X wk/s':>7} "
          f"{'frames/s':>8} {'paints/s':>8} {'Mpx/s':>6} {'thr':>4} {'load':>5}")


def print_row(r):
    print(f"{r['layout']:44} {r['cpu']:7.2f} {r['xcpu']:6.2f} {r['wakeups']:7.1f} "
          f"{r['xwakeups']:7.1f} {r['frames']:8.1f} {r['paints']:8.1f} {r['mpx']:6.2f} "
          f"{r['threads']:4d} {r['load']:5.1f}", flush=True)


def load_line():
    one, five, fifteen = os.getloadavg()
    return f"load average {one:.1f} {five:.1f} {fifteen:.1f} on {os.cpu_count()} cores"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-rel"))
    parser.add_argument("--seconds", type=float, default=20,
                        help="measured seconds per layout under X (default 20)")
    parser.add_argument("--paint-seconds", type=float, default=10,
                        help="simulated seconds per layout for the paint figures (default 10)")
    parser.add_argument("--skip-reduce-motion", action="store_true")
    parser.add_argument("--no-instructions", action="store_true",
                        help="leave out the instruction counts under callgrind")
    parser.add_argument("--threads", action="store_true", help="break each figure down by thread")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="run the program with this in its environment (for comparisons)")
    parser.add_argument("--only-regular", action="store_true",
                        help="the regular layout only, for quick comparisons")
    parser.add_argument("--runs", type=int, default=5,
                        help="full runs; each row then prints the median of them (default 5)")
    parser.add_argument("--rows", action="append", default=[], metavar="TEXT",
                        help="only the rows whose names contain TEXT (may be repeated)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    global THREAD_NAMES
    if args.threads:
        THREAD_NAMES = {}
    for needed in ("src/app/larkspan", "bench/libpaintcount.so", "bench/fakeportal",
                   "bench/bench_paint"):
        if not os.path.exists(os.path.join(build, needed)):
            sys.exit(f"missing {needed} in {build}: build it first (Release)")
    print(f"{load_line()} at the start; {args.seconds:g} s per layout, {args.runs} run(s). "
          "CPU: share of one core, summed over threads.")
    print(HEADER)
    rows = []
    modes = ["main", "docked", "awake", *SCALED]
    modes += [] if args.skip_reduce_motion else [m + ", reduce motion" for m in modes]
    for run in range(args.runs):
        if args.runs > 1:
            print(f"run {run + 1} of {args.runs}, {load_line()}", flush=True)
        for mode in modes:
            base = mode.split(",")[0]
            if args.only_regular and base != "main":
                continue
            if args.rows and not any(
                    w in name for w in args.rows for name in MODE_ROWS[base]):
                continue
            wanted = ["regular 1080x720, quiet"] if args.only_regular else args.rows
            run_program(build, args.seconds, mode, rows, args.env, wanted)
    if args.runs > 1:
        print()
        print(f"Medians of {args.runs} runs (CPU % of one core, with each run's figure; the load "
              "average beside each is the median of the 1-minute loads when it was measured):")
        print(f"{'layout':44} {'median':>7} {'range':>11} {'X %':>6} {'X range':>11} "
              f"{'wake/s':>7} {'frames/s':>8} {'load':>5}  runs (program / X server)")
        for name in dict.fromkeys(r["layout"] for r in rows):
            same = [r for r in rows if r["layout"] == name]
            med = lambda k: statistics.median(r[k] for r in same)
            span = lambda k: f"{min(r[k] for r in same):.2f}-{max(r[k] for r in same):.2f}"
            print(f"{name:44} {med('cpu'):7.2f} {span('cpu'):>11} {med('xcpu'):6.2f} "
                  f"{span('xcpu'):>11} {med('wakeups'):7.1f} {med('frames'):8.1f} "
                  f"{med('load'):5.1f}  "
                  + ", ".join(f"{r['cpu']:.2f}/{r['xcpu']:.2f}" for r in same), flush=True)
    print(f"{load_line()} at the end of the runs under X.")
    print()
    print("Targets: regular shown <= 2 % (stretch 1 %), also with focus mode off; compact and "
          "micro <= 1 %; regular at DPR 1.25, 1.5 and 2 <= 2 % and <= 1.6 times the regular "
          "figure at DPR 1, compact at any ratio <= 1.2 %, the X server's share under the "
          "program's; hidden, minimised, "
          "unmapped, on another workspace and fully covered <= 0.2 % and <= 2 wake-ups a "
          "second; idle 0.")
    print(flush=True)

    # Figures that do not depend on the load: frames a second and what each kind costs.
    paint = os.path.join(build, "bench", "bench_paint")
    for dpr in ("1", "1.25", "1.5", "2"):
        print(f"Paint cost per frame, pixel ratio {dpr} (offscreen, no flush to a screen):",
              flush=True)
        subprocess.run([paint, "--frames-only", "--seconds", f"{args.paint_seconds:g}",
                        "--dpr", dpr], stderr=subprocess.DEVNULL, check=False)
        print(flush=True)
    script = os.path.join(ROOT, "bench", "bench_instructions.sh")
    if args.no_instructions:
        pass
    elif shutil.which("valgrind") and shutil.which("callgrind_annotate"):
        subprocess.run([script, build, "2", "1"], check=False)
        print(flush=True)
    else:
        print("valgrind is not installed: no instruction counts.")
    print(f"{load_line()} at the end.")


if __name__ == "__main__":
    main()
