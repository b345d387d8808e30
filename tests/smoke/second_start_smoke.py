#!/usr/bin/env python3
"""One game per settings file.  Under Xvfb the real program runs; another window covers it; a
second start on the same settings must end with status 0 within a few seconds, opening no
window, and bring the first game's window to the top of the stacking order.  Then the first
game is killed (SIGKILL: its lock is left behind) and a new start must take over: its window
appears and a close ends it with status 0.
Exit status 77 means the test cannot run here (no Xvfb or no python3-xlib).
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import smoke

SKIP = 77


def top_window(d):
    """The topmost mapped child of the root window."""
    from Xlib import X
    for w in reversed(d.screen().root.query_tree().children):
        try:
            if w.get_attributes().map_state == X.IsViewable:
                return w
        except Exception:
            continue
    return None


def main():
    args = smoke.game_parser().parse_args()
    if smoke.cannot_run():
        return SKIP
    from Xlib import X, display as xdisplay

    program, app, env = smoke.prepare_app(args.program, args.archive, args.work)
    runtime = tempfile.mkdtemp(prefix="tesselar-instance-")
    os.chmod(runtime, 0o700)
    env["XDG_RUNTIME_DIR"] = runtime
    xvfb, name = smoke.start_xvfb()
    procs = []
    try:
        env["DISPLAY"] = name
        d = xdisplay.Display(name)
        first = subprocess.Popen([program], cwd=app, env=env)
        procs.append(first)
        window = smoke.find_window(d, first.pid, time.time() + 30)
        if window is None:
            print("FAIL: the first game's window did not appear", file=sys.stderr)
            return 1
        screen = d.screen()
        cover = screen.root.create_window(0, 0, screen.width_in_pixels, screen.height_in_pixels, 0,
                                          screen.root_depth, X.InputOutput, X.CopyFromParent,
                                          background_pixel=screen.black_pixel, override_redirect=True)
        cover.map()
        d.sync()
        # The game raises its own window as its start-up ends: the cover goes on top again until
        # it stays there.
        steady = 0
        deadline = time.time() + 15
        while time.time() < deadline and steady < 3:
            time.sleep(0.3)
            if top_window(d) == cover:
                steady += 1
            else:
                steady = 0
                cover.configure(stack_mode=X.Above)
                d.sync()
        if steady < 3:
            print("FAIL: the covering window does not stay on top", file=sys.stderr)
            return 1
        second = subprocess.Popen([program], cwd=app, env=env, stderr=subprocess.PIPE, text=True)
        procs.append(second)
        try:
            _, err = second.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            print("FAIL: the second start did not end", file=sys.stderr)
            return 1
        if second.returncode != 0:
            print("FAIL: the second start ended with status %d: %s" % (second.returncode, err), file=sys.stderr)
            return 1
        deadline = time.time() + 5
        while time.time() < deadline and (top_window(d) is None or top_window(d).id != window.id):
            time.sleep(0.1)
        if top_window(d) is None or top_window(d).id != window.id:
            print("FAIL: the first game's window was not brought to the front", file=sys.stderr)
            return 1
        if first.poll() is not None:
            print("FAIL: the first game ended", file=sys.stderr)
            return 1
        print("a second start ended with status 0 and raised the running game (%s)" % err.strip())
        cover.destroy()
        d.sync()

        # A killed game leaves its lock file: the next start takes over.
        first.send_signal(signal.SIGKILL)
        first.wait()
        third = subprocess.Popen([program], cwd=app, env=env, stderr=subprocess.PIPE, text=True)
        procs.append(third)
        window = smoke.find_window(d, third.pid, time.time() + 30)
        if window is None:
            print("FAIL: after the first game was killed, a new start showed no window", file=sys.stderr)
            return 1
        problem = smoke.close_cleanly(d, window, third, 10, None, env)
        if problem:
            print("FAIL: the new game: " + problem, file=sys.stderr)
            return 1
        print("after the first game was killed, a new start took over and closed with status 0")
        return 0
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()
                p.wait()
        smoke.stop(None, xvfb)
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
