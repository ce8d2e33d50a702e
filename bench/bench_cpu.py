#!/usr/bin/env python3
"""What a running timer costs: starts the real program (a Release build) under its own Xvfb,
window manager, tray and session bus, runs the timer in each layout and prints, per layout, the
program's share of one core, the X server's, wake-ups a second and frames and paints a second;
then the same with reduce motion asked for by the desktop. After that, figures that do not depend
on how busy the machine is: what each kind of frame costs to paint (bench_paint, offscreen, at
pixel ratios 1 and 2) and, when valgrind is installed, the instructions a second of running
executes at pixel ratio 1 (bench_instructions.sh).

    bench/bench_cpu.py [--build build-rel] [--seconds 20] [--paint-seconds 10] [--no-instructions]

Needs Xvfb, openbox, trayer, xdotool and dbus-daemon (scripts/packages.txt, test: lines), and
the build's larkspan, bench/libpaintcount.so, bench/fakeportal and bench/bench_paint.
"""
import argparse
import json
import os
import shutil
import signal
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

    def __init__(self, work):
        self.work = work
        self.procs = []
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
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


def run_program(build, seconds, reduce_motion, docked, rows, extra_env=(), only_regular=False):
    work = tempfile.mkdtemp(prefix="larkspan-bench-")
    session = Session(work)
    try:
        home = session.env["HOME"]
        if docked:
            config = os.path.join(home, ".config", "Larkspan")
            os.makedirs(config, exist_ok=True)
            with open(os.path.join(config, "defaults.json"), "w") as f:
                json.dump({"mac.dockMode": "top"}, f)
        if reduce_motion:
            portal = session.spawn([os.path.join(build, "bench", "fakeportal")],
                                   stdout=subprocess.PIPE)
            portal.stdout.readline()
        counts_path = os.path.join(work, "paints")
        env = dict(session.env)
        env["LD_PRELOAD"] = os.path.join(build, "bench", "libpaintcount.so")
        env["LARKSPAN_PAINT_COUNTS"] = counts_path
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

        if docked:
            key("ctrl+Return")
            measure("strip (docked at the top)", 11)
            return
        measure("idle, shown", 3)
        key("ctrl+Return")
        measure("regular 1080x720, quiet", 11)
        if only_regular:
            return
        key("ctrl+comma")
        measure("regular, side panel open", 3)
        key("Escape")
        size(340, 340)
        # A new size makes the digits' images anew, each the first time it shows: the seconds
        # have shown every digit after ten seconds, and the figure is that of steady running.
        measure("compact 340x340", 11)
        size(220, 64)
        measure("micro 220x64", 5)
        size(1080, 720)
        session.xdotool("windowminimize", "--sync", window)
        measure("minimised", 3)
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
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    global THREAD_NAMES
    if args.threads:
        THREAD_NAMES = {}
    for needed in ("src/app/larkspan", "bench/libpaintcount.so", "bench/fakeportal",
                   "bench/bench_paint"):
        if not os.path.exists(os.path.join(build, needed)):
            sys.exit(f"missing {needed} in {build}: build it first (Release)")
    print(f"{load_line()} at the start; {args.seconds:g} s per layout. "
          "CPU: share of one core, summed over threads.")
    print(HEADER)
    rows = []
    for reduce_motion in ([False] if args.skip_reduce_motion else [False, True]):
        run_program(build, args.seconds, reduce_motion, False, rows, args.env, args.only_regular)
        if not args.only_regular:
            run_program(build, args.seconds, reduce_motion, True, rows, args.env)
    print(f"{load_line()} at the end of the runs under X.")
    print()
    print("Targets: regular shown <= 2 % (stretch 1 %); compact and micro <= 1 %; hidden and "
          "minimised <= 0.2 % and <= 2 wake-ups a second; idle 0.")
    print(flush=True)

    # Figures that do not depend on the load: frames a second and what each kind costs.
    paint = os.path.join(build, "bench", "bench_paint")
    for dpr in ("1", "2"):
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
