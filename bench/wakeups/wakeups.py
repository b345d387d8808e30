#!/usr/bin/env python3
"""How often the idle game wakes the computer: the real program under Xvfb, measured from
/proc in four states — the animated main menu, a level paused with Escape, the window unmapped
(what minimising does under a window manager) and the window fully covered by another window.
For each state it prints the context switches per second of the whole process (voluntary and
involuntary, every thread), those of the window thread alone, and the share of one core used.

    bench/wakeups/wakeups.py --program build/tesselar --archive build/tesselarui.bin [--seconds 10]

Sound goes to SDL's dummy driver (SDL_AUDIODRIVER, as in the smoke tests); set --audio to try
another.  Needs Xvfb, python3-xlib and xdotool (scripts/deps.sh).
"""
import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "smoke"))

import signals_smoke as sig  # noqa: E402
import smoke  # noqa: E402


def sample(pid):
    """(switches of every thread, switches of the main thread, CPU ticks, {thread: switches})."""
    total = main = 0
    per = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                n = sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
            with open("/proc/%d/task/%s/comm" % (pid, tid)) as f:
                per[tid] = (f.read().strip(), n)
        except OSError:
            continue  # a thread that just ended
        total += n
        if int(tid) == pid:
            main = n
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return total, main, int(fields[11]) + int(fields[12]), per


def measure(pid, seconds):
    a, t0 = sample(pid), time.time()
    time.sleep(seconds)
    b, t1 = sample(pid), time.time()
    dt = t1 - t0
    hz = os.sysconf("SC_CLK_TCK")
    # The busiest threads: thread id (the window thread is the process's own), name, rate.
    busy = sorted(((tid, name, (n - a[3].get(tid, (name, 0))[1]) / dt) for tid, (name, n) in b[3].items()),
                  key=lambda t: -t[2])
    threads = ", ".join("%s%s %.0f" % (name, "*" if int(tid) == pid else "", rate)
                        for tid, name, rate in busy if rate >= 0.5)
    return (b[0] - a[0]) / dt, (b[1] - a[1]) / dt, 100.0 * (b[2] - a[2]) / hz / dt, threads


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--archive", required=True)
    ap.add_argument("--seconds", type=float, default=10.0)
    ap.add_argument("--audio", default="dummy")
    ap.add_argument("--work", default="/tmp/tesselar-wakeups")
    args = ap.parse_args()
    args.probe = None
    missing = smoke.x_tools_missing()
    if missing:
        print(missing, file=sys.stderr)
        return 1
    from Xlib import X, display as xdisplay
    import subprocess

    setup = sig.Setup(args)
    xvfb, name = smoke.start_xvfb()
    run = None
    rows = []
    try:
        d = xdisplay.Display(name)
        run = sig.Run(args, d, {"DISPLAY": name}, args.work)
        run.env["SDL_AUDIODRIVER"] = args.audio
        if sig.main_menu(run, setup):
            print("the menu did not show", file=sys.stderr)
            return 1
        time.sleep(1.0)
        rows.append(("idle main menu",) + measure(run.proc.pid, args.seconds))

        env = dict(os.environ, DISPLAY=name)
        subprocess.run(["xdotool", "windowunmap", "--sync", str(run.window.id)], env=env, check=True)
        time.sleep(1.0)
        rows.append(("menu, window unmapped",) + measure(run.proc.pid, args.seconds))
        subprocess.run(["xdotool", "windowmap", "--sync", str(run.window.id)], env=env, check=True)
        time.sleep(1.0)

        # A window of another program over the whole screen.
        screen = d.screen()
        cover = screen.root.create_window(0, 0, screen.width_in_pixels, screen.height_in_pixels, 0,
                                          screen.root_depth, X.InputOutput, X.CopyFromParent,
                                          background_pixel=screen.black_pixel, override_redirect=True)
        cover.map()
        d.sync()
        time.sleep(1.0)
        rows.append(("menu, window covered",) + measure(run.proc.pid, args.seconds))
        cover.destroy()
        d.sync()
        time.sleep(1.0)

        if sig.level_in_play(run, setup):
            print("no level started", file=sys.stderr)
            return 1
        from Xlib import XK
        from Xlib.ext import xtest
        code = d.keysym_to_keycode(XK.string_to_keysym("Escape"))
        xtest.fake_input(d, X.KeyPress, code)
        xtest.fake_input(d, X.KeyRelease, code)
        d.sync()
        time.sleep(1.5)
        rows.append(("level paused",) + measure(run.proc.pid, args.seconds))
    finally:
        if run:
            run.stop()
        smoke.stop(None, xvfb)
    print("%-24s %18s %18s %10s  %s" % ("state", "switches/s (all)", "window thread/s", "CPU %",
                                         "threads waking (switches/s; * the window thread)"))
    for state, total, main_thread, cpu, threads in rows:
        print("%-24s %18.1f %18.1f %10.2f  %s" % (state, total, main_thread, cpu, threads))
    return 0


if __name__ == "__main__":
    sys.exit(main())
