#!/usr/bin/env python3
"""Start-up, idle and frame-time figures of the game binary, as a player's machine sees them.

Runs `whirlgrove` (offscreen: Mesa's llvmpipe where there is no GPU, 540 x 960) several times
and prints medians:
  - process start to the first frame shown, fresh (empty data and cache) and warm (baked art
    cached by an earlier launch);
  - CPU of an idle main menu, in cores, measured from 4 s to 14 s after start: warm (the art
    cached and nothing painting, what every launch after the first sees) and fresh (the first
    launch, while the background painters still fill the cache);
  - frame work (the main thread's share of a frame, after the first) of an idle menu started
    fresh (the background painters finish during it) and of a real-time autoplay run;
  - peak resident memory offscreen, fresh (the idle menu while the painters run and finish)
    and warm (the idle menu of a launch with the art cached), and headless.

usage: bench/scripts/render_figures.py [--binary PATH] [--runs N] [--quick]
The binary defaults to build/release/src/whirlgrove. Figures on a shared machine are noisy:
compare medians of several runs, and say how loaded the machine was (printed at the end).
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FIRST = re.compile(r"first frame shown [0-9.]+ ms after start \(steady clock ([0-9.]+) s\), its work ([0-9.]+) ms")
WORK = re.compile(r"frame work after the first median ([0-9.]+) ms, p99 ([0-9.]+) ms, max ([0-9.]+) ms")
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def run(binary, args, script=None, sample=None):
    """Runs the binary; returns (stderr text, spawn time, peak RSS in MiB, cpu cores over `sample`)."""
    stdin = subprocess.PIPE if script is not None else subprocess.DEVNULL
    if script is not None:
        args = args + ["--script", "-"]
    spawned = time.monotonic()
    proc = subprocess.Popen([binary] + args, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if script is not None:
        proc.stdin.write(script)
        proc.stdin.close()
    cores = None
    if sample:
        begin, end = sample
        time.sleep(max(0.0, spawned + begin - time.monotonic()))
        cpu0, t0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(max(0.0, spawned + end - time.monotonic()))
        cpu1, t1 = cpu_seconds(proc.pid), time.monotonic()
        if cpu0 is not None and cpu1 is not None:
            cores = (cpu1 - cpu0) / (t1 - t0)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"{binary} {' '.join(args)} exited with {proc.returncode}:\n{err[-2000:]}")
    return err, spawned, usage.ru_maxrss / 1024.0, cores


def cpu_seconds(pid):
    """User + system CPU of a process and all its threads, seconds."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS
    except OSError:
        return None


def first_frame_ms(err, spawned):
    m = FIRST.search(err)
    if not m:
        sys.exit("no first-frame line in the log:\n" + err[-2000:])
    return (float(m.group(1)) - spawned) * 1000.0, float(m.group(2))


def frame_work(err):
    m = WORK.search(err)
    return tuple(float(g) for g in m.groups()) if m else (float("nan"),) * 3


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "../../build/release/src/whirlgrove"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--quick", action="store_true", help="shorter idle and run windows (a smoke test)")
    opts = parser.parse_args()
    binary = os.path.abspath(opts.binary)
    idle_end = 8 if opts.quick else 14
    run_seconds = 6 if opts.quick else 21
    root = tempfile.mkdtemp(prefix="wg-figures-")
    try:
        fresh, fresh_work, warm, warm_work = [], [], [], []
        for i in range(opts.runs):
            data = os.path.join(root, f"fresh{i}")
            err, spawned, _, _ = run(binary, ["--offscreen", "--fixed-step", "--frames", "2", "--data-dir", data])
            ms, work = first_frame_ms(err, spawned)
            fresh.append(ms)
            fresh_work.append(work)
        # Prime the cache: a launch long enough for the background painters to finish.
        warm_dir = os.path.join(root, "warm")
        run(binary, ["--offscreen", "--data-dir", warm_dir], script="wait 5\nquit\n")
        for _ in range(opts.runs):
            err, spawned, _, _ = run(binary, ["--offscreen", "--fixed-step", "--frames", "2", "--data-dir", warm_dir])
            ms, work = first_frame_ms(err, spawned)
            warm.append(ms)
            warm_work.append(work)

        idle_cores, idle_warm, idle_max, idle_p99, rss_offscreen, rss_warm, rss_headless = [], [], [], [], [], [], []
        script = f"wait {idle_end + 1}\nquit\n"
        for _ in range(max(3, opts.runs // 2 + 1)):
            _, _, rss, cores = run(binary, ["--offscreen", "--data-dir", warm_dir], script=script, sample=(4, idle_end))
            idle_warm.append(cores)
            rss_warm.append(rss)
        for i in range(max(3, opts.runs // 2 + 1)):
            err, _, rss, cores = run(binary, ["--offscreen", "--data-dir", os.path.join(root, f"idle{i}")],
                                     script=script, sample=(4, idle_end))
            idle_cores.append(cores)
            _, p99, mx = frame_work(err)
            idle_p99.append(p99)
            idle_max.append(mx)
            rss_offscreen.append(rss)
            _, _, rss, _ = run(binary, ["--headless", "--data-dir", os.path.join(root, f"headless{i}")],
                               script=script)
            rss_headless.append(rss)

        run_p99, run_max = [], []
        for i in range(3):
            err, _, _, _ = run(binary, ["--offscreen", "--autoplay", "--seed", str(11 + i), "--data-dir", warm_dir],
                               script=f"wait {run_seconds}\nquit\n")
            _, p99, mx = frame_work(err)
            run_p99.append(p99)
            run_max.append(mx)

        print(f"first frame, fresh:  median {median(fresh):6.0f} ms  (its work {median(fresh_work):.0f} ms)   runs {[round(v) for v in fresh]}")
        print(f"first frame, warm:   median {median(warm):6.0f} ms  (its work {median(warm_work):.0f} ms)   runs {[round(v) for v in warm]}")
        print(f"idle menu CPU, warm: median {median(idle_warm):6.2f} cores (4 s to {idle_end} s)   runs {[round(v, 2) for v in idle_warm]}")
        print(f"idle menu CPU, fresh: median {median(idle_cores):5.2f} cores (4 s to {idle_end} s, painters running)   runs {[round(v, 2) for v in idle_cores]}")
        print(f"idle menu, fresh start (painters finish): frame work p99 {median(idle_p99):.1f} ms, max {median(idle_max):.1f} ms (medians)   maxima {idle_max}")
        print(f"real-time autoplay {run_seconds} s: frame work p99 {median(run_p99):.1f} ms, max {median(run_max):.1f} ms (medians)   maxima {run_max}")
        print(f"peak RSS:            offscreen fresh {median(rss_offscreen):.0f} MiB, warm {median(rss_warm):.0f} MiB, headless {median(rss_headless):.0f} MiB   fresh runs {[round(v) for v in rss_offscreen]}, warm runs {[round(v) for v in rss_warm]}")
        print(f"machine: {os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f}")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
