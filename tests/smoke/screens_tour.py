#!/usr/bin/env python3
"""A tour of the game's screens in the real program under a virtual X server, each reached by
clicks and typed keys as a player would: the options (left with Escape after a knob was moved:
opened again, they show the knob where it was), every page of the instructions and of the
statistics, the notice of "More Games" when no browser can be started (a stand-in xdg-open that
finds none), the map, the playing screen, the exit dialog, the trophy room (the last level
reached with the level code, then the completion code) and the game-over dialog (a queue left
to fill up).  A screenshot of each is written to the work directory; the tour fails when a
screen does not change the picture.  The game-over dialog, which takes a long wait for the queue
to fill, is a part of its own (--part game-over) so that the two parts can run side by side.
Exit status 77 means the test cannot run here (no Xvfb or no python3-xlib).
"""
import os
import shutil
import sys
import time

import menu_smoke
import smoke

SKIP = 77


def centre(sprites, name, dialog=None, items=None):
    """The screen centre of a button (of a dialog's own list when dialog is given)."""
    ox = oy = 0
    table = sprites
    if dialog:
        kind, _, nums = sprites[dialog]
        ox, oy = nums[0], nums[1]
        table = menu_smoke.sprites_of(items[kind.split(":", 1)[1].lstrip("+")])
    _, images, nums = table[name]
    w, h = menu_smoke.decode_png(items[images[0]])[:2]
    cols, rows = (nums[2], nums[3]) if len(nums) > 3 else (1, 1)  # a plain sprite has one frame
    return ox + nums[0] + w // max(1, cols) // 2, oy + nums[1] + h // max(1, rows) // 2


def main():
    ap = smoke.game_parser()
    ap.add_argument("--part", choices=("screens", "game-over", "all"), default="all")
    args = ap.parse_args()
    if smoke.cannot_run():
        return SKIP
    from Xlib import X, XK
    from Xlib.ext import xtest

    items = menu_smoke.read_archive(args.archive)
    sprites = menu_smoke.sprites_of(items["datfile"])

    def at(name, dialog=None):
        return centre(sprites, name, dialog, items)

    # The menu's description panel: shown exactly while the main menu is.
    _, intro_images, intro_nums = sprites["Intro"]
    intro = menu_smoke.decode_png(items[intro_images[0]])
    intro_rows = intro_nums[3] if len(intro_nums) > 3 and intro_nums[3] > 0 else 1
    menu_points = menu_smoke.opaque_points(intro, intro_nums[0], intro_nums[1], intro[1] // intro_rows)

    shutil.rmtree(args.work, ignore_errors=True)
    app = os.path.join(args.work, "app")
    os.makedirs(app)
    program = os.path.join(app, "tesselar")
    shutil.copy2(args.program, program)
    shutil.copy2(args.archive, os.path.join(app, "tesselarui.bin"))
    # An xdg-open that finds no browser, as on a desktop without one.
    opener_dir = os.path.join(args.work, "bin")
    os.makedirs(opener_dir)
    with open(os.path.join(opener_dir, "xdg-open"), "w") as f:
        f.write("#!/bin/sh\necho 'xdg-open: no method available for opening '\"$1\"'' >&2\nexit 3\n")
    os.chmod(os.path.join(opener_dir, "xdg-open"), 0o755)
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(args.work, "config"),
               XDG_DATA_HOME=os.path.join(args.work, "data"), SDL_VIDEODRIVER="x11",
               SDL_AUDIODRIVER="dummy", PATH=opener_dir + os.pathsep + os.environ.get("PATH", ""))

    xvfb, name = smoke.start_xvfb()
    proc = None
    failures = []
    try:
        d, proc, window = smoke.start_game(program, app, env, name)
        if window is None:
            print("FAIL: no window of the program appeared", file=sys.stderr)
            return 1
        shot = smoke.screenshot(window)
        ox, oy = (shot[0] - 800) // 2, (shot[1] - 600) // 2
        pos = window.translate_coords(d.screen().root, 0, 0)

        def click(point, wait=1.0):
            xtest.fake_input(d, X.MotionNotify, x=-pos.x + ox + point[0], y=-pos.y + oy + point[1])
            d.sync()
            time.sleep(0.2)
            xtest.fake_input(d, X.ButtonPress, 1)
            xtest.fake_input(d, X.ButtonRelease, 1)
            d.sync()
            time.sleep(wait)

        def drag(start, end, wait=0.5):
            xtest.fake_input(d, X.MotionNotify, x=-pos.x + ox + start[0], y=-pos.y + oy + start[1])
            d.sync()
            time.sleep(0.2)
            xtest.fake_input(d, X.ButtonPress, 1)
            d.sync()
            time.sleep(0.2)
            for k in range(1, 6):
                x = start[0] + (end[0] - start[0]) * k // 5
                y = start[1] + (end[1] - start[1]) * k // 5
                xtest.fake_input(d, X.MotionNotify, x=-pos.x + ox + x, y=-pos.y + oy + y)
                d.sync()
                time.sleep(0.05)
            xtest.fake_input(d, X.ButtonRelease, 1)
            d.sync()
            time.sleep(wait)

        def press(keysym_name, wait=1.0):
            code = d.keysym_to_keycode(XK.string_to_keysym(keysym_name))
            xtest.fake_input(d, X.KeyPress, code)
            xtest.fake_input(d, X.KeyRelease, code)
            d.sync()
            time.sleep(wait)

        def same_area(a, b, x0, y0, x1, y1):
            return all(smoke.pixel(a, ox + x, oy + y) == smoke.pixel(b, ox + x, oy + y)
                       for y in range(y0, y1, 7) for x in range(x0, x1, 7))

        def type_text(text, wait=0.3):
            for ch in text:
                code = d.keysym_to_keycode(XK.string_to_keysym(ch))
                xtest.fake_input(d, X.KeyPress, code)
                xtest.fake_input(d, X.KeyRelease, code)
                d.sync()
                time.sleep(0.05)
            time.sleep(wait)

        last = [None]

        def in_menu():
            return menu_smoke.matches(smoke.screenshot(window), ox, oy, menu_points) == len(menu_points)

        def keep(title):
            shot = smoke.screenshot(window)
            path = os.path.join(args.work, title + ".png")
            smoke.write_png(path, 800, 600, lambda x, y: smoke.pixel(shot, ox + x, oy + y) + (255,))
            if last[0] is not None and shot[2] == last[0][2]:
                failures.append(title)
            last[0] = shot
            print("%s: %s" % (title, path))

        for _ in range(60):
            if in_menu():
                break
            time.sleep(0.5)
        keep("menu")
        if args.part in ("screens", "all"):
            # The options, the instructions, the statistics, "More Games", the map, the playing
            # screen, the exit dialog and the trophy room, back at the menu at the end.
            click(at("bOptions"))
            keep("options")
            opened = last[0]
            # Escape leaves the options without keeping the knob that was moved.
            knob = at("butfxknob", "Options")
            drag(knob, (knob[0] - 120, knob[1]))
            keep("options-dragged")
            press("Escape")
            click(at("bOptions"))
            _, panel_images, panel_nums = menu_smoke.sprites_of(items["OptionsList"])["panel"]
            pw, ph = menu_smoke.decode_png(items[panel_images[0]])[:2]
            for _ in range(10):  # (a loaded machine may still be fading the dialog in)
                if same_area(opened, smoke.screenshot(window), panel_nums[0], panel_nums[1], panel_nums[0] + pw,
                             panel_nums[1] + ph):
                    break
                time.sleep(0.5)
            else:
                failures.append("options-escape (the options opened again differ from before the change)")
            keep("options-escape")
            click(at("bclose", "Options"))
            click(at("bInstructions"))
            keep("instructions")
            for page in ("traditional", "strategery", "revealer", "enigma"):
                click(at("bnext", "Instructions"))
                keep("instructions-" + page)
            click(at("bclose", "Instructions"))
            click(at("Scores"))
            keep("statistics")
            for page in ("strategery", "revealer", "enigma"):
                click(at("bnext", "hsdlg"))
                keep("statistics-" + page)
            click(at("close", "hsdlg"))
            click(at("MoreGames"), wait=2.0)
            keep("more-games")
            if "WebNotice" in sprites:
                click(at("bok", "WebNotice"))
            for _ in range(20):
                if in_menu():
                    break
                time.sleep(0.5)
            else:
                failures.append("more-games (the menu did not come back)")
            click(at("StartTraditional"), wait=2.0)
            keep("map")
            click(at("Start", "MapScreen"), wait=3.0)
            keep("play-traditional")
            click(at("bQuit"))
            keep("exit-dialog")
            click(at("bno", "ExitDialog"))
            # The level code up to the last level, then the completion code: the trophy room.
            type_text("vr2j" * 29)
            type_text("zb4m", wait=12.0)
            keep("trophy-room")
            # Its close button comes with the finale.
            for _ in range(30):
                click(at("bclosetrophy", "trophy"))
                if in_menu():
                    break
            else:
                failures.append("trophy-room (never closed)")
        if args.part in ("game-over", "all"):
            # A game whose queue is left to fill up ends in the game-over dialog.
            click(at("StartTraditional"), wait=2.0)
            click(at("Start", "MapScreen"), wait=1.0)
            keep("game-start")
            for _ in range(12):
                click(at("bFeed"), wait=0.3)
            time.sleep(40)
            keep("game-over")
        proc.terminate()
        proc.wait(timeout=10)
        proc = None
    finally:
        if proc:
            proc.kill()
            proc.wait()
        xvfb.terminate()
        xvfb.wait()
    if failures:
        print("FAIL: the picture did not change for: " + ", ".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
