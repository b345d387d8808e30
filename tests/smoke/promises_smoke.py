#!/usr/bin/env python3
"""The game does what its screens promise, played in the real program under a virtual X
server with synthetic X input, every step checked by the pixels of a screenshot:

- Revealer: before the first stone the board's cells hide the level's picture (revealer-start);
  a stone laid there fades away and uncovers the picture (revealer-laid, 2 s after laying).
- Traditional: a stone pressed, dragged to its place and released is laid there
  (drag-dropped); pausing and resuming brings back the same button bar (after-resume).
- The finished level's banner ("Level Complete!") stands over the board, opaque, still
  there seconds later, with the level's points on it (level-complete); a click lets it go.
- Enigma: 20 s into a puzzle the clock shows minutes and seconds of real time
  (enigma-clock-20s).
- Options: a press on the music track moves the knob; Escape closes the dialog and the volume
  goes back (options-escape).

What must be on screen is read from the archive (section text, land tables, formations,
pictures).  Screenshots go to the work folder.  Exit status 77: cannot run here (no Xvfb,
no python3-xlib or no ImageMagick to read the JPEG level picture).
"""
import os
import shutil
import subprocess
import sys
import time
import types

import installed
import menu_smoke as menu
import play_smoke as play
import smoke

SKIP = 77
REVEALER_LAND_OF_LEVEL_1 = 1


class Fail(Exception):
    pass


def picture_of(items, name):
    """(width, height, rows of (r, g, b, a)) of a picture of the archive (PNG, or GIF and JPEG
    through ImageMagick)."""
    data = items[name]
    if not data.startswith(b"\x89PNG"):
        data = subprocess.run(["convert", "-", "png32:-"], input=data, check=True, capture_output=True).stdout
    return menu.decode_png(data)


def jpeg_picture(data):
    """(width, height, rows of (r, g, b, 255)) of a JPEG, through ImageMagick."""
    ppm = subprocess.run(["convert", "jpeg:-", "ppm:-"], input=data, check=True, capture_output=True).stdout
    w, h, px = installed.decode_ppm(ppm)
    rows = [[(px[(y * w + x) * 3], px[(y * w + x) * 3 + 1], px[(y * w + x) * 3 + 2], 255) for x in range(w)]
            for y in range(h)]
    return w, h, rows


def close(a, b, tolerance):
    return max(abs(p - q) for p, q in zip(a, b)) <= tolerance


def archive_level(items, params, mode, level, land, formation):
    """The formation level `level` of `mode` as the archive holds it (its formation item named
    `formation`, its offset in "LevelOffsets")."""
    offsets = [int(v) for v in items["LevelOffsets"].decode("latin1").split()]
    pair = mode * 40 + level - 1
    return Level(items, params, land, items[formation], (offsets[2 * pair], offsets[2 * pair + 1]))


class Level:
    """A formation level's board as the game lays it out, and its stones' pictures: the
    formation text `formation` in `land`, moved by `offset` (x, y)."""

    def __init__(self, items, params, land, formation, offset):
        self.items = items
        ox, oy = offset
        points, fishes, kinds, self.stones = play.land_tables(items, land)
        self.land = land
        self.slots = []
        for f in play.formation_slots(formation):
            kind, corners = fishes[f]
            top, left, stem = kinds[kind - 1]
            x = ox + params[1] + points[corners[left - 1]][0]
            y = oy + params[2] + points[corners[top - 1]][1]
            self.slots.append((x, y, kind, stem + str(land)))
        self.by_name = {s["name"]: i for i, s in enumerate(self.stones)}
        self.pictures = {}
        for i, s in enumerate(self.stones):
            if s["name"] in items:
                pic = menu.decode_png(items[s["name"]])
                self.pictures[i] = (pic[0], pic[1], play.sample(pic), pic)

    def place_of(self, stone):
        """Where the stone's picture stands when it is laid on the first place that takes it."""
        cells = stone["cells"]
        if not cells:
            return None
        k0, dx0, dy0 = cells[0]
        for (x, y, kind, _) in self.slots:
            if kind != k0:
                continue
            sx, sy = x - dx0, y - dy0
            if all(any(k == kk and abs(xx - (sx + dx)) < 2 and abs(yy - (sy + dy)) < 2
                       for (xx, yy, kk, _) in self.slots) for (k, dx, dy) in cells[1:]):
                return sx, sy
        return None


class Player:
    """The program's window, driven through XTEST as a player would."""

    def __init__(self, d, window, work):
        from Xlib import X, XK
        from Xlib.ext import xtest
        self.X, self.XK, self.xtest = X, XK, xtest
        self.d, self.window, self.work = d, window, work
        self.origin = None

    def shot(self):
        s = smoke.screenshot(self.window)
        self.origin = ((s[0] - 800) // 2, (s[1] - 600) // 2)
        return s

    def px(self, s, x, y):
        ox, oy = (s[0] - 800) // 2, (s[1] - 600) // 2
        return smoke.pixel(s, ox + x, oy + y)

    def keep(self, label, s=None):
        s = s or self.shot()
        ox, oy = (s[0] - 800) // 2, (s[1] - 600) // 2
        path = os.path.join(self.work, label + ".png")
        smoke.write_png(path, 800, 600, lambda x, y: smoke.pixel(s, ox + x, oy + y) + (255,))
        print("screenshot: " + path)
        return s

    def wait_for(self, what, test, seconds):
        deadline = time.time() + seconds
        while True:
            s = self.shot()
            if test(s):
                return s
            if time.time() > deadline:
                self.keep("failed-" + what.replace(" ", "-")[:40], s)
                raise Fail(what)
            time.sleep(0.2)

    def pointer(self, x, y, pause=0.1):
        if self.origin is None:
            self.shot()
        pos = self.window.translate_coords(self.d.screen().root, 0, 0)
        self.xtest.fake_input(self.d, self.X.MotionNotify, x=-pos.x + self.origin[0] + x,
                              y=-pos.y + self.origin[1] + y)
        self.d.sync()
        time.sleep(pause)

    def button(self, down, button=1):
        self.xtest.fake_input(self.d, self.X.ButtonPress if down else self.X.ButtonRelease, button)
        self.d.sync()

    def click(self, x, y, button=1, pause=0.25):
        self.pointer(x, y)
        self.button(True, button)
        self.button(False, button)
        time.sleep(pause)

    def glide(self, x0, y0, x1, y1, steps=8):
        """The pointer moves in steps (with the button held, a drag)."""
        for i in range(1, steps + 1):
            self.pointer(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps, pause=0.05)

    def key(self, name, pause=0.3):
        code = self.d.keysym_to_keycode(self.XK.string_to_keysym(name))
        self.xtest.fake_input(self.d, self.X.KeyPress, code)
        self.xtest.fake_input(self.d, self.X.KeyRelease, code)
        self.d.sync()
        time.sleep(pause)

    def type(self, text):
        for ch in text:
            self.key(ch, pause=0.05)


def main():
    return run_script(lambda s: Game(s.args, s.items, Player(s.d, s.window, s.args.work), s.env).run())


def run_script(steps):
    """The frame of a script that plays the real program: its command line (with the settings
    probe), the checks that it can run here, a fresh work folder, Xvfb and the program's
    window.  `steps(session)` plays; the session holds args, items (the archive's), program,
    app, env, d (the display), window and proc (the program's process, which steps may replace
    or set to None once it has ended).  A Fail is reported.  Returns the exit status."""
    args = smoke.game_parser(probe=True).parse_args()
    if smoke.cannot_run():
        return SKIP
    if not shutil.which("convert"):
        print("ImageMagick is not installed; skipping")
        return SKIP

    program, app, env = smoke.prepare_app(args.program, args.archive, args.work)
    xvfb, name = smoke.start_xvfb()
    session = types.SimpleNamespace(args=args, program=program, app=app, env=env, proc=None)
    try:
        session.d, session.proc, session.window = smoke.start_game(program, app, env, name)
        if session.window is None:
            print("FAIL: no window of the program appeared", file=sys.stderr)
            return 1
        session.items = items_of(args.archive)
        steps(session)
        return 0
    except Fail as e:
        print("FAIL: %s" % e, file=sys.stderr)
        return 1
    finally:
        smoke.stop(session.proc, xvfb)


def items_of(path):
    return menu.read_archive(path)


class Game:
    def __init__(self, args, items, player, env):
        self.args, self.items, self.p, self.env = args, items, player, env
        self.sprites = menu.sprites_of(items["datfile"])
        self.params = play.data_params(items["datfile"])
        self.baseline = self.params[0]
        _, intro_images, intro_nums = self.sprites["Intro"]
        intro = picture_of(items, intro_images[0])
        rows = intro_nums[3] if len(intro_nums) > 3 and intro_nums[3] > 0 else 1
        self.menu_points = menu.opaque_points(intro, intro_nums[0], intro_nums[1], intro[1] // rows)
        _, top_images, top_nums = self.sprites["InterfaceTop"]
        self.game_points = menu.opaque_points(picture_of(items, top_images[0]), top_nums[0], top_nums[1], 30, 24)
        discard = picture_of(items, self.sprites["Discard"][1][0])
        self.first_x = self.sprites["Discard"][2][0] + discard[0] + self.params[12]
        self.tools = []
        for name in ("Wand", "Hammer"):
            pic = picture_of(items, self.sprites[name][1][0])
            self.tools.append((pic[0], pic[1], play.sample(pic)))

    # ---- screens ----

    def shows_all(self, points):
        return lambda s: menu.matches(s, *((s[0] - 800) // 2, (s[1] - 600) // 2), points) == len(points)

    def in_menu(self, s):
        return self.shows_all(self.menu_points)(s)

    def in_game(self, s):
        # The mode's name is written over the middle of the top frame: most points suffice.
        ox, oy = (s[0] - 800) // 2, (s[1] - 600) // 2
        return menu.matches(s, ox, oy, self.game_points) >= len(self.game_points) * 3 // 4 and not self.in_menu(s)

    def centre(self, name, dialog=None):
        table, ox, oy = self.sprites, 0, 0
        if dialog:
            kind, _, nums = self.sprites[dialog]
            ox, oy = nums[0], nums[1]
            table = menu.sprites_of(self.items[kind.split(":", 1)[1].lstrip("+")])
        _, images, nums = table[name]
        w, h = picture_of(self.items, images[0])[:2]
        cols = nums[2] if len(nums) > 2 and nums[2] > 0 else 1
        rows = nums[3] if len(nums) > 3 and nums[3] > 0 else 1
        return ox + nums[0] + w // cols // 2, oy + nums[1] + h // rows // 2

    def start_mode(self, button):
        """From the main menu: the mode's button, then the map's "Start", until the playing
        screen shows (a click may come before the screen took the last one)."""
        p = self.p
        p.wait_for("the main menu never showed", self.in_menu, 60)
        start_x, start_y, map_x, map_y = menu.start_buttons(self.items, self.sprites, button)
        p.click(start_x, start_y)
        deadline = time.time() + 30
        s = p.shot()
        while time.time() < deadline and not self.in_game(s):
            time.sleep(0.5)
            s = p.shot()
            if self.in_menu(s):
                p.click(start_x, start_y)
            elif not self.in_game(s):
                p.click(map_x, map_y)
                s = p.shot()
        p.wait_for("the playing screen never showed for " + button, self.in_game, 20)
        # The pointer waits off the board and the bar.
        p.pointer(790, 300)

    def back_to_menu(self, paused=False):
        """Pause (unless paused already), the exit dialog's "End game", the main menu."""
        p = self.p
        p.pointer(790, 300)
        if not paused:
            p.key("Escape")
        p.click(*self.centre("bQuit"))
        p.click(*self.centre("endcurrent", "ExitDialog"), pause=0.5)
        p.wait_for("the main menu did not come back", self.in_menu, 20)

    # ---- stones ----

    def resting_stone(self, level):
        """The first stone at rest on the bar, recognised by its picture: (x, index, w, h)."""
        deadline = time.time() + 40
        while time.time() < deadline:
            time.sleep(0.5)
            s = self.p.shot()
            ox, oy = (s[0] - 800) // 2, (s[1] - 600) // 2
            x = self.first_x
            for _ in range(6):
                hit = None
                for i, (w, h, pts, _) in level.pictures.items():
                    if play.shows(s, ox, oy, x, self.baseline - h, pts) and (hit is None or w * h > hit[2] * hit[3]):
                        hit = ("stone", i, w, h)
                if hit is None:
                    for (w, h, pts) in self.tools:
                        if play.shows(s, ox, oy, x, self.baseline - h, pts):
                            hit = ("tool", -1, w, h)
                            break
                if hit is None:
                    break
                if hit[0] == "stone":
                    return x, hit[1], hit[2], hit[3]
                x += hit[2] + 2
        self.p.keep("failed-no-stone")
        raise Fail("no stone at rest on the bar was recognised")

    def stone_at(self, level, kind, x, y, tolerance=40):
        pts = level.pictures[kind][2]
        return lambda s: play.shows(s, *((s[0] - 800) // 2, (s[1] - 600) // 2), x, y, pts, tolerance)

    def turn_to_fit(self, level, kind, cx, cy, turn):
        """Turns the stone in hand (centred on cx, cy) with `turn` until the board has a place
        for it: (kind, place, turns)."""
        place = level.place_of(level.stones[kind])
        turns = 0
        while place is None and turns < 4:
            turn()
            kind = level.by_name.get(level.stones[kind]["rotation"], kind)
            place = level.place_of(level.stones[kind])
            turns += 1
            tw, th = level.pictures[kind][0], level.pictures[kind][1]
            self.p.wait_for("the stone in hand did not turn", self.stone_at(level, kind, cx - tw // 2, cy - th // 2), 10)
        if place is None:
            raise Fail("the stone has no place on the board in any turn")
        return kind, place, turns

    def pick_and_aim(self, level):
        """Picks up the first resting stone (click), turns it until the board has a place for
        it; returns (kind, place x, place y, pointer x, pointer y) with the stone in hand."""
        p = self.p
        x, kind, w, h = self.resting_stone(level)
        cx, cy = x + w // 2, self.baseline - h // 2
        p.click(cx, cy)
        kind, place, _ = self.turn_to_fit(level, kind, cx, cy, lambda: p.click(cx, cy, button=3))
        pw, ph = level.pictures[kind][0], level.pictures[kind][1]
        return kind, place[0], place[1], place[0] + pw // 2, place[1] + ph // 2

    # ---- the steps ----

    def run(self):
        self.options_escape()
        self.revealer()
        self.back_to_menu()
        self.traditional()
        self.back_to_menu()
        self.enigma_clock()

    def stored(self, name):
        probe_env = dict(os.environ, XDG_CONFIG_HOME=self.env["XDG_CONFIG_HOME"])
        return subprocess.run([self.args.probe, name], env=probe_env, capture_output=True, text=True).stdout.strip()

    def options_escape(self):
        """A press on the music track moves its knob; Escape closes the options and the volume
        goes back: the store keeps what it had, and the dialog opens again with the knob where
        it was."""
        p, items = self.p, self.items
        kind, _, dnums = self.sprites["Options"]
        children = menu.sprites_of(items[kind.split(":", 1)[1].lstrip("+")])
        _, kimages, knums = children["butmuknob"]
        knob = picture_of(items, kimages[0])
        kpts = play.sample(knob, 24)
        ky = dnums[1] + knums[1]

        def knob_x(s):
            """Where the music knob stands on its row (the best match of its picture)."""
            best, best_err = None, None
            for x in range(0, 800 - knob[0]):
                err = 0
                for (px, py, c) in kpts:
                    q = p.px(s, x + px, ky + py)
                    err += max(abs(q[0] - c[0]), abs(q[1] - c[1]), abs(q[2] - c[2]))
                    if best_err is not None and err >= best_err:
                        break
                if best_err is None or err < best_err:
                    best, best_err = x, err
            return best if best_err is not None and best_err <= 8 * len(kpts) else None

        p.wait_for("the main menu never showed", self.in_menu, 60)
        volume = self.stored("VOLUMEMUSIC")
        p.click(*self.centre("bOptions"), pause=0.6)
        s = p.wait_for("the options never showed", lambda s: knob_x(s) is not None, 10)
        x0 = knob_x(s)
        # A press on the track 80 pixels left of the knob's middle: the knob goes there.
        target = x0 + knob[0] // 2 - 80
        p.click(target, ky + knob[1] // 2, pause=0.4)
        s = p.wait_for("a press on the music track did not move the knob",
                       lambda s: knob_x(s) is not None and abs(knob_x(s) - (x0 - 80)) <= 2, 10)
        p.key("Escape", pause=0.8)
        s = p.wait_for("Escape did not close the options", lambda s: self.in_menu(s) and knob_x(s) is None, 10)
        p.keep("options-escape", s)
        after = self.stored("VOLUMEMUSIC")
        p.click(*self.centre("bOptions"), pause=0.6)
        s = p.wait_for("the options did not open again", lambda s: knob_x(s) is not None, 10)
        again = knob_x(s)
        print("options-escape: the music knob at x %d, moved to %d by a press on its track; after Escape the "
              "store holds %s (before: %s) and the knob opens again at %d" % (x0, x0 - 80, after, volume, again))
        if after != volume or again != x0:
            raise Fail("Escape in the options kept the changed volume (store %s, was %s; knob at %d, was %d)"
                       % (after, volume, again, x0))
        p.key("Escape", pause=0.8)
        p.wait_for("Escape did not close the options", self.in_menu, 10)

    def revealer(self):
        p, items = self.p, self.items
        level = archive_level(items, self.params, 2, 1, REVEALER_LAND_OF_LEVEL_1, "mosaicLevel1")
        picture = jpeg_picture(items["iMosaic1"])
        covered = {}
        for (_, _, _, stem) in level.slots:
            if stem not in covered:
                if stem + "b" not in items:
                    raise Fail("the archive has no covered cell %sb for Revealer" % stem)
                covered[stem] = play.sample(picture_of(items, stem + "b"), 12)

        def cells_covered(s):
            """Sampled points of every cell: (showing the covered cell, showing the picture)."""
            hide = show = total = 0
            for (x, y, _, stem) in level.slots:
                if not (0 <= x < 780 and 40 <= y < 410):
                    continue
                for (dx, dy, want) in covered[stem]:
                    got = p.px(s, x + dx, y + dy)
                    total += 1
                    hide += close(got, want, 24)
                    show += close(got, picture[2][y + dy][x + dx][:3], 12)
            return hide, show, total

        self.start_mode("StartStrategy")
        time.sleep(1.5)  # the cells are drawn (nothing fades in in Revealer)
        s = p.keep("revealer-start")
        hide, show, total = cells_covered(s)
        print("revealer-start: %d of %d cell points show the covered cell, %d the picture" % (hide, total, show))
        if total == 0 or hide < total * 0.8 or show > total * 0.05:
            raise Fail("before the first stone the board's cells do not hide the level's picture "
                       "(%d of %d points covered, %d show the picture)" % (hide, total, show))

        # One stone laid with a click to pick it up and a click to drop it.
        kind, sx, sy, aim_x, aim_y = self.pick_and_aim(level)
        p.pointer(aim_x, aim_y)
        p.click(aim_x, aim_y)
        laid_at = time.time()
        w, h, pts, pic = level.pictures[kind]
        # The stone's own opaque pixels, well inside (its edge blends with the grout).
        inner = [(x, y) for (x, y, _) in play.sample(pic, 64)]

        def counts(s):
            uncovered = sum(close(p.px(s, sx + x, sy + y), picture[2][sy + y][sx + x][:3], 14) for (x, y) in inner)
            stone = sum(close(p.px(s, sx + x, sy + y), pic[2][y][x][:3], 14) for (x, y) in inner)
            return uncovered, stone

        def shows_picture(s):
            uncovered, stone = counts(s)
            return uncovered >= len(inner) * 0.85 and stone <= len(inner) * 0.1

        # 2 s later (a machine running the game slowly gets a few seconds more).
        time.sleep(2.0)
        s = p.shot()
        if not shows_picture(s):
            s = p.wait_for("the laid stone's place did not uncover the picture", shows_picture, 8)
        after = time.time() - laid_at
        p.keep("revealer-laid", s)
        uncovered, stone = counts(s)
        print("revealer-laid (%.1f s after laying %s at %d,%d): %d of %d points show the picture, %d the stone"
              % (after, level.stones[kind]["name"], sx, sy, uncovered, len(inner), stone))

    def traditional(self):
        p, items = self.p, self.items
        level = archive_level(items, self.params, 0, 1, play.TRADITIONAL_LAND_OF_LEVEL_1, "traditionalLevel1")
        self.start_mode("StartTraditional")
        score_box = (600, 0, 800, 45)

        def crop(s, box):
            return [p.px(s, x, y) for y in range(box[1], box[3], 3) for x in range(box[0], box[2], 3)]

        before = crop(p.shot(), score_box)
        # Press on the stone, drag it to its place (turning it with the space bar on the way
        # when it must be), let go: no click to drop.
        x, kind, w, h = self.resting_stone(level)
        cx, cy = x + w // 2, self.baseline - h // 2
        p.pointer(cx, cy)
        p.button(True)
        time.sleep(0.2)
        mx, my = 400, 300
        p.glide(cx, cy, mx, my)
        try:
            kind, place, turns = self.turn_to_fit(level, kind, mx, my, lambda: p.key("space"))
        except Fail:
            p.button(False)
            raise
        sx, sy = place
        pw, ph = level.pictures[kind][0], level.pictures[kind][1]
        p.glide(mx, my, sx + pw // 2, sy + ph // 2)
        p.wait_for("the dragged stone did not follow the pointer", self.stone_at(level, kind, sx, sy), 10)
        p.button(False)
        time.sleep(0.3)
        p.pointer(790, 300)
        s = p.wait_for("the score did not change after the drag", lambda s: crop(s, score_box) != before, 10)
        time.sleep(1.0)  # the laid stone's flash dies down; a jewel's "+250" floats away
        s = p.wait_for("the dragged stone is not where it was let go", self.stone_at(level, kind, sx, sy), 10)
        p.keep("drag-dropped", s)
        print("drag-dropped: %s pressed at %d,%d, turned %d times, released over %d,%d, laid at %d,%d"
              % (level.stones[kind]["name"], cx, cy, turns, sx + pw // 2, sy + ph // 2, sx, sy))

        # Pause and resume: the same button bar.
        bar = (0, 548, 800, 600)
        p.pointer(400, 300)
        time.sleep(0.4)
        before_bar = crop(p.shot(), bar)
        p.click(*self.centre("bPause"), pause=0.6)
        paused = crop(p.shot(), bar)
        if paused == before_bar:
            raise Fail("the pause button did not change the bar")
        p.click(*self.centre("bResume"), pause=0.3)
        p.pointer(400, 300)
        time.sleep(0.6)
        s = p.keep("after-resume")
        after = crop(s, bar)
        differ = sum(1 for a, b in zip(before_bar, after) if not close(a, b, 6))
        print("after-resume: %d of %d bar points differ from before the pause" % (differ, len(after)))
        if differ > len(after) // 100:
            raise Fail("after pausing and resuming the button bar is not what it was (%d of %d points differ)"
                       % (differ, len(after)))

        # The hidden mode's completion code: the banner stands over the board with the points.
        p.type("zb4m")
        shown_at = time.time()
        s = self.wait_banner(0)
        time.sleep(max(0.0, 3.0 - (time.time() - shown_at)))
        s = p.keep("level-complete")
        if not self.banner_shows(s, 0):
            raise Fail("3 s after the level was complete the banner is not shown whole")
        points = self.read_number(s, "LevelPoints", "digitsGold", plain=True)
        score = self.read_number(s, "Score", "digitsGold", plain=True)
        print("level-complete: the banner shows %r points; the score shows %r" % (points, score))
        if points is None or points <= 0 or points != score:
            raise Fail("the banner shows %r points where the level earned %r" % (points, score))
        p.click(400, 300)
        p.wait_for("a click did not let the banner go", lambda s: not self.banner_shows(s, 0), 10)
        # The map walks on to the next level, which starts.
        time.sleep(1.0)
        p.wait_for("the next level did not start after the banner", self.in_game, 30)

    def banner_box(self):
        _, images, nums = self.sprites["LevelComplete"]
        pic = picture_of(self.items, images[0])
        rows = nums[3] if len(nums) > 3 and nums[3] > 0 else 1
        return nums[0], nums[1], pic, pic[1] // rows

    def banner_shows(self, s, frame):
        """Every sampled opaque point of the banner's frame, away from the points drawn on it,
        is on screen as the picture has it (the banner is whole, opaque and on top)."""
        bx, by, pic, fh = self.banner_box()
        _, _, pnums = self.sprites["LevelPoints"]
        py = pnums[1] - by
        pts = [(x, y, c) for (x, y, c) in play.sample((pic[0], fh, pic[2][frame * fh:(frame + 1) * fh]), 60)
               if not (py - 4 <= y <= py + 32)]
        return all(close(self.p.px(s, bx + x, by + y), c, 12) for (x, y, c) in pts)

    def wait_banner(self, frame):
        return self.p.wait_for("the finished level's banner never showed whole", lambda s: self.banner_shows(s, frame), 15)

    def digit_cells(self, strip_name, cells):
        pic = picture_of(self.items, strip_name)
        cw = pic[0] // cells
        out = []
        for c in range(cells):
            rows = [row[c * cw:(c + 1) * cw] for row in pic[2]]
            out.append((cw, pic[1], rows))
        return out

    def read_cells(self, s, left, y, cells, count):
        """The best-matching strip cell of each of `count` cells from `left`, or None when a
        cell matches none well."""
        got = []
        for i in range(count):
            best, best_err = None, None
            for k, (cw, ch, rows) in enumerate(cells):
                err, n = 0, 0
                for yy in range(0, ch, 2):
                    for xx in range(0, cw, 2):
                        r, g, b, a = rows[yy][xx]
                        if a < 250:
                            continue
                        q = self.p.px(s, left + i * cw + xx, y + yy)
                        err += max(abs(q[0] - r), abs(q[1] - g), abs(q[2] - b))
                        n += 1
                if n == 0:
                    continue
                err /= n
                if best_err is None or err < best_err:
                    best, best_err = k, err
            if best_err is None or best_err > 14:
                return None
            got.append(best)
        return got

    def read_number(self, s, sprite, strip, plain):
        """The value a plain-digit number sprite shows (tried at 1..7 digits)."""
        _, _, nums = self.sprites[sprite]
        x, y, align = nums[0], nums[1], nums[2]
        cells = self.digit_cells(strip, 10)
        cw = cells[0][0]
        for n in range(7, 0, -1):
            pw = (cw * 2 * n + 1) // 2
            left = x if align == 0 else x + pw // 2 - pw if align == 1 else x - pw
            got = self.read_cells(s, left, y, cells, n)
            if got is not None and (n == 1 or got[0] != 0):
                return int("".join(str(d) for d in got))
        return None

    def read_clock(self, s):
        """The Enigma clock's text ("0:20"), read from the 15-cell strip, or None."""
        _, images, nums = self.sprites["TimePlayed"]
        cells = self.digit_cells(images[0], 15)
        cw = cells[0][0]
        x, y = nums[0], nums[1]
        for shape in ("d:dd:dd", "dd:dd", "d:dd"):
            left = x - cw * len(shape)
            got = self.read_cells(s, left, y, cells, len(shape))
            if got is None:
                continue
            text = "".join(":" if k == 0 else str(k - 5) if k >= 5 else "?" for k in got)
            if all((c == ":") == (want == ":") for c, want in zip(text, shape)):
                return text
        return None

    def enigma_clock(self):
        p = self.p
        self.start_mode("StartPuzzle")
        started = time.time()
        time.sleep(max(0.0, 20.0 - (time.time() - started)))
        s = p.shot()
        elapsed = time.time() - started
        # Paused at once: the game's count of ticks played stops with the clock.
        p.pointer(790, 300)
        p.key("Escape")
        p.keep("enigma-clock-20s", s)
        self.back_to_menu(paused=True)
        ticks = self.stored("SOMEBODY\\MODE1\\TIMEPLAYED")
        text = self.read_clock(s)
        print("enigma-clock-20s: the clock shows %r after %.1f s on screen; the game counted %s ticks of play"
              % (text, elapsed, ticks))
        if text is None or ":" not in text:
            raise Fail("the Enigma clock does not show minutes and seconds (read %r)" % text)
        parts = [int(v) for v in text.split(":")]
        seconds = parts[-1] + 60 * parts[-2] + (3600 * parts[-3] if len(parts) > 2 else 0)
        # The clock counts the game's ticks of play, 25 a second, whatever the machine's speed:
        # the ticks counted until the pause (a moment after the screenshot) are those the clock
        # showed or a few more.  It never runs ahead of the wall clock.
        if not ticks.isdigit() or not (seconds <= int(ticks) / 25.0 <= seconds + 3):
            raise Fail("the Enigma clock shows %d s where the game played %s ticks" % (seconds, ticks))
        if seconds > elapsed + 3:
            raise Fail("the Enigma clock shows %d s after %.1f s of play" % (seconds, elapsed))


if __name__ == "__main__":
    sys.exit(main())
