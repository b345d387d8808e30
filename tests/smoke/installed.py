#!/usr/bin/env python3
"""Starts an installed `tesselar` the way a player would and checks that it reaches the game.

The program runs as it is installed (no archive is put beside it), from a fresh home folder that
is also the current folder, with a fresh XDG_CONFIG_HOME, as an ordinary user (when this runs as
root it drops to "nobody"), on an Xvfb display.  It passes when

  - a window of the program appears, titled with the archive's game title;
  - the window comes to show the game's canvas: a picture of many colours that is no longer the
    loading screen (the archive's "logo" picture), and stays so for half a second;
  - after WM_DELETE_WINDOW, as a window manager sends it, the program ends with status 0 and
    has kept its settings in $XDG_CONFIG_HOME/Velmora/Tesselar.db ("NORMALEXIT" = 1 when a
    settings probe is given).

Exit status 77: Xvfb, python3-xlib or ImageMagick is missing, so the check cannot run here.
"""
import argparse
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import smoke  # noqa: E402  (the Xvfb, window and screenshot helpers)


def extract(packer, archive, item):
    return subprocess.run([packer, "extract", archive, item, "-"], check=True, capture_output=True).stdout


def decode_ppm(data):
    """(width, height, rgb bytes) of a binary PPM with maxval 255."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit binary PPM")
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + w * h * 3]


def loading_picture(packer, archive):
    jpeg = extract(packer, archive, "logo")
    ppm = subprocess.run(["convert", "jpeg:-", "ppm:-"], input=jpeg, check=True, capture_output=True).stdout
    return decode_ppm(ppm)


def compare(shot, logo):
    """(distinct sampled colours, mean difference from the loading picture per channel)."""
    width, height, _ = shot
    lw, lh, lrgb = logo
    ox, oy = (width - lw) // 2, (height - lh) // 2
    colours, total, n = set(), 0, 0
    for y in range(4, min(lh, height) - 4, 23):
        for x in range(4, min(lw, width) - 4, 19):
            got = smoke.pixel(shot, ox + x, oy + y)
            i = (y * lw + x) * 3
            colours.add(got)
            total += sum(abs(a - b) for a, b in zip(got, lrgb[i:i + 3]))
            n += 3
    return len(colours), total / max(n, 1)


def window_title(d, window):
    from Xlib import X
    for name in ("_NET_WM_NAME", "WM_NAME"):
        prop = window.get_full_property(d.intern_atom(name), X.AnyPropertyType)
        if prop and prop.value:
            v = prop.value
            return v.decode("utf-8", "replace") if isinstance(v, bytes) else str(v)
    return ""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True, help="the installed tesselar")
    ap.add_argument("--archive", required=True, help="the archive the installation holds")
    ap.add_argument("--packer", required=True, help="tesselar-pack, to read the archive")
    ap.add_argument("--probe", help="tesselar-settings-probe, to read NORMALEXIT afterwards")
    ap.add_argument("--screenshot", help="a PNG to keep the screen the check accepted in")
    args = ap.parse_args()

    for tool in ("Xvfb", "convert"):
        if not shutil.which(tool):
            print("%s is not installed; skipping" % tool)
            return smoke.SKIP
    try:
        from Xlib import display as xdisplay
    except ImportError:
        print("python3-xlib is not installed; skipping")
        return smoke.SKIP

    logo = loading_picture(args.packer, args.archive)
    title = extract(args.packer, args.archive, "IDS_GAMETITLE").split(b"\0")[0].decode("latin-1")

    home = tempfile.mkdtemp(prefix="tesselar-home-")
    os.chmod(home, 0o755)
    config = os.path.join(home, ".config")
    env = {k: v for k, v in os.environ.items() if not k.startswith(("TESSELAR", "XDG_", "SDL_"))}
    env.update(HOME=home, XDG_CONFIG_HOME=config, SDL_AUDIODRIVER="dummy")
    command = [args.program]
    if os.geteuid() == 0:
        nobody = pwd.getpwnam("nobody")
        os.chown(home, nobody.pw_uid, nobody.pw_gid)
        env["USER"] = env["LOGNAME"] = "nobody"
        command = ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid, "--clear-groups",
                   "--"] + command

    xvfb, name = smoke.start_xvfb()
    proc = None
    try:
        env["DISPLAY"] = name
        d = xdisplay.Display(name)
        proc = subprocess.Popen(command, cwd=home, env=env)
        window = smoke.find_window(d, proc.pid, time.time() + 30)
        if window is None:
            print("FAIL: no window of the program appeared (status %s)" % proc.poll(), file=sys.stderr)
            return 1
        got_title = window_title(d, window)
        if got_title != title:
            print("FAIL: the window is titled %r, not %r" % (got_title, title), file=sys.stderr)
            return 1

        since, last, shot = None, None, None
        deadline = time.time() + 60
        while time.time() < deadline:
            shot = smoke.screenshot(window)
            colours, diff = compare(shot, logo)
            last = (colours, diff)
            if colours >= 16 and diff > 24:
                since = since or time.time()
                if time.time() - since >= 0.5:
                    break
            else:
                since = None
            time.sleep(0.1)
        else:
            print("FAIL: the canvas never replaced the loading screen (last: %d colours, difference %.1f)"
                  % last, file=sys.stderr)
            return 1
        print("the game is shown: %d sampled colours, %.1f from the loading screen" % last)
        if args.screenshot:
            smoke.write_png(args.screenshot, shot[0], shot[1], lambda x, y: smoke.pixel(shot, x, y) + (255,))

        failure = smoke.close_cleanly(d, window, proc, 10, args.probe, env)
        proc = None
        if failure:
            print("FAIL: " + failure, file=sys.stderr)
            return 1
        store = os.path.join(config, "Velmora", "Tesselar.db")
        if not os.path.isfile(store):
            print("FAIL: no settings were kept in %s" % store, file=sys.stderr)
            return 1
        print("closed with status 0; settings kept in %s" % store)
        return 0
    finally:
        smoke.stop(proc, xvfb)
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
