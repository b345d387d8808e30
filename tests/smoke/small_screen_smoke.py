#!/usr/bin/env python3
"""A screen smaller than the game's 800 x 600 window: on a 640 x 480 Xvfb screen the real
program must show its whole main menu scaled to fit the screen, and the menu's "Quit" button,
clicked where it shows on the screen, must end the program with status 0.  The screenshot is
written to the work folder.
Exit status 77 means the test cannot run here (no Xvfb or no python3-xlib).
"""
import os
import subprocess
import sys
import time

import menu_smoke as menu
import smoke

SKIP = 77
W, H = 640, 480


def main():
    args = smoke.game_parser().parse_args()
    if smoke.cannot_run():
        return SKIP
    from Xlib import X, display as xdisplay
    from Xlib.ext import xtest

    items = menu.read_archive(args.archive)
    sprites = menu.sprites_of(items["datfile"])
    points = menu.panel_points(items, sprites)
    quit_at = menu.centre_of(items, sprites, "Quit")

    program, app, env = smoke.prepare_app(args.program, args.archive, args.work)
    xvfb, name = smoke.start_xvfb("%dx%d" % (W, H))
    proc = None
    try:
        env["DISPLAY"] = name
        d = xdisplay.Display(name)
        proc = subprocess.Popen([program], cwd=app, env=env, stderr=subprocess.PIPE, text=True)
        # The whole picture scaled into the screen: picture point (x, y) is at (x, y) * scale.
        scale = min(W / 800.0, H / 600.0)
        ox, oy = (W - 800 * scale) / 2, (H - 600 * scale) / 2
        scaled = [(int(ox + x * scale), int(oy + y * scale), c) for (x, y, c) in points]
        shot = None
        deadline = time.time() + 60
        seen = False
        while time.time() < deadline and proc.poll() is None:
            img = d.screen().root.get_image(0, 0, W, H, X.ZPixmap, 0xFFFFFFFF)
            data = img.data if isinstance(img.data, (bytes, bytearray)) else bytes(img.data)
            shot = (W, H, data)
            # Scaling blends neighbouring pixels: most points, not all, keep their colour.
            if menu.matches(shot, 0, 0, scaled) >= 0.75 * len(scaled):
                seen = True
                break
            time.sleep(0.2)
        if shot:
            smoke.write_png(os.path.join(args.work, "small-screen.png"), W, H,
                            lambda x, y: smoke.pixel(shot, x, y) + (255,))
        if not seen:
            print("FAIL: the menu does not show scaled into the %dx%d screen (small-screen.png)" % (W, H),
                  file=sys.stderr)
            return 1
        print("the whole menu shows scaled by %.2f into the %dx%d screen" % (scale, W, H))
        x, y = int(ox + quit_at[0] * scale), int(oy + quit_at[1] * scale)
        xtest.fake_input(d, X.MotionNotify, x=x, y=y)
        d.sync()
        time.sleep(0.3)
        xtest.fake_input(d, X.ButtonPress, 1)
        d.sync()
        time.sleep(0.05)
        xtest.fake_input(d, X.ButtonRelease, 1)
        d.sync()
        try:
            _, err = proc.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            print("FAIL: a click on Quit at (%d, %d) did not end the program" % (x, y), file=sys.stderr)
            return 1
        if proc.returncode != 0:
            print("FAIL: exit status %d: %s" % (proc.returncode, err[-300:]), file=sys.stderr)
            return 1
        proc = None
        print("Quit, clicked at (%d, %d) on the screen, ended the program with status 0" % (x, y))
        return 0
    finally:
        smoke.stop(proc, xvfb)


if __name__ == "__main__":
    sys.exit(main())
