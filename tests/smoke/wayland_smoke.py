#!/usr/bin/env python3
"""The real program on Wayland: weston (its X11 backend, pixman renderer) runs inside Xvfb, and
the game is started with WAYLAND_DISPLAY naming weston's socket and no DISPLAY, so it can only
use SDL's Wayland driver.  A screenshot of the Xvfb screen must show the game's main menu inside
weston's output (found by its pixels wherever weston placed the window); a click on "Options"
must change the screen; the options' OK brings the menu back, and the menu's "Quit" must end
the program with status 0.  The screenshot is written to the work folder.
Exit status 77 means the test cannot run here (no Xvfb, python3-xlib or weston).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import menu_smoke as menu
import smoke

SKIP = 77
SOCKET = "tesselar-wayland-smoke"


def grab(d, width, height):
    from Xlib import X
    img = d.screen().root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
    data = img.data if isinstance(img.data, (bytes, bytearray)) else bytes(img.data)
    return width, height, data


def find_picture(shot, points):
    """The screen position of the game's 800 x 600 picture, found by the points, or None."""
    width, height, data = shot
    x0, y0, want = points[0]
    for oy in range(0, height - 600 + 1):
        for ox in range(0, width - 800 + 1):
            i = ((oy + y0) * width + ox + x0) * 4
            if abs(data[i + 2] - want[0]) > 8 or abs(data[i + 1] - want[1]) > 8 or abs(data[i] - want[2]) > 8:
                continue
            if menu.matches(shot, ox, oy, points) == len(points):
                # Flat colours fit a few pixels to the right as well: the closest fit nearby.
                near = [(x, y) for y in range(oy, min(oy + 4, height - 600 + 1))
                        for x in range(ox, min(ox + 4, width - 800 + 1))]
                return min(near, key=lambda at: error(shot, at[0], at[1], points))
    return None


def error(shot, ox, oy, points):
    return sum(sum(abs(a - b) for a, b in zip(smoke.pixel(shot, ox + x, oy + y), want)) for (x, y, want) in points)


def main():
    args = smoke.game_parser().parse_args()
    if smoke.cannot_run(None if shutil.which("weston") else "weston is not installed"):
        return SKIP
    from Xlib import X, display as xdisplay
    from Xlib.ext import xtest

    items = menu.read_archive(args.archive)
    sprites = menu.sprites_of(items["datfile"])
    menu_points = menu.panel_points(items, sprites)

    def centre(name, dialog=None):
        return menu.centre_of(items, sprites, name, dialog)

    # The menu's Quit button: dimmed while a dialog is over the menu (the slideshow beside
    # it changes by itself, the button does not).
    _, quit_images, quit_nums = sprites["Quit"]
    quit_picture = menu.decode_png(items[quit_images[0]])
    # (its first frame: the picture holds the button's states side by side)
    quit_frame = (quit_picture[0] // max(1, quit_nums[2]), quit_picture[1], quit_picture[2])
    quit_points = menu.opaque_points(quit_frame, quit_nums[0], quit_nums[1], quit_picture[1])

    program, app, env = smoke.prepare_app(args.program, args.archive, args.work)
    runtime = tempfile.mkdtemp(prefix="tesselar-wayland-")
    os.chmod(runtime, 0o700)
    xvfb, name = smoke.start_xvfb()
    weston = proc = None
    width, height = 1024, 768
    try:
        wenv = dict(os.environ, DISPLAY=name, XDG_RUNTIME_DIR=runtime)
        weston = subprocess.Popen(["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + SOCKET,
                                   "--width=%d" % width, "--height=%d" % height, "--idle-time=0"],
                                  env=wenv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while time.time() < deadline and not os.path.exists(os.path.join(runtime, SOCKET)):
            time.sleep(0.1)
        if not os.path.exists(os.path.join(runtime, SOCKET)):
            print("FAIL: weston did not open its socket", file=sys.stderr)
            return 1
        for k in ("DISPLAY", "SDL_VIDEODRIVER"):
            env.pop(k, None)
        env.update(WAYLAND_DISPLAY=SOCKET, XDG_RUNTIME_DIR=runtime, LIBGL_ALWAYS_SOFTWARE="1")
        # Under LeakSanitizer: mesa's GL driver, unloaded at exit, leaves allocations whose
        # stacks point into the unloaded library (no name to suppress them by).  The program's
        # own paths are leak-checked by the X11 tests.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
        proc = subprocess.Popen([program], cwd=app, env=env, stderr=subprocess.PIPE, text=True)
        d = xdisplay.Display(name)
        at = seen = None
        deadline = time.time() + 60
        while time.time() < deadline and (at is None or at != seen) and proc.poll() is None:
            time.sleep(0.3)
            shot = grab(d, width, height)
            # The panel and the Quit button together: the panel's points alone also fit a few
            # pixels beside the picture.  The place counts once two grabs in a row agree: weston
            # zooms a new window in, and a frame of that animation can fit a few pixels off.
            seen, at = at, find_picture(shot, menu_points + quit_points)
        smoke.write_png(os.path.join(args.work, "wayland-menu.png"), width, height,
                        lambda x, y: smoke.pixel(shot, x, y) + (255,))
        if at is None or at != seen:
            print("FAIL: the menu never showed inside weston (screenshot wayland-menu.png)", file=sys.stderr)
            return 1
        ox, oy = at
        print("main menu shown by the Wayland client at (%d, %d) of weston's output" % (ox, oy))

        def click(point):
            # weston's X11 output moves its pointer by the difference between motion events, so
            # the pointer goes to the corner first (where both pointers stop), then there in two
            # steps (a lone one may come before its window has the pointer).
            xtest.fake_input(d, X.MotionNotify, x=0, y=0)
            d.sync()
            time.sleep(0.15)
            for dx in (1, 0):
                xtest.fake_input(d, X.MotionNotify, x=ox + point[0] + dx, y=oy + point[1])
                d.sync()
                time.sleep(0.15)
            xtest.fake_input(d, X.ButtonPress, 1)
            d.sync()
            time.sleep(0.05)
            xtest.fake_input(d, X.ButtonRelease, 1)
            d.sync()

        def menu_shows():
            return menu.matches(grab(d, width, height), ox, oy, quit_points) == len(quit_points)

        def wait_for(cond, seconds):
            deadline = time.time() + seconds
            while time.time() < deadline:
                if cond():
                    return True
                time.sleep(0.1)
            return False

        def failed(text):
            shot = grab(d, width, height)
            smoke.write_png(os.path.join(args.work, "wayland-failed.png"), width, height,
                            lambda x, y: smoke.pixel(shot, x, y) + (255,))
            print("FAIL: %s (wayland-failed.png)" % text, file=sys.stderr)
            return 1

        if not menu_shows():
            return failed("the menu's Quit button is not where it belongs")
        # Each click again if the game was busy when it came (a loaded machine).
        for _ in range(3):
            click(centre("bOptions"))
            if wait_for(lambda: not menu_shows(), 5):
                break
        else:
            return failed("a click on Options did not change the screen")
        print("a click on Options changed the screen")
        for _ in range(3):
            click(centre("bclose", "Options"))
            if wait_for(menu_shows, 5):
                break
        else:
            return failed("the options' OK did not bring the menu back")
        for _ in range(3):
            click(centre("Quit"))
            try:
                _, err = proc.communicate(timeout=5)
                break
            except subprocess.TimeoutExpired:
                continue
        else:
            return failed("the program did not end after Quit")
        if proc.returncode != 0:
            print("FAIL: exit status %d: %s" % (proc.returncode, err[-500:]), file=sys.stderr)
            return 1
        proc = None
        print("Quit ended the program with status 0")
        return 0
    finally:
        if proc is not None:
            proc.kill()
            proc.communicate()
        if weston is not None:
            weston.terminate()
            try:
                weston.wait(timeout=5)
            except subprocess.TimeoutExpired:
                weston.kill()
                weston.wait()
        smoke.stop(None, xvfb)
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
