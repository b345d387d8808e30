#!/usr/bin/env python3
"""The real program played end to end under a virtual X server with synthetic X input.

Main menu -> "StartTraditional" -> (the map's "Start" when the game shows a map) -> level 1:
the first stone that rests on the bar is recognised on screen by its picture, picked up, turned
with the right button when it must be, and laid where the level's board takes it; the score on
screen changes.  Then Escape pauses, "bQuit" opens the exit dialog and its "byes" quits: exit
status 0, and the settings store records the normal exit and the game's progress (the mode's
play time and the score reached).

What must be on screen is read from the archive itself: the section text, the land tables, the
level's formation and the pictures.  Screenshots of each step are written to the work folder.
Exit status 77 means the test cannot run here (no Xvfb or no python3-xlib).
"""
import os
import shutil
import struct
import subprocess
import sys
import time

import menu_smoke as menu
import smoke

SKIP = 77
LAND = {1: "DragonLand", 2: "FairyIsles", 3: "FantasyValley"}
TRADITIONAL_LAND_OF_LEVEL_1 = 3


def land_tables(items, land):
    name = LAND[land]
    pts = items[name + "Points"]
    points = [struct.unpack_from("<HH", pts, i) for i in range(0, len(pts) - 3, 4)]
    fs = items[name + "Fishes"]
    fishes = [(fs[i], struct.unpack_from("<4H", fs, i + 2)) for i in range(0, len(fs) - 9, 10)]
    ft = items[name + "FishType"]
    kinds = []
    for i in range(0, len(ft) - 403, 404):
        top, left = struct.unpack_from("<ii", ft, i)
        n = ft[i + 8]
        kinds.append((top, left, ft[i + 9:i + 9 + n].decode("latin1").split(".")[0]))
    st = items[name + "FishkaTypes"]
    stones = []
    for i in range(0, len(st) - 899, 900):
        r = st[i:i + 900]
        length = r[0]
        rot = r[34:34 + r[33]].decode("latin1")
        n, = struct.unpack_from("<i", r, 68)
        text = r[72:468].split(b"\0")[0][1:][:length].decode("latin1")
        cells = [struct.unpack_from("<iii", r, 468 + 36 * k) for k in range(n)] if 1 <= n <= 12 else []
        stones.append({"name": text + str(land), "rotation": rot + str(land), "cells": cells})
    return points, fishes, kinds, stones


def formation_slots(text):
    """Fish numbers of a formation before its second "/name"."""
    fish, groups, listing = [], 0, False
    for tok in text.decode("latin1").replace(";", " ; ").split():
        low = tok.lower()
        if low == "/name":
            groups += 1
            listing = False
            if groups >= 2:
                break
        elif low == "/f":
            listing = True
        elif listing:
            try:
                fish.append(int(float(tok)))
            except ValueError:
                listing = False
    return fish


def data_params(datfile):
    text = datfile.decode("latin1")
    nums = text[text.find("<data>") + 6:].split("<")[0].split()
    return [int(float(v)) for v in nums]


def sample(picture, count=48):
    """`count` opaque points spread over the whole picture (every part of a stone, so that a
    stone is not taken for a bigger one that only adds a cell)."""
    w, h, rows = picture
    opaque = [(x, y, tuple(rows[y][x][:3])) for y in range(h) for x in range(w) if rows[y][x][3] == 255]
    step = max(1, len(opaque) // count)
    return opaque[::step][:count]


def shows(shot, ox, oy, x, y, points, tolerance=10):
    hits = 0
    for (px, py, want) in points:
        if not (0 <= x + px < 800 and 0 <= y + py < 600):
            return False
        got = smoke.pixel(shot, ox + x + px, oy + y + py)
        if max(abs(a - b) for a, b in zip(got, want)) <= tolerance:
            hits += 1
    return hits == len(points)


def save_png(shot, path):
    width, height, data = shot

    def px(x, y):
        i = (y * width + x) * 4
        return (data[i + 2], data[i + 1], data[i], 255)

    smoke.write_png(path, width, height, px)


def main():
    args = smoke.game_parser(probe=True).parse_args()
    if smoke.cannot_run():
        return SKIP
    from Xlib import X, XK  # noqa: F401
    from Xlib.ext import xtest

    items = menu.read_archive(args.archive)
    sprites = menu.sprites_of(items["datfile"])
    params = data_params(items["datfile"])
    baseline, origin_x, origin_y, snap, gap = params[0], params[1], params[2], params[8], params[12]
    offsets = [int(v) for v in items["LevelOffsets"].decode("latin1").split()[:2]]
    points, fishes, kinds, stones = land_tables(items, TRADITIONAL_LAND_OF_LEVEL_1)

    # The board of Traditional level 1 as the game lays it out.
    slots = []
    for f in formation_slots(items["traditionalLevel1"]):
        kind, corners = fishes[f]
        top, left, _ = kinds[kind - 1]
        x = offsets[0] + origin_x + points[corners[left - 1]][0]
        y = offsets[1] + origin_y + points[corners[top - 1]][1]
        slots.append((x, y, kind))

    def place_of(stone):
        cells = stone["cells"]
        if not cells:
            return None
        k0, dx0, dy0 = cells[0]
        for (x, y, kind) in slots:
            if kind != k0:
                continue
            sx, sy = x - dx0, y - dy0
            if all(any(k == kk and abs(xx - (sx + dx)) < 2 and abs(yy - (sy + dy)) < 2 for (xx, yy, kk) in slots)
                   for (k, dx, dy) in cells[1:]):
                return sx, sy
        return None

    by_name = {s["name"]: i for i, s in enumerate(stones)}
    pictures = {}
    for i, s in enumerate(stones):
        if s["name"] in items:
            pic = menu.decode_png(items[s["name"]])
            pictures[i] = (pic[0], pic[1], sample(pic))
    tools = []
    for name in ("Wand", "Hammer"):
        _, images, _ = sprites[name]
        pic = menu.decode_png(items[images[0]])
        tools.append((pic[0], pic[1], sample(pic)))
    discard = menu.decode_png(items[sprites["Discard"][1][0]])
    first_x = sprites["Discard"][2][0] + discard[0] + gap

    def centre(name):
        _, images, nums = sprites[name]
        pic = menu.decode_png(items[images[0]])
        cols = nums[2] if len(nums) > 2 and nums[2] > 0 else 1
        rows = nums[3] if len(nums) > 3 and nums[3] > 0 else 1
        return nums[0] + pic[0] // cols // 2, nums[1] + pic[1] // rows // 2

    # Pictures that tell the screens apart.
    _, intro_images, intro_nums = sprites["Intro"]
    intro = menu.decode_png(items[intro_images[0]])
    intro_rows = intro_nums[3] if len(intro_nums) > 3 and intro_nums[3] > 0 else 1
    menu_points = menu.opaque_points(intro, intro_nums[0], intro_nums[1], intro[1] // intro_rows)
    _, top_images, top_nums = sprites["InterfaceTop"]
    game_points = menu.opaque_points(menu.decode_png(items[top_images[0]]), top_nums[0], top_nums[1], 30)

    program, app, env = smoke.prepare_app(args.program, args.archive, args.work)

    xvfb, name = smoke.start_xvfb()
    proc = None
    try:
        d, proc, window = smoke.start_game(program, app, env, name)
        if window is None:
            print("FAIL: no window of the program appeared", file=sys.stderr)
            return 1
        step = [0]

        def shot_of(label):
            s = smoke.screenshot(window)
            step[0] += 1
            save_png(s, os.path.join(args.work, "%02d-%s.png" % (step[0], label)))
            return s

        def wait_for(what, test, seconds):
            deadline = time.time() + seconds
            while time.time() < deadline:
                s = smoke.screenshot(window)
                if test(s):
                    return s
                time.sleep(0.2)
            shot_of("failed-" + what)
            print("FAIL: %s" % what, file=sys.stderr)
            return None

        def at(s):
            return (s[0] - 800) // 2, (s[1] - 600) // 2

        def all_points(points):
            return lambda s: menu.matches(s, *at(s), points) == len(points)

        def pointer(x, y, s):
            ox, oy = at(s)
            pos = window.translate_coords(d.screen().root, 0, 0)
            xtest.fake_input(d, X.MotionNotify, x=-pos.x + ox + x, y=-pos.y + oy + y)
            d.sync()
            time.sleep(0.15)

        def click(x, y, s, button=1):
            pointer(x, y, s)
            xtest.fake_input(d, X.ButtonPress, button)
            xtest.fake_input(d, X.ButtonRelease, button)
            d.sync()
            time.sleep(0.25)

        def key(keysym):
            code = d.keysym_to_keycode(keysym)
            xtest.fake_input(d, X.KeyPress, code)
            xtest.fake_input(d, X.KeyRelease, code)
            d.sync()
            time.sleep(0.3)

        s = wait_for("the main menu never showed", all_points(menu_points), 60)
        if s is None:
            return 1
        shot_of("menu")
        # The mode button opens the map, whose "Start" starts level 1: the one or the other
        # again until the playing screen shows (a click may come before the screen took it).
        start_x, start_y, map_x, map_y = menu.start_buttons(items, sprites)
        click(start_x, start_y, s)
        mapped = False
        deadline = time.time() + 20
        while time.time() < deadline and not all_points(game_points)(s):
            time.sleep(0.5)
            s = smoke.screenshot(window)
            if all_points(menu_points)(s):
                click(start_x, start_y, s)
            elif not all_points(game_points)(s):
                if not mapped:
                    shot_of("map")
                    mapped = True
                click(map_x, map_y, s)
                s = smoke.screenshot(window)
        s = wait_for("the playing screen never showed", all_points(game_points), 20)
        if s is None:
            return 1

        # The first stones come to rest against the discard; find them by their pictures.
        found = None
        deadline = time.time() + 40
        while found is None and time.time() < deadline:
            time.sleep(0.5)
            s = smoke.screenshot(window)
            ox, oy = at(s)
            x = first_x
            for _ in range(6):
                # A stone's picture may lie inside a bigger one of the same colour (two octagons
                # of a row of three): the biggest picture that matches is the stone.
                hit = None
                for i, (w, h, pts) in pictures.items():
                    if shows(s, ox, oy, x, baseline - h, pts) and (hit is None or w * h > hit[2] * hit[3]):
                        hit = ("stone", i, w, h)
                if hit is None:
                    for (w, h, pts) in tools:
                        if shows(s, ox, oy, x, baseline - h, pts):
                            hit = ("tool", -1, w, h)
                            break
                if hit is None:
                    break
                if hit[0] == "stone":
                    found = (x, hit[1], hit[2], hit[3])
                    break
                x += hit[2] + 2
        if found is None:
            shot_of("failed-no-stone")
            print("FAIL: no stone at rest on the bar was recognised", file=sys.stderr)
            return 1
        x, kind, w, h = found
        shot_of("stone-at-rest")
        print("stone %s at rest at x %d" % (stones[kind]["name"], x))

        # Pick it up; turn it (right button) until it has a place on the board.
        score_box = (600, 0, 800, 45)

        def crop(s, box):
            ox, oy = at(s)
            return [smoke.pixel(s, ox + xx, oy + yy) for yy in range(box[1], box[3], 3) for xx in range(box[0], box[2], 3)]

        before = crop(s, score_box)
        cx, cy = x + w // 2, baseline - h // 2
        click(cx, cy, s)
        turns = 0
        place = place_of(stones[kind])
        while place is None and turns < 4:
            click(cx, cy, s, button=3)
            kind = by_name.get(stones[kind]["rotation"], kind)
            place = place_of(stones[kind])
            turns += 1
            # The turned stone is centred on the pointer; on a busy machine the game may show
            # it a moment later, and the next turn must not come before.
            tw, th = pictures[kind][0], pictures[kind][1]
            s = wait_for("the stone in hand did not turn",
                         lambda s: shows(s, *at(s), cx - tw // 2, cy - th // 2, pictures[kind][2], 40), 10)
            if s is None:
                return 1
        if place is None:
            print("FAIL: the stone has no place on the board in any turn", file=sys.stderr)
            return 1
        pw, ph = pictures[kind][0], pictures[kind][1]
        sx, sy = place
        # The stone in hand follows the pointer; on a busy machine the game may show it there a
        # moment later, so the drop waits until it is seen in place (and is tried again when the
        # game took the click before the stone got there).
        laid = False
        for attempt in range(3):
            pointer(sx + pw // 2, sy + ph // 2, s)
            s = wait_for("the stone in hand did not follow the pointer",
                         lambda s: shows(s, *at(s), sx, sy, pictures[kind][2], 40), 10)
            if s is None:
                return 1
            if attempt == 0:
                shot_of("stone-in-hand")
            click(sx + pw // 2, sy + ph // 2, s)
            deadline = time.time() + 5
            while time.time() < deadline and not laid:
                s = smoke.screenshot(window)
                laid = crop(s, score_box) != before
                time.sleep(0.2)
            if laid:
                break
        if not laid:
            shot_of("failed-score-unchanged")
            print("FAIL: the score on screen did not change after the stone was laid", file=sys.stderr)
            return 1
        # A bonus collected by the stone floats its "+250" over it for a moment: the stone is
        # looked for until the message has gone.
        time.sleep(1.0)
        s = wait_for("the laid stone is not where it was laid",
                     lambda s: shows(s, *at(s), sx, sy, pictures[kind][2], 40), 10)
        if s is None:
            return 1
        s = shot_of("stone-laid")
        print("laid %s at %d,%d (%d turns); the score changed" % (stones[kind]["name"], sx, sy, turns))

        # Escape pauses; the exit dialog quits.
        key(XK.XK_Escape)
        shot_of("paused")
        click(*centre("bQuit"), s)
        s = shot_of("exit-dialog")
        sub = sprites["ExitDialog"][0].split("+")[-1]
        dialog = sprites["ExitDialog"][2]
        yes = None
        for line in items[sub].decode("latin1").splitlines():
            w = line.split()
            if len(w) >= 6 and w[0] == "byes":
                pic = menu.decode_png(items[w[2]])
                yes = (dialog[0] + int(w[3]) + pic[0] // max(1, int(w[5])) // 2,
                       dialog[1] + int(w[4]) + pic[1] // 2)
        if yes is None:
            print("FAIL: the exit dialog has no \"byes\" button", file=sys.stderr)
            return 1
        click(*yes, s)
        try:
            status = proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            shot_of("failed-still-running")
            print("FAIL: the program did not quit from the exit dialog", file=sys.stderr)
            return 1
        proc = None
        if status != 0:
            print("FAIL: exit status %d" % status, file=sys.stderr)
            return 1
        probe_env = dict(os.environ, XDG_CONFIG_HOME=env["XDG_CONFIG_HOME"])

        def stored(path):
            return subprocess.run([args.probe, path], env=probe_env, capture_output=True, text=True).stdout.strip()

        if stored("NORMALEXIT") != "1":
            print("FAIL: the settings store does not record the normal exit", file=sys.stderr)
            return 1
        # The level was left unfinished: its progress is the mode's statistics, which the game
        # saves on the way out (the play time and the score reached).
        played, best = stored("SOMEBODY\\MODE0\\TIMEPLAYED"), stored("SOMEBODY\\MODE0\\HIGHESTSCORE")
        if not (played.isdigit() and int(played) > 0 and best.isdigit() and int(best) > 0):
            print("FAIL: the settings store does not hold the game's progress (play time %r, best score %r)"
                  % (played, best), file=sys.stderr)
            return 1
        print("quit with status 0; the store records the normal exit, the play time (%s ticks) and the score (%s)"
              % (played, best))
        return 0
    finally:
        smoke.stop(proc, xvfb)


if __name__ == "__main__":
    sys.exit(main())
