#!/usr/bin/env python3
"""SIGTERM, SIGINT and SIGHUP end the real program cleanly in every state.

A table: each of the three signals is sent to the program (a child under Xvfb, on the generated
archive) in each of these states: the damaged-archive box, the settings-salvage box, the loading
screen, the main menu, a level in play, a dialog (the options), the trophy room.  Each run must
end within the time limit (a second) with status 128 + the signal's number.  After the level in
play the settings store must hold the running game as a close saves it: the normal exit and the
mode's play time (which only the way out saves for an unfinished level).
Exit status 77 means the test cannot run here (no Xvfb or no python3-xlib).
"""
import os
import signal
import subprocess
import sys
import time

import menu_smoke as menu
import smoke

SKIP = 77
SIGNALS = [("SIGTERM", signal.SIGTERM), ("SIGINT", signal.SIGINT), ("SIGHUP", signal.SIGHUP)]


class Setup:
    """What the runs share: the pictures that tell the states apart and where to click."""

    def __init__(self, args):
        items = menu.read_archive(args.archive)
        sprites = menu.sprites_of(items["datfile"])

        def points(table, name, rows=30, dx=0, dy=0):
            _, images, nums = table[name]
            picture = menu.decode_png(items[images[0]])
            frame_rows = picture[1] // (nums[3] if len(nums) > 3 and nums[3] > 0 else 1)
            return menu.opaque_points(picture, dx + nums[0], dy + nums[1], min(rows, frame_rows))

        def sub(name):
            return menu.sprites_of(items[sprites[name][0].split(":", 1)[1].lstrip("+")])

        self.menu = points(sprites, "Intro", rows=1000)
        self.game = points(sprites, "InterfaceTop")
        # The trophy room's wall is a JPEG picture: ImageMagick decodes it.
        wall = sub("trophy")["bgwall"]
        raw = subprocess.run(["convert", "jpeg:-", "-depth", "8", "rgba:-"], input=items[wall[1][0]],
                             capture_output=True, check=True).stdout
        self.trophy = [(x, y, tuple(raw[(y * 800 + x) * 4:(y * 800 + x) * 4 + 3]))
                       for (x, y) in [(40, 20), (200, 40), (400, 60), (600, 30), (760, 50), (120, 580),
                                      (680, 560), (20, 300), (780, 320)]]
        self.start = menu.start_buttons(items, sprites)
        _, images, nums = sprites["bOptions"]
        w, h = menu.decode_png(items[images[0]])[:2]
        self.options = (nums[0] + w // max(1, nums[2]) // 2, nums[1] + h // max(1, nums[3]) // 2)


class Run:
    """One start of the program on the display."""

    def __init__(self, args, d, env, work):
        from Xlib.ext import xtest  # noqa: F401
        self.args, self.d, self.env, self.work = args, d, env, work
        self.program, self.app, self.env = smoke.prepare_app(args.program, args.archive, work)
        self.env.update({k: v for k, v in env.items() if k == "DISPLAY"})
        self.proc = None
        self.window = None

    def start(self):
        self.proc = subprocess.Popen([self.program], cwd=self.app, env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def find_window(self, timeout=30):
        self.window = smoke.find_window(self.d, self.proc.pid, time.time() + timeout)
        return self.window is not None

    def find_box(self, title, timeout=20):
        from Xlib import X
        deadline = time.time() + timeout
        while time.time() < deadline:
            for w in self.d.screen().root.query_tree().children:
                try:
                    net = w.get_full_property(self.d.intern_atom("_NET_WM_NAME"),
                                              self.d.intern_atom("UTF8_STRING"))
                    name = net.value.decode() if net and isinstance(net.value, bytes) else w.get_wm_name()
                    if name == title and w.get_attributes().map_state == X.IsViewable:
                        return True
                except Exception:
                    continue
            if self.proc.poll() is not None:
                return False
            time.sleep(0.05)
        return False

    def shows(self, points, timeout=30, share=1.0):
        deadline = time.time() + timeout
        while True:
            shot = smoke.screenshot(self.window)
            ox, oy = (shot[0] - 800) // 2, (shot[1] - 600) // 2
            if menu.matches(shot, ox, oy, points) >= share * len(points):
                return True
            if time.time() >= deadline:
                return False
            time.sleep(0.1)

    def click(self, point):
        from Xlib import X
        from Xlib.ext import xtest
        geo = self.window.get_geometry()
        ox, oy = (geo.width - 800) // 2, (geo.height - 600) // 2
        pos = self.window.translate_coords(self.d.screen().root, 0, 0)
        xtest.fake_input(self.d, X.MotionNotify, x=-pos.x + ox + point[0], y=-pos.y + oy + point[1])
        self.d.sync()
        time.sleep(0.1)
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()

    def type_text(self, text):
        from Xlib import X, XK
        from Xlib.ext import xtest
        for ch in text:
            code = self.d.keysym_to_keycode(XK.string_to_keysym(ch))
            xtest.fake_input(self.d, X.KeyPress, code)
            xtest.fake_input(self.d, X.KeyRelease, code)
            self.d.sync()
            time.sleep(0.01)

    def signal_and_wait(self, signum, limit):
        """Sends the signal; (seconds to the end or None, exit status, standard error)."""
        sent = time.time()
        self.proc.send_signal(signum)
        try:
            _, err = self.proc.communicate(timeout=limit + 5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            _, err = self.proc.communicate()
            return None, None, err
        return time.time() - sent, self.proc.returncode, err

    def stored(self, path):
        probe_env = dict(os.environ, XDG_CONFIG_HOME=self.env["XDG_CONFIG_HOME"])
        return subprocess.run([self.args.probe, path], env=probe_env, capture_output=True,
                              text=True).stdout.strip()

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.communicate()


# How each state is reached: a function of (run, setup) that starts the program, brings it to
# the state and returns None, or returns what went wrong.
def damaged_archive(run, s):
    archive = os.path.join(run.app, "tesselarui.bin")
    whole = open(archive, "rb").read()
    with open(archive, "wb") as f:
        f.write(whole[:len(whole) // 2])
    run.start()
    return None if run.find_box("Velmora Error") else "no damaged-archive box"


def damaged_settings(run, s):
    folder = os.path.join(run.env["XDG_CONFIG_HOME"], "Velmora")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Tesselar.db"), "wb") as f:
        f.write(b"this is not a settings database\n" * 200)
    run.start()
    return None if run.find_box("Tesselar settings") else "no settings-salvage box"


def loading(run, s):
    run.start()
    if not run.find_window():
        return "no window"
    # The window shows the loading screen first; the signal goes at once.
    return None


def main_menu(run, s):
    run.start()
    if not run.find_window() or not run.shows(s.menu):
        return "the main menu did not show"
    return None


def level_in_play(run, s):
    err = main_menu(run, s)
    if err:
        return err
    mode_x, mode_y, map_x, map_y = s.start
    deadline = time.time() + 30
    while time.time() < deadline:
        run.click((mode_x, mode_y) if run.shows(s.menu, timeout=0.3) else (map_x, map_y))
        if run.shows(s.game, timeout=1.0):
            time.sleep(1.0)  # a moment of play: the play time counts
            return None
    return "no level started"


def dialog(run, s):
    err = main_menu(run, s)
    if err:
        return err
    run.click(s.options)
    deadline = time.time() + 10
    while time.time() < deadline:
        # The options dialog covers the menu's panel.
        shot = smoke.screenshot(run.window)
        ox, oy = (shot[0] - 800) // 2, (shot[1] - 600) // 2
        if menu.matches(shot, ox, oy, s.menu) < len(s.menu) // 2:
            return None
        time.sleep(0.1)
    return "the options dialog did not open"


def trophy_room(run, s):
    err = level_in_play(run, s)
    if err:
        return err
    # The level code up to the last level, then the completion code.
    run.type_text("vr2j" * 29 + "zb4m")
    # Most of the wall's points: the spinning trophy and its gleams may cover some.
    return None if run.shows(s.trophy, timeout=40, share=0.7) else "the trophy room did not show"


STATES = [("damaged-archive box", damaged_archive), ("settings-salvage box", damaged_settings),
          ("loading", loading), ("main menu", main_menu), ("level in play", level_in_play),
          ("dialog", dialog), ("trophy room", trophy_room)]


def main():
    ap = smoke.game_parser(probe=True)
    ap.add_argument("--limit", type=float, default=1.0, help="seconds a run may take to end")
    ap.add_argument("--states", default="", help="comma-separated subset of the states (all by default)")
    args = ap.parse_args()
    if smoke.cannot_run():
        return SKIP
    from Xlib import display as xdisplay

    setup = Setup(args)
    wanted = [n for n in args.states.split(",") if n]
    xvfb, name = smoke.start_xvfb()
    failures = []
    try:
        d = xdisplay.Display(name)
        for state, reach in STATES:
            if wanted and state not in wanted:
                continue
            for signame, signum in SIGNALS:
                run = Run(args, d, {"DISPLAY": name}, os.path.join(args.work, "run"))
                try:
                    err = reach(run, setup)
                    if err is None:
                        took, status, out = run.signal_and_wait(signum, args.limit)
                        if took is None:
                            err = "still running %.0f s after the signal" % (args.limit + 5)
                        elif took > args.limit:
                            err = "ended after %.2f s" % took
                        elif status != 128 + signum:
                            err = "exit status %d, not %d: %s" % (status, 128 + signum, out.strip()[-300:])
                        elif state == "level in play":
                            # Only the way out saves an unfinished level's play time.
                            played = run.stored("SOMEBODY\\MODE0\\TIMEPLAYED")
                            normal = run.stored("NORMALEXIT")
                            if not (played.isdigit() and int(played) > 0) or normal != "1":
                                err = "the store does not hold the game (play time %s, NORMALEXIT %s)" \
                                      % (played, normal)
                    if err is None:
                        print("%-21s %-7s ended in %.2f s with status %d" % (state, signame, took, status))
                    else:
                        failures.append("%s, %s: %s" % (state, signame, err))
                        print("FAIL: %s, %s: %s" % (state, signame, err), file=sys.stderr)
                finally:
                    run.stop()
    finally:
        smoke.stop(None, xvfb)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
