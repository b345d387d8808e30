#!/usr/bin/env python3
"""The real program on the generated archive under a virtual X server: once loading ends the
main menu stands alone, and a click on a mode button opens the map, whose "Start" starts a game.

Reads the archive itself (section text and two PNG pictures) to know what must be on screen:
the menu's description panel ("Intro", first frame) must show at its place, and the playing
screen's top frame ("InterfaceTop") must not; after a click on "StartTraditional" it is the
other way round (the map's "Start", found in the map's own sprite list, is clicked in between).  Exit status 77 means the test cannot run here (no Xvfb or no python3-xlib).
"""
import os
import shutil
import struct
import sys
import time
import zlib

import smoke

SKIP = 77


def read_archive(path):
    data = open(path, "rb").read()
    _, blob = struct.unpack_from("<II", data, 0)
    off = 8 + blob
    count, = struct.unpack_from("<I", data, off)
    off += 4
    items = {}
    for _ in range(count):
        n = data[off]
        name = data[off + 1:off + 1 + n].decode("latin1")
        off += 1 + n
        o, s = struct.unpack_from("<II", data, off)
        off += 8
        items[name] = data[o:o + s]
    return items


def sprites_of(datfile):
    """name -> (type, images, numbers) of the "<sprites>" section."""
    out = {}
    section = None
    for line in datfile.decode("latin1").replace("\r", "\n").split("\n"):
        line = line.split(";")[0].strip()
        if not line:
            continue
        if line.startswith("<"):
            section = line
            continue
        if section != "<sprites>":
            continue
        words = line.split()
        nums = []
        words_rest = []
        for w in words[2:]:
            try:
                nums.append(int(float(w)))
            except ValueError:
                if nums:
                    break
                words_rest.append(w)
        out[words[0]] = (words[1], words_rest, nums)
    return out


def decode_png(data):
    """(width, height, rows of (r, g, b, a)) for 8-bit grey, RGB, RGBA or palette PNGs."""
    pos = 8
    idat = b""
    palette, trns = None, None
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
    if depth != 8 or interlace != 0:
        raise ValueError("unsupported PNG")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    raw = zlib.decompress(idat)
    stride = w * channels
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        px = []
        for x in range(w):
            v = line[x * channels:(x + 1) * channels]
            if ctype == 6:
                px.append(tuple(v))
            elif ctype == 2:
                px.append((v[0], v[1], v[2], 255))
            elif ctype == 0:
                px.append((v[0], v[0], v[0], 255))
            elif ctype == 4:
                px.append((v[0], v[0], v[0], v[1]))
            else:
                i = v[0]
                alpha = trns[i] if trns and i < len(trns) else 255
                px.append((palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], alpha))
        rows.append(px)
    return w, h, rows


def opaque_points(picture, x0, y0, frame_h, count=12):
    """Up to `count` spread points of the picture's top `frame_h` rows that are fully opaque,
    as (screen x, screen y, (r, g, b))."""
    w, _, rows = picture
    points = []
    step = max(1, (w * frame_h) // (count * 7))
    for k in range(0, w * frame_h, step):
        x, y = k % w, k // w
        r, g, b, a = rows[y][x]
        if a == 255:
            points.append((x0 + x, y0 + y, (r, g, b)))
        if len(points) >= count:
            break
    return points


def panel_points(items, sprites):
    """Points of the menu's description panel ("Intro", first frame), shown while the main menu
    is."""
    _, images, nums = sprites["Intro"]
    picture = decode_png(items[images[0]])
    rows = nums[3] if len(nums) > 3 and nums[3] > 0 else 1
    return opaque_points(picture, nums[0], nums[1], picture[1] // rows)


def centre_of(items, sprites, name, dialog=None):
    """The picture position of the centre of a button's first frame (of a dialog's own list
    when dialog is given)."""
    ox = oy = 0
    table = sprites
    if dialog:
        kind, _, nums = sprites[dialog]
        ox, oy = nums[0], nums[1]
        table = sprites_of(items[kind.split(":", 1)[1].lstrip("+")])
    _, images, nums = table[name]
    w, h = decode_png(items[images[0]])[:2]
    return ox + nums[0] + w // max(1, nums[2]) // 2, oy + nums[1] + h // max(1, nums[3]) // 2


def matches(shot, ox, oy, points):
    hits = 0
    for (x, y, want) in points:
        got = smoke.pixel(shot, ox + x, oy + y)
        if max(abs(a - b) for a, b in zip(got, want)) <= 8:
            hits += 1
    return hits


def start_buttons(items, sprites, mode_button="StartTraditional"):
    """The centres of a mode button of the menu and of the map's "Start" button, in canvas
    coordinates, from the archive's section texts: (mode x, mode y, start x, start y)."""
    _, start_images, start_nums = sprites[mode_button]
    start = decode_png(items[start_images[0]])
    start_x = start_nums[0] + start[0] // max(1, start_nums[2]) // 2
    start_y = start_nums[1] + start[1] // max(1, start_nums[3]) // 2
    map_type = sprites["MapScreen"][0]
    map_sprites = sprites_of(items[map_type.split(":", 1)[1].lstrip("+")]) if ":" in map_type else {}
    _, map_images, map_nums = map_sprites["Start"]
    map_start = decode_png(items[map_images[0]])
    map_x = sprites["MapScreen"][2][0] + map_nums[0] + map_start[0] // max(1, map_nums[2]) // 2
    map_y = sprites["MapScreen"][2][1] + map_nums[1] + map_start[1] // max(1, map_nums[3]) // 2
    return start_x, start_y, map_x, map_y


def main():
    args = smoke.game_parser().parse_args()
    if smoke.cannot_run():
        return SKIP
    from Xlib import X  # noqa: F401
    from Xlib.ext import xtest

    items = read_archive(args.archive)
    sprites = sprites_of(items["datfile"])
    _, intro_images, intro_nums = sprites["Intro"]
    intro = decode_png(items[intro_images[0]])
    intro_rows = intro_nums[3] if len(intro_nums) > 3 and intro_nums[3] > 0 else 1
    menu_points = opaque_points(intro, intro_nums[0], intro_nums[1], intro[1] // intro_rows)
    _, top_images, top_nums = sprites["InterfaceTop"]
    game_points = opaque_points(decode_png(items[top_images[0]]), top_nums[0], top_nums[1], 30)
    start_x, start_y, map_x, map_y = start_buttons(items, sprites)
    if len(menu_points) < 6 or len(game_points) < 6:
        print("FAIL: too few opaque sample points in the pictures", file=sys.stderr)
        return 1

    program, app, env = smoke.prepare_app(args.program, args.archive, args.work)

    xvfb, name = smoke.start_xvfb()
    proc = None
    try:
        d, proc, window = smoke.start_game(program, app, env, name)
        if window is None:
            print("FAIL: no window of the program appeared", file=sys.stderr)
            return 1
        shot = None
        deadline = time.time() + 60
        while time.time() < deadline:
            shot = smoke.screenshot(window)
            ox, oy = (shot[0] - 800) // 2, (shot[1] - 600) // 2
            if matches(shot, ox, oy, menu_points) == len(menu_points):
                break
            time.sleep(0.2)
        else:
            print("FAIL: the menu's panel never showed (%d of %d points)"
                  % (matches(shot, ox, oy, menu_points), len(menu_points)), file=sys.stderr)
            return 1
        if matches(shot, ox, oy, game_points) > len(game_points) // 2:
            print("FAIL: the playing screen's frame shows over the menu", file=sys.stderr)
            return 1
        print("main menu alone: %d panel points shown, the game's frame hidden" % len(menu_points))

        # A click on the Traditional button opens the map; its "Start" starts a game.
        pos = window.translate_coords(d.screen().root, 0, 0)

        def click(x, y):
            xtest.fake_input(d, X.MotionNotify, x=-pos.x + ox + x, y=-pos.y + oy + y)
            d.sync()
            time.sleep(0.2)
            xtest.fake_input(d, X.ButtonPress, 1)
            xtest.fake_input(d, X.ButtonRelease, 1)
            d.sync()

        click(start_x, start_y)
        deadline = time.time() + 20
        while time.time() < deadline:
            time.sleep(0.5)
            # Still the menu (the first click came too early): the mode button again; else the
            # map's Start, again until the map has opened and taken it.
            if matches(smoke.screenshot(window), ox, oy, menu_points) == len(menu_points):
                click(start_x, start_y)
            else:
                click(map_x, map_y)
            shot = smoke.screenshot(window)
            if matches(shot, ox, oy, game_points) == len(game_points):
                break
        else:
            print("FAIL: StartTraditional and the map's Start did not start a game", file=sys.stderr)
            return 1
        if matches(shot, ox, oy, menu_points) > len(menu_points) // 2:
            print("FAIL: the menu's panel still shows in the game", file=sys.stderr)
            return 1
        print("StartTraditional, then the map's Start, shows the playing screen")
        proc.terminate()
        proc.wait(timeout=10)
        proc = None
        return 0
    finally:
        smoke.stop(proc, xvfb)


if __name__ == "__main__":
    sys.exit(main())
