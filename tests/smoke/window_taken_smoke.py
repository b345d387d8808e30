#!/usr/bin/env python3
"""The window taken away from outside: the real program under Xvfb is brought into a level, then
its window is destroyed by another program (`xdotool windowclose`, which destroys the window).
The program must end within the time limit (a second) with status 0, and the settings store
must hold the running game as a close saves it (the normal exit, the mode's play time).  With
--lost-display the same is asked when the X server itself goes away.
Exit status 77 means the test cannot run here (no Xvfb, python3-xlib or xdotool).
"""
import os
import shutil
import subprocess
import sys
import time

import signals_smoke as sig
import smoke

SKIP = 77


def one(args, setup, how):
    xvfb, name = smoke.start_xvfb()
    run = None
    try:
        from Xlib import display as xdisplay
        d = xdisplay.Display(name)
        run = sig.Run(args, d, {"DISPLAY": name}, os.path.join(args.work, how))
        err = sig.level_in_play(run, setup)
        if err:
            return err
        sent = time.time()
        if how == "destroyed":
            subprocess.run(["xdotool", "windowclose", str(run.window.id)], env=dict(os.environ, DISPLAY=name),
                           check=True)
        else:
            xvfb.kill()
            xvfb.wait()
        try:
            _, out = run.proc.communicate(timeout=args.limit + 5)
        except subprocess.TimeoutExpired:
            return "still running %.0f s later" % (args.limit + 5)
        took = time.time() - sent
        if took > args.limit:
            return "ended after %.2f s" % took
        if run.proc.returncode != 0:
            return "exit status %d: %s" % (run.proc.returncode, out.strip()[-300:])
        played, normal = run.stored("SOMEBODY\\MODE0\\TIMEPLAYED"), run.stored("NORMALEXIT")
        if not (played.isdigit() and int(played) > 0) or normal != "1":
            return "the store does not hold the game (play time %s, NORMALEXIT %s)" % (played, normal)
        print("%s: ended in %.2f s with status 0; play time %s ticks saved" % (how, took, played))
        return None
    finally:
        if run:
            run.stop()
        smoke.stop(None, xvfb)


def main():
    ap = smoke.game_parser(probe=True)
    ap.add_argument("--limit", type=float, default=1.0)
    ap.add_argument("--lost-display", action="store_true")
    args = ap.parse_args()
    if smoke.cannot_run(None if shutil.which("xdotool") else "xdotool is not installed"):
        return SKIP
    setup = sig.Setup(args)
    failed = False
    for how in ["destroyed"] + (["display lost"] if args.lost_display else []):
        err = one(args, setup, how)
        if err:
            print("FAIL: %s: %s" % (how, err), file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
