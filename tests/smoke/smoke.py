#!/usr/bin/env python3
"""Smoke test of the real program under a virtual X server.

Packs a small resource archive (a section text with one full-window sprite, a logo, a loading
caption and a title), starts `tesselar` beside it on an Xvfb display, waits until the canvas
shows the sprite, checks that a screenshot of the window is not blank, sends WM_DELETE_WINDOW
as a window manager would, and expects exit status 0 within a few seconds and "NORMALEXIT" = 1
in the settings store.  It does so with the dummy sound driver and again with a sound driver
that cannot open: without a sound device the canvas must come as soon, with one line on
standard error saying the sound is off.  In the first run F11 (no window manager runs) must
fill the screen with the whole picture and store "FULLSCREEN" = 1; F11 again goes back.  With
the archive cut in half, the error box must appear, fit 800 pixels, and closing it must end the
program with status 1.  Exit
status 77 means the test cannot run here (no Xvfb or no
python3-xlib).
"""
import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

SKIP = 77

# The full-window picture the canvas shows: quarters of four colours unlike the loading screen.
QUARTERS = [(200, 40, 40), (40, 160, 60), (40, 70, 200), (230, 200, 40)]


def write_png(path, width, height, pixel):
    """A truecolour-with-alpha PNG whose pixel (x, y) is pixel(x, y) -> (r, g, b, a)."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            row.extend(pixel(x, y))
        rows.append(row)
    write_png_rows(path, width, height, rows, alpha=True)


def write_png_rows(path, width, height, rows, alpha=False):
    """A truecolour PNG of `rows`, each the bytes r, g, b (and a when `alpha`) of a row's pixels."""
    data = bytearray()
    for row in rows:
        data.append(0)
        data.extend(row)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(data), 6)))
        f.write(chunk(b"IEND", b""))


def quarter_colour(x, y):
    return QUARTERS[(1 if x >= 400 else 0) + (2 if y >= 300 else 0)]


def make_archive(packer, work):
    src = os.path.join(work, "content")
    os.makedirs(src, exist_ok=True)
    write_png(os.path.join(src, "back.png"), 800, 600, lambda x, y: quarter_colour(x, y) + (255,))
    write_png(os.path.join(src, "logo.png"), 200, 80, lambda x, y: (250, 250, 250, 255))
    write_png(os.path.join(src, "loading.png"), 800, 40,
              lambda x, y: (255, 255, 255, 255 if 300 <= x < 500 else 0))
    with open(os.path.join(src, "datfile.txt"), "wb") as f:
        f.write(b"; the smoke test's section text\r\n"
                b"<sprites>\r\n"
                b"Background Sprite back 0 0\r\n"
                b"<end>\r\n\x00")
    with open(os.path.join(src, "title.txt"), "wb") as f:
        f.write(b"Tesselar\x00")
    app = os.path.join(work, "app")
    os.makedirs(app, exist_ok=True)
    archive = os.path.join(app, "tesselarui.bin")
    subprocess.run([packer, "create", archive,
                    "datfile=" + os.path.join(src, "datfile.txt"),
                    "back=" + os.path.join(src, "back.png"),
                    "logo=" + os.path.join(src, "logo.png"),
                    "loading=" + os.path.join(src, "loading.png"),
                    "IDS_GAMETITLE=" + os.path.join(src, "title.txt")],
                   check=True, stdout=subprocess.DEVNULL)
    return app


def start_xvfb(size="1024x768"):
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", size + "x24",
                             "-nolisten", "tcp", "-noreset"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    deadline = time.time() + 15
    while time.time() < deadline and not number.endswith(b"\n"):
        part = os.read(read_fd, 16)
        if not part:
            break
        number += part
    os.close(read_fd)
    if not number.strip():
        proc.kill()
        raise RuntimeError("Xvfb did not report its display")
    return proc, ":" + number.decode().strip()


def find_window(display, pid, deadline):
    from Xlib import X
    root = display.screen().root
    pid_atom = display.intern_atom("_NET_WM_PID")
    while time.time() < deadline:
        for w in root.query_tree().children:
            try:
                prop = w.get_full_property(pid_atom, X.AnyPropertyType)
                attrs = w.get_attributes()
            except Exception:
                continue
            if prop and prop.value and prop.value[0] == pid and attrs.map_state == X.IsViewable:
                return w
        time.sleep(0.1)
    return None


def screenshot(window):
    from Xlib import X
    geo = window.get_geometry()
    img = window.get_image(0, 0, geo.width, geo.height, X.ZPixmap, 0xFFFFFFFF)
    data = img.data if isinstance(img.data, (bytes, bytearray)) else bytes(img.data)
    return geo.width, geo.height, data


def pixel(shot, x, y):
    width, _, data = shot
    i = (y * width + x) * 4
    b, g, r = data[i], data[i + 1], data[i + 2]
    return r, g, b


def shows_canvas(shot):
    """The four quarters of the background sprite are where they belong."""
    width, height, _ = shot
    if width < 800 or height < 600:
        return False
    ox, oy = (width - 800) // 2, (height - 600) // 2
    for (x, y) in [(100, 100), (700, 100), (100, 500), (700, 500)]:
        got = pixel(shot, ox + x, oy + y)
        want = quarter_colour(x, y)
        if max(abs(a - b) for a, b in zip(got, want)) > 8:
            return False
    return True


def x_tools_missing():
    """What is missing to run the program under X here (Xvfb, python3-xlib with XTEST), or
    None when everything is there."""
    if not shutil.which("Xvfb"):
        return "Xvfb is not installed"
    try:
        from Xlib import display  # noqa: F401
        from Xlib.ext import xtest  # noqa: F401
    except ImportError:
        return "python3-xlib is not installed"
    return None


def game_parser(probe=False):
    """The command line of the scripts that play the real program: --program, --archive and
    --work (and --probe, the settings probe, when asked for); a script adds its own after."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--archive", required=True)
    if probe:
        ap.add_argument("--probe", required=True)
    ap.add_argument("--work", required=True)
    return ap


def cannot_run(also=None):
    """Says what is missing and returns True when the program cannot be run under X here (or
    when `also`, a further need's message, is given: that need is missing)."""
    missing = x_tools_missing() or also
    if missing:
        print(missing + "; skipping")
    return bool(missing)


def start_game(program, app, env, name):
    """Starts the prepared program on X display `name`: (display, process, its window or None
    when none appeared within 30 s)."""
    from Xlib import display as xdisplay
    env["DISPLAY"] = name
    d = xdisplay.Display(name)
    proc = subprocess.Popen([program], cwd=app, env=env)
    return d, proc, find_window(d, proc.pid, time.time() + 30)


def stop(proc, xvfb):
    """Ends the program (when still running) and the X server."""
    if proc is not None:
        proc.kill()
        proc.wait()
    xvfb.terminate()
    try:
        xvfb.wait(timeout=5)
    except subprocess.TimeoutExpired:
        xvfb.kill()


def prepare_app(program, archive, work):
    """A fresh folder `work` with the program and the archive beside it in work/app, and the
    environment to start it under X: its own settings and data folders, SDL on X11 with the
    dummy sound driver, and the system libraries' known leaks suppressed for LeakSanitizer
    builds.
    Returns (program path, app folder, environment)."""
    shutil.rmtree(work, ignore_errors=True)
    app = os.path.join(work, "app")
    os.makedirs(app)
    copy = os.path.join(app, "tesselar")
    shutil.copy2(program, copy)
    shutil.copy2(archive, os.path.join(app, "tesselarui.bin"))
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    env["XDG_DATA_HOME"] = os.path.join(work, "data")
    env["SDL_VIDEODRIVER"] = "x11"
    env["SDL_AUDIODRIVER"] = "dummy"
    supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS", ""), "suppressions=" + supp,
                                                  "print_suppressions=0"]))
    return copy, app, env


def close_cleanly(d, window, proc, timeout, probe, env, errors=None):
    """Closes the window as a window manager does (WM_DELETE_WINDOW) and expects the program to
    end with status 0 within `timeout` seconds and, when `probe` is given, "NORMALEXIT" = 1 in
    the settings store.  None when it did, else what went wrong.  The program has ended (or been
    killed) on return.  When `errors` is a list, what the program wrote to a piped standard
    error is appended to it."""
    from Xlib import X, protocol
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.flush()
    try:
        _, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        return "the program did not end within %d s of the close request" % timeout
    if errors is not None and err:
        errors.append(err if isinstance(err, str) else err.decode("utf-8", "replace"))
    status = proc.returncode
    if status != 0:
        return "exit status %d" % status
    if probe:
        got = subprocess.run([probe, "NORMALEXIT"], env=env, capture_output=True, text=True, check=True)
        if got.stdout.strip() != "1":
            return "NORMALEXIT is %s after the close" % got.stdout.strip()
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--packer", required=True)
    ap.add_argument("--probe", required=True)
    ap.add_argument("--work", required=True)
    args = ap.parse_args()

    missing = x_tools_missing()
    if missing:
        print(missing + "; skipping")
        return SKIP
    from Xlib import X, display as xdisplay, protocol  # noqa: F401

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    app = make_archive(args.packer, args.work)
    program = os.path.join(app, "tesselar")
    shutil.copy2(args.program, program)

    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = os.path.join(args.work, "config")
    env["XDG_DATA_HOME"] = os.path.join(args.work, "data")
    env["SDL_VIDEODRIVER"] = "x11"
    # Under LeakSanitizer, leaks of system libraries are not the program's.
    supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS", ""), "suppressions=" + supp,
                                                  "print_suppressions=0"]))

    xvfb, name = start_xvfb()
    try:
        env["DISPLAY"] = name
        d = xdisplay.Display(name)
        # With the dummy sound driver, then with one that cannot open (no sound device): the
        # canvas must come as soon, with one line on standard error about the sound.
        with_sound = run_session(args, d, program, app, env, "dummy")
        if with_sound is None:
            return 1
        without = run_session(args, d, program, app, env, "tesselar-no-such-driver")
        if without is None:
            return 1
        if not damaged_archive_box(d, program, app, env):
            return 1
        print("canvas after %.1f s with a sound driver, %.1f s without" % (with_sound[0], without[0]))
        if without[0] > with_sound[0] + 1.0:
            print("FAIL: without a sound device the canvas came %.1f s later" % (without[0] - with_sound[0]),
                  file=sys.stderr)
            return 1
        sound_lines = [l for l in without[1].splitlines() if "sound" in l.lower() or "alsa" in l.lower()]
        if len(sound_lines) != 1:
            print("FAIL: expected one line about the sound, got %r" % sound_lines, file=sys.stderr)
            return 1
        return 0
    finally:
        xvfb.send_signal(signal.SIGTERM)
        try:
            xvfb.wait(timeout=5)
        except subprocess.TimeoutExpired:
            xvfb.kill()


def press(d, window, keysym_name):
    from Xlib import X, XK
    from Xlib.ext import xtest
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    d.sync()
    code = d.keysym_to_keycode(XK.string_to_keysym(keysym_name))
    xtest.fake_input(d, X.KeyPress, code)
    xtest.fake_input(d, X.KeyRelease, code)
    d.sync()


def full_screen_round_trip(args, d, window, env):
    """F11 on a server without a window manager: the window must cover the screen and show the
    whole picture scaled into it, and the choice must be stored; F11 again goes back."""
    from Xlib import X
    root = d.screen().root
    rw, rh = d.screen().width_in_pixels, d.screen().height_in_pixels
    press(d, window, "F11")
    # Where the picture's quarter centres land when it is scaled whole into the screen.
    scale = min(rw / 800.0, rh / 600.0)
    ox, oy = (rw - 800 * scale) / 2, (rh - 600 * scale) / 2
    deadline = time.time() + 10
    ok = False
    while time.time() < deadline and not ok:
        time.sleep(0.1)
        img = root.get_image(0, 0, rw, rh, X.ZPixmap, 0xFFFFFFFF)
        data = img.data if isinstance(img.data, (bytes, bytearray)) else bytes(img.data)
        shot = (rw, rh, data)
        ok = all(max(abs(a - b) for a, b in zip(pixel(shot, int(ox + x * scale), int(oy + y * scale)),
                                                  quarter_colour(x, y))) <= 8
                 for (x, y) in [(100, 100), (700, 100), (100, 500), (700, 500), (790, 590)])
    if not ok:
        geo = window.get_geometry()
        print("FAIL: in full screen the screen does not show the whole picture (window %dx%d)"
              % (geo.width, geo.height), file=sys.stderr)
        return False
    probe = subprocess.run([args.probe, "FULLSCREEN"], env=env, capture_output=True, text=True, check=True)
    if probe.stdout.strip() != "1":
        print("FAIL: F11 did not store FULLSCREEN = 1 (%s)" % probe.stdout.strip(), file=sys.stderr)
        return False
    print("full screen: the whole picture fills the %dx%d screen; FULLSCREEN = 1" % (rw, rh))
    press(d, window, "F11")
    deadline = time.time() + 10
    while time.time() < deadline:
        time.sleep(0.1)
        if shows_canvas(screenshot(window)) and window.get_geometry().width == 800:
            break
    else:
        print("FAIL: F11 did not bring the window back", file=sys.stderr)
        return False
    return True


def damaged_archive_box(d, program, app, env):
    """A damaged archive on a real display: the error box appears at once, fits an 800-pixel
    wide box, and closing it ends the program with status 1."""
    from Xlib import X
    archive = os.path.join(app, "tesselarui.bin")
    whole = open(archive, "rb").read()
    try:
        with open(archive, "wb") as f:
            f.write(whole[:len(whole) // 2])
        env = dict(env)
        env["SDL_AUDIODRIVER"] = "dummy"
        proc = subprocess.Popen([program], cwd=app, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True)
        box = None
        deadline = time.time() + 10
        while time.time() < deadline and box is None:
            for w in d.screen().root.query_tree().children:
                try:
                    net = w.get_full_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
                    name = net.value.decode() if net and isinstance(net.value, bytes) else w.get_wm_name()
                    viewable = w.get_attributes().map_state == X.IsViewable
                except Exception:
                    continue
                if name == "Velmora Error" and viewable:
                    box = w
            time.sleep(0.05)
        if box is None:
            proc.kill()
            proc.communicate()
            print("FAIL: no error box for the damaged archive", file=sys.stderr)
            return False
        width = box.get_geometry().width
        press(d, box, "Escape")
        try:
            _, err = proc.communicate(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            print("FAIL: the program did not end after its error box was closed", file=sys.stderr)
            return False
        # The program names the file by its resolved path when the folder is reached by a link.
        named = any("Damaged archive " + a in err for a in (archive, os.path.realpath(archive)))
        if width > 800 or proc.returncode != 1 or not named:
            print("FAIL: error box %d px wide, status %d, said %r" % (width, proc.returncode, err),
                  file=sys.stderr)
            return False
        print("damaged archive: a %d px wide error box, status 1" % width)
        return True
    finally:
        with open(archive, "wb") as f:
            f.write(whole)


def run_session(args, d, program, app, env, audio):
    """One run: start, wait for the canvas, check the screenshot, close like a window manager.
    Returns (seconds until the canvas showed, standard error) or None after a failure."""
    from Xlib import X, protocol
    env = dict(env)
    env["SDL_AUDIODRIVER"] = audio
    started = time.time()
    proc = subprocess.Popen([program], cwd=app, env=env, stderr=subprocess.PIPE, text=True)
    try:
        window = find_window(d, proc.pid, time.time() + 20)
        if window is None:
            print("FAIL: no window of the program appeared", file=sys.stderr)
            return None

        # The canvas replaces the loading screen once the data is loaded.
        shot = None
        deadline = time.time() + 20
        while time.time() < deadline:
            shot = screenshot(window)
            if shows_canvas(shot):
                break
            time.sleep(0.05)
        else:
            print("FAIL: the canvas never showed the background sprite", file=sys.stderr)
            return None
        shown = time.time() - started
        width, height, data = shot
        colours = {data[i:i + 3] for i in range(0, len(data), 4 * 97)}
        if len(colours) < 4:
            print("FAIL: the screenshot is blank (%d colours)" % len(colours), file=sys.stderr)
            return None
        print("[%s] canvas shown: %dx%d window, %d sampled colours" % (audio, width, height, len(colours)))
        if audio == "dummy" and not full_screen_round_trip(args, d, window, env):
            return None

        errors = []
        failure = close_cleanly(d, window, proc, 5, args.probe, env, errors)
        proc = None
        err = "".join(errors)
        sys.stderr.write(err)
        if failure:
            print("FAIL: " + failure, file=sys.stderr)
            return None
        print("[%s] closed with status 0; NORMALEXIT = 1" % audio)
        return shown, err
    finally:
        if proc is not None:
            proc.kill()
            proc.communicate()


if __name__ == "__main__":
    sys.exit(main())
