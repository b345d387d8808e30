#!/usr/bin/env python3
"""A player's own picture made into a level, as a player meets it, in the real program under a
virtual X server, every step checked by the pixels of a screenshot kept in the work folder:

- 01-menu: the main menu;
- 02-picture-level: a picture drawn here (a sunset over a house, 1200 x 800, a PNG whose name
  holds a space and a non-ASCII letter) is dropped on the window over XDND as a file manager
  drops it; the game keeps it under $XDG_DATA_HOME, makes its Traditional level and starts it:
  the play screen shows, and between the board's cells the picture scaled to cover the open
  part of the play screen, centred on it (the kept background is checked against the drawn picture, and the screen against the kept
  background with the empty cells' wash over it);
- 03-stone-laid: a stone of the queue is laid where the kept level's board takes it; the score
  changes and the stone stays;
- 04-menu-again: the exit dialog leads back to the main menu;
- 05-your-pictures: "Your Pictures" lists the picture, its thumbnail in the first place;
  then the window is closed as a window manager closes it: status 0.

Where no drop can be sent, the program is started with `--picture FILE` instead (said on
standard output).  Exit status 77: cannot run here (no Xvfb, no python3-xlib or no ImageMagick
to read the kept JPEG background).
"""
import math
import os
import subprocess
import sys
import time

import installed
import menu_smoke as menu
import play_smoke as play
import promises_smoke as promises
import smoke
import xdnd

SKIP = 77
# A 3:2 picture: scaled to cover the open part of the play screen (760 x 366 at (20, 44), inside
# the frame, above the queue) and centred on it, it reaches 70 pixels above and below it.
PICTURE_W, PICTURE_H = 1200, 800
HORIZON = 560
OPEN = (20, 44, 760, 366)
COVER_SCALE = max(OPEN[2] / PICTURE_W, OPEN[3] / PICTURE_H)
COVER_CENTRE = (OPEN[0] + OPEN[2] / 2, OPEN[1] + OPEN[3] / 2)
# The name the player's file has: the drop must carry it percent-encoded and whole.
PICTURE_NAME = "Sunset über the house.png"
# The part of the play screen that shows the level's picture (inside the frame).
PLAY_AREA = (24, 48, 776, 406)
TRADITIONAL = 0


def mix(a, b, t):
    return tuple(int(round(p + (q - p) * t)) for p, q in zip(a, b))


def sunset():
    """A photo-like picture: a sky from deep blue through rose to orange (a little greener to
    the right), a low sun on the left, a house with a red roof, a lit window and a door on the
    right, green ground.  Rows of r, g, b bytes."""
    rows = []
    for y in range(PICTURE_H):
        row = bytearray()
        if y < HORIZON:
            t = y / HORIZON
            sky = mix((40, 30, 110), (200, 80, 120), 2 * t) if t < 0.5 else mix((200, 80, 120), (255, 170, 60), 2 * t - 1)
            # Bands of 8 pixels, each a little greener than the one to its left.
            for band in range(PICTURE_W // 8):
                row += bytes((sky[0], min(255, sky[1] + band * 40 // 150), sky[2])) * 8
        else:
            row += bytes(mix((60, 110, 40), (20, 50, 20), (y - HORIZON) / (PICTURE_H - HORIZON))) * PICTURE_W

        def span(x0, x1, colour):
            row[3 * x0:3 * x1] = bytes(colour) * (x1 - x0)

        if abs(y - 500) <= 80 and y < HORIZON:
            half = int(math.sqrt(80 * 80 - (y - 500) ** 2))
            span(330 - half, 330 + half + 1, (255, 235, 150))
        if 300 <= y < 420:
            half = (y - 300) * 180 // 120
            span(870 - half, 870 + half + 1, (150, 40, 30))
        if 420 <= y < 640:
            span(720, 1020, (205, 175, 125))
        if 470 <= y < 540:
            span(780, 860, (250, 220, 90))
        if 540 <= y < 640:
            span(900, 960, (90, 50, 30))
        rows.append(bytes(row))
    return rows


def covered(rows, x, y):
    """The picture's colour at the point (x, y) of the level's 800 x 600 picture (scaled to cover
    the open part of the play screen, centred on it; beyond the picture its edge repeats), or
    None near an edge of the drawing, where the scaling filter decides."""
    sx = int(PICTURE_W / 2 + (x - COVER_CENTRE[0]) / COVER_SCALE)
    sy = int(PICTURE_H / 2 + (y - COVER_CENTRE[1]) / COVER_SCALE)
    sx, sy = min(max(sx, 0), PICTURE_W - 1), min(max(sy, 0), PICTURE_H - 1)
    seen = [rows[j][3 * i:3 * i + 3] for j in range(max(0, sy - 3), min(PICTURE_H, sy + 5))
            for i in range(max(0, sx - 3), min(PICTURE_W, sx + 5))]
    lo = [min(c[k] for c in seen) for k in range(3)]
    hi = [max(c[k] for c in seen) for k in range(3)]
    if max(h - l for h, l in zip(hi, lo)) > 6:
        return None
    return tuple((h + l) // 2 for h, l in zip(hi, lo))


def grid(box, step):
    x0, y0, x1, y1 = box
    return [(x, y) for y in range(y0, y1, step) for x in range(x0, x1, step)]


Fail = promises.Fail


def kept_folders(env):
    """The folders the game keeps pictures with a Traditional level in."""
    root = os.path.join(env["XDG_DATA_HOME"], "Velmora", "Tesselar", "pictures")
    found = [os.path.join(root, f) for f in sorted(os.listdir(root))] if os.path.isdir(root) else []
    return [f for f in found if os.path.isfile(os.path.join(f, "level-%d.txt" % TRADITIONAL))]


def read_level_file(path):
    """(level, land, (offset x, offset y), formation text) of a kept level file."""
    data = open(path, "rb").read()
    first, _, formation = data.partition(b"\n")
    level, land, ox, oy = (int(v) for v in first.split())
    return level, land, (ox, oy), formation


class PictureGame(promises.Game):
    """The steps of the player's own picture, with the helpers of the promises' game."""

    def __init__(self, args, items, player, env, d):
        super().__init__(args, items, player, env)
        self.d = d
        self.rows = sunset()
        self.path = os.path.join(args.work, PICTURE_NAME)
        smoke.write_png_rows(self.path, PICTURE_W, PICTURE_H, self.rows)

    def kept_background_is_the_picture(self, background):
        """The kept 800 x 600 background is the drawn picture scaled to cover the open part of the
        play screen: at the points away from the drawing's edges, within the JPEG's error."""
        w, h, px = background
        if (w, h) != (800, 600):
            raise Fail("the kept background is %d x %d, not 800 x 600" % (w, h))
        total = good = 0
        for (x, y) in grid((0, 0, 800, 600), 10):
            want = covered(self.rows, x, y)
            if want is None:
                continue
            total += 1
            i = (y * w + x) * 3
            good += promises.close(px[i:i + 3], want, 12)
        print("kept background: %d of %d points away from the drawing's edges are the picture's" % (good, total))
        if good < total * 0.98:
            raise Fail("the kept background is not the dropped picture scaled to the open part (%d of %d points)"
                       % (good, total))

    def wash(self, level, step):
        """The empty cells' pictures (read from the archive) over the points of the play area
        on a grid of `step` pixels: point -> [(alpha, (r, g, b)) in drawing order]."""
        pictures, over = {}, {}
        x0, y0, x1, y1 = PLAY_AREA
        for (x, y, _, stem) in level.slots:
            if stem not in pictures:
                pictures[stem] = promises.picture_of(self.items, stem)
            w, h, rows = pictures[stem]
            first_x = x0 + max(0, -(-(x - x0) // step)) * step
            first_y = y0 + max(0, -(-(y - y0) // step)) * step
            for gy in range(first_y, min(y + h, y1), step):
                for gx in range(first_x, min(x + w, x1), step):
                    r, g, b, a = rows[gy - y][gx - x]
                    if a:
                        over.setdefault((gx, gy), []).append((a, (r, g, b)))
        return over

    def background_shown(self, s, background, over):
        """How many points of the play area show the kept background (under the empty cells'
        wash where a cell stands): (matching points, points), for bare points and for points
        under a cell."""
        w, _, px = background
        counts = {True: [0, 0], False: [0, 0]}
        for (x, y) in grid(PLAY_AREA, 6):
            i = (y * w + x) * 3
            want = tuple(px[i:i + 3])
            for (a, c) in over.get((x, y), []):
                want = tuple((q * a + p * (255 - a)) // 255 for p, q in zip(want, c))
            under = (x, y) in over
            counts[under][1] += 1
            counts[under][0] += promises.close(self.p.px(s, x, y), want, 14)
        return counts[False], counts[True]

    def picture_level(self):
        """The level made of the dropped picture is playing, over the picture: the kept files,
        the screen.  Returns the kept folder and the level as the game lays it out."""
        p = self.p
        p.wait_for("the picture's level did not start", self.in_game, 60)
        folders = kept_folders(self.env)
        if len(folders) != 1:
            raise Fail("the game plays a level and keeps %d pictures with a Traditional level, not 1" % len(folders))
        folder = folders[0]
        number, land, offset, formation = read_level_file(os.path.join(folder, "level-%d.txt" % TRADITIONAL))
        with open(os.path.join(folder, "picture.jpg"), "rb") as f:
            ppm = subprocess.run(["convert", "jpeg:-", "ppm:-"], input=f.read(), check=True,
                                 capture_output=True).stdout
        background = installed.decode_ppm(ppm)
        self.kept_background_is_the_picture(background)
        level = promises.Level(self.items, self.params, land, formation, offset)
        over = self.wash(level, 6)
        # The empty cells fade in over 40 ticks.
        time.sleep(2.0)
        s = p.shot()
        bare, under = self.background_shown(s, background, over)
        if not (bare[0] >= bare[1] * 0.97 and under[0] >= under[1] * 0.9):
            time.sleep(2.0)
            s = p.shot()
            bare, under = self.background_shown(s, background, over)
        p.keep("02-picture-level", s)
        print("02-picture-level: level %d of land %d, %d cells at %d,%d; %d of %d bare points show the kept "
              "background, %d of %d under an empty cell show it through the cell's wash"
              % (number, land, len(level.slots), offset[0], offset[1], bare[0], bare[1], under[0], under[1]))
        if bare[1] < 100 or bare[0] < bare[1] * 0.97 or under[0] < under[1] * 0.9:
            raise Fail("the play screen does not show the dropped picture as its background")
        return folder, level

    def lay_stone(self, level):
        """A stone of the queue picked up, turned as it must be and laid where the board takes
        it: the score changes and the stone stays."""
        p = self.p
        score_box = (600, 0, 800, 45)

        def score(s):
            return [p.px(s, x, y) for y in range(score_box[1], score_box[3], 3)
                    for x in range(score_box[0], score_box[2], 3)]

        before = score(p.shot())
        kind, sx, sy, aim_x, aim_y = self.pick_and_aim(level)
        p.pointer(aim_x, aim_y)
        p.click(aim_x, aim_y)
        p.pointer(790, 300)
        p.wait_for("the score did not change after the stone was laid", lambda s: score(s) != before, 10)
        time.sleep(1.0)  # the laid stone's flash dies down
        s = p.wait_for("the laid stone is not where it was laid", self.stone_at(level, kind, sx, sy), 10)
        p.keep("03-stone-laid", s)
        print("03-stone-laid: %s laid at %d,%d; the score changed" % (level.stones[kind]["name"], sx, sy))

    def your_pictures(self, folder):
        """"Your Pictures" from the main menu: its first place shows the kept thumbnail."""
        p, items = self.p, self.items
        with open(os.path.join(folder, "thumb.png"), "rb") as f:
            thumb = menu.decode_png(f.read())
        kind, _, dialog = self.sprites["Pictures"]
        list_name = kind.split(":", 1)[1].lstrip("+")
        children = menu.sprites_of(items[list_name])
        inset = play.data_params(items[list_name])[4]
        _, frame_images, cell = children["cell"]
        frame = promises.picture_of(items, frame_images[0])
        # The thumbnail stands centred in the frame's opening.
        tx = dialog[0] + cell[0] + inset + (frame[0] - 2 * inset - thumb[0]) // 2
        ty = dialog[1] + cell[1] + inset + (frame[1] - 2 * inset - thumb[1]) // 2
        points = play.sample(thumb, 64)

        def listed(s):
            return all(promises.close(p.px(s, tx + x, ty + y), c, 8) for (x, y, c) in points)

        p.click(*self.centre("bPictures"), pause=0.6)
        s = p.wait_for("Your Pictures does not show the picture's thumbnail in its first place", listed, 15)
        p.keep("05-your-pictures", s)
        print("05-your-pictures: the first place shows the kept %d x %d thumbnail at %d,%d (%d points)"
              % (thumb[0], thumb[1], tx, ty, len(points)))

    def run(self, restart):
        """The steps; `restart(path)` starts the program anew with `--picture path` and returns
        its window, for when no drop can be sent."""
        p = self.p
        p.wait_for("the main menu never showed", self.in_menu, 60)
        p.keep("01-menu")
        try:
            said = xdnd.drop(self.d, p.window, [self.path], timeout=10)
            print("01-menu: %r dropped on the window over XDND: %r" % (PICTURE_NAME, said))
        except xdnd.DropError as e:
            print("01-menu: no drop could be sent (%s); the program starts anew with --picture" % e)
            p.window = restart(self.path)
        folder, level = self.picture_level()
        self.lay_stone(level)
        self.back_to_menu()
        p.keep("04-menu-again")
        self.your_pictures(folder)


def main():
    return promises.run_script(steps)


def steps(s):
    """The steps in the session `s` of promises_smoke.run_script, and the window closed."""

    def restart(path):
        """The program started anew with --picture: its window."""
        s.proc.kill()
        s.proc.wait()
        s.proc = subprocess.Popen([s.program, "--picture", path], cwd=s.app, env=s.env)
        again = smoke.find_window(s.d, s.proc.pid, time.time() + 30)
        if again is None:
            raise Fail("no window appeared for tesselar --picture")
        return again

    game = PictureGame(s.args, s.items, promises.Player(s.d, s.window, s.args.work), s.env, s.d)
    game.run(restart)
    failure = smoke.close_cleanly(s.d, game.p.window, s.proc, 10, s.args.probe, s.env)
    s.proc = None
    if failure:
        raise Fail(failure)


if __name__ == "__main__":
    sys.exit(main())
