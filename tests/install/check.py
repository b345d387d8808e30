#!/usr/bin/env python3
"""Checks of the installed tree: what `cmake --install` puts where a desktop expects it.

    check.py install  --cmake CMAKE --build DIR --prefix DIR
    check.py layout   --prefix DIR --app-id ID --build DIR --source DIR
    check.py icons    --prefix DIR --app-id ID --sizes 16,32,...
    check.py desktop  --prefix DIR --app-id ID
    check.py appstream --prefix DIR --app-id ID
    check.py manpage  --prefix DIR
    check.py cli      --prefix DIR --version V

Exit status 77: a validator this check needs is not installed.
"""
import argparse
import glob
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

SKIP = 77


class Fail(Exception):
    pass


def expect(cond, message):
    if not cond:
        raise Fail(message)


def program(prefix):
    return os.path.join(prefix, "bin", "tesselar")


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


# ---- install ---------------------------------------------------------------------------------

def do_install(a):
    shutil.rmtree(a.prefix, ignore_errors=True)
    r = run([a.cmake, "--install", a.build, "--prefix", a.prefix])
    expect(r.returncode == 0, "cmake --install failed:\n" + r.stdout + r.stderr)


# ---- layout ----------------------------------------------------------------------------------

def do_layout(a):
    p = a.prefix
    exe = program(p)
    expect(os.path.isfile(exe) and os.access(exe, os.X_OK), "no executable bin/tesselar")
    wanted = [
        "share/tesselar/tesselarui.bin",
        "share/applications/%s.desktop" % a.app_id,
        "share/metainfo/%s.metainfo.xml" % a.app_id,
        "share/man/man6/tesselar.6.gz",
        "share/doc/tesselar/copyright",
        "share/doc/tesselar/changelog.gz",
    ]
    for rel in wanted:
        expect(os.path.isfile(os.path.join(p, rel)), "missing " + rel)
    with open(os.path.join(p, wanted[0]), "rb") as f, open(os.path.join(a.build, "tesselarui.bin"), "rb") as g:
        expect(f.read() == g.read(), "the installed archive is not the one the build made")
    # Compressed documents carry no name or time, so they are the same in every build.
    for rel in ("share/man/man6/tesselar.6.gz", "share/doc/tesselar/changelog.gz"):
        with open(os.path.join(p, rel), "rb") as f:
            head = f.read(10)
        expect(head[:2] == b"\x1f\x8b" and struct.unpack("<I", head[4:8])[0] == 0 and not head[3] & 0x08,
               rel + " has a time stamp or a file name in its gzip header")
    # No installed file names the folders it was built in, by either of their paths (as given,
    # and with symbolic links resolved).  A sanitizer build's program is the exception: the
    # instrumentation keeps each source file's path for its reports, and no remapping option
    # reaches it; such a program is never shipped.
    leaks = sorted({q.encode() for d in (a.build, a.source) for q in (os.path.abspath(d), os.path.realpath(d))})
    for root, _, files in os.walk(p):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                data = f.read()
            if a.sanitized and data[:4] == b"\x7fELF":
                continue
            if path.endswith(".gz"):
                data = gzip.decompress(data)
            for leak in leaks:
                expect(leak not in data, "%s contains the path %s" % (os.path.relpath(path, p), leak.decode()))


# ---- icons -----------------------------------------------------------------------------------

def decode_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    expect(data[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG")
    pos, idat, ihdr = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    expect(ihdr is not None, path + " has no header")
    w, h, depth, colour, _, _, interlace = ihdr
    expect(depth == 8 and colour == 6 and interlace == 0, path + " is not 8-bit RGBA")
    raw, stride, rows, prev = zlib.decompress(idat), w * 4, [], bytearray(w * 4)
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, ul = prev[i], prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(up - ul), abs(left - ul), abs(left + up - 2 * ul)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else ul)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, rows


def do_icons(a):
    base = os.path.join(a.prefix, "share", "icons", "hicolor")
    sizes = [int(s) for s in a.sizes.split(",")]
    expect({16, 32, 48, 64, 128, 256} <= set(sizes) and (512 in sizes or "scalable" in os.listdir(base)),
           "the icon sizes %s miss one a desktop needs" % sizes)
    found = sorted(glob.glob(os.path.join(base, "*", "apps", a.app_id + ".*")))
    expect(len(found) == len(sizes), "icons found: %s" % found)
    for size in sizes:
        path = os.path.join(base, "%dx%d" % (size, size), "apps", a.app_id + ".png")
        expect(os.path.isfile(path), "no %dx%d icon" % (size, size))
        w, h, rows = decode_png(path)
        expect((w, h) == (size, size), "%s is %dx%d" % (path, w, h))
        alphas = {row[i] for row in rows for i in range(3, len(row), 4)}
        # The plate's rounded corners are clear, its middle is covered.
        expect(rows[0][3] == 0 and rows[h // 2][(w // 2) * 4 + 3] == 255,
               "%dx%d: the corner is not clear or the middle is not covered" % (size, size))
        expect(len(alphas) >= 2, "%dx%d icon is of one opacity" % (size, size))


# ---- desktop entry ---------------------------------------------------------------------------

def read_desktop(path):
    entries, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif "=" in line and group == "[Desktop Entry]":
                k, v = line.split("=", 1)
                entries[k] = v
    return entries


def do_desktop(a):
    tool = shutil.which("desktop-file-validate")
    if not tool:
        print("desktop-file-validate is not installed; skipping")
        return SKIP
    path = os.path.join(a.prefix, "share", "applications", a.app_id + ".desktop")
    r = run([tool, path])
    expect(r.returncode == 0 and not r.stdout.strip() and not r.stderr.strip(),
           "desktop-file-validate:\n" + r.stdout + r.stderr)
    e = read_desktop(path)
    expect(e.get("Type") == "Application", "not an application entry")
    cats = e.get("Categories", "").split(";")
    expect("Game" in cats and "LogicGame" in cats, "categories: " + e.get("Categories", ""))
    for key in ("Exec", "TryExec"):
        expect(os.path.basename(e.get(key, "").split()[0]) == "tesselar", key + " does not start tesselar")
    expect(os.path.isfile(program(a.prefix)), "the program the entry starts is not installed")
    icon = e.get("Icon", "")
    expect(glob.glob(os.path.join(a.prefix, "share", "icons", "hicolor", "*", "apps", icon + ".png")),
           "no installed icon named " + icon)


# ---- AppStream metadata ----------------------------------------------------------------------

def do_appstream(a):
    path = os.path.join(a.prefix, "share", "metainfo", a.app_id + ".metainfo.xml")
    if shutil.which("appstreamcli"):
        r = run(["appstreamcli", "validate", "--no-net", "--no-color", path])
    elif shutil.which("appstream-util"):
        r = run(["appstream-util", "validate-relax", "--nonet", path])
    else:
        print("neither appstreamcli nor appstream-util is installed; skipping")
        return SKIP
    expect(r.returncode == 0, "the AppStream validator:\n" + r.stdout + r.stderr)
    root = ET.parse(path).getroot()
    expect(root.findtext("id") == a.app_id, "the component id is " + str(root.findtext("id")))
    launch = root.find("launchable[@type='desktop-id']")
    expect(launch is not None and os.path.isfile(os.path.join(a.prefix, "share", "applications", launch.text)),
           "the launchable names no installed desktop entry")
    expect(root.find("description/p") is not None, "no description")
    expect(root.find("content_rating") is not None, "no content rating")
    shots = root.findall("screenshots/screenshot/image")
    expect(shots and all(s.text.startswith("https://") for s in shots), "no screenshots with web addresses")
    release = root.find("releases/release")
    version = run([program(a.prefix), "--version"]).stdout.split()[-1]
    expect(release is not None and release.get("version") == version,
           "the release is not the program's version %s" % version)


# ---- manual page -----------------------------------------------------------------------------

def do_manpage(a):
    if not shutil.which("man"):
        print("man is not installed; skipping")
        return SKIP
    path = os.path.join(a.prefix, "share", "man", "man6", "tesselar.6.gz")
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MANPAGER="cat", PAGER="cat")
    r = run(["man", "--warnings=w", "-E", "UTF-8", "-l", path], env=env)
    expect(r.returncode == 0 and not r.stderr.strip(), "man -l reports:\n" + r.stderr)
    text = re.sub(".\b", "", r.stdout)
    expect("tesselar - mosaic puzzle game" in text, "no NAME line in:\n" + text[:400])
    # Every option the program explains is in the manual.
    help_text = run([program(a.prefix), "--help"]).stdout
    options = set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", help_text))
    expect(options, "no options in --help")
    for opt in sorted(options):
        expect(re.search(r"(?<![\w-])" + re.escape(opt) + r"(?![\w-])", text), "the manual page lacks " + opt)


# ---- command line ----------------------------------------------------------------------------

def do_cli(a):
    exe = program(a.prefix)
    help_start = "Usage: tesselar"
    cases = [
        # (arguments, status, text that starts stdout, text in stderr)
        (["--help"], 0, help_start, None),
        (["-h"], 0, help_start, None),
        (["--version"], 0, "tesselar %s\n" % a.version, None),
        (["--windowed", "--help"], 0, help_start, None),
        (["--fullscreen", "--version"], 0, "tesselar %s\n" % a.version, None),
        (["--bogus"], 2, "", "unknown option '--bogus'"),
        (["level1"], 2, "", "unexpected argument 'level1'"),
        (["--windowed", "--fullscreen"], 2, "", "cannot be used together"),
        (["--picture"], 2, "", "--picture needs a picture file"),
    ]
    # No display at all: an option that opened a window would fail instead of printing.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["SDL_VIDEODRIVER"] = "x11"
    for args, status, out, err in cases:
        r = run([exe] + args, env=env, timeout=20)
        where = "tesselar %s" % " ".join(args)
        expect(r.returncode == status, "%s: status %d, stderr %r" % (where, r.returncode, r.stderr))
        expect(r.stdout.startswith(out) and (out or not r.stdout), "%s printed %r" % (where, r.stdout))
        if err is None:
            expect(not r.stderr, "%s wrote to stderr: %r" % (where, r.stderr))
        else:
            expect(err in r.stderr and "--help" in r.stderr, "%s: stderr %r" % (where, r.stderr))
    # Output that cannot be written is a failure, not a success.
    with open("/dev/full", "w") as full:
        r = subprocess.run([exe, "--help"], stdout=full, stderr=subprocess.DEVNULL, env=env, timeout=20)
    expect(r.returncode != 0, "tesselar --help >/dev/full ended with status 0")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("check", choices=["install", "layout", "icons", "desktop", "appstream", "manpage", "cli"])
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--cmake")
    ap.add_argument("--build")
    ap.add_argument("--source")
    ap.add_argument("--app-id")
    ap.add_argument("--sizes")
    ap.add_argument("--version")
    ap.add_argument("--sanitized", action="store_true", help="the build is instrumented by a sanitizer")
    a = ap.parse_args()
    try:
        status = globals()["do_" + a.check](a)
    except Fail as e:
        print("FAIL: %s" % e, file=sys.stderr)
        return 1
    if status == SKIP:
        return SKIP
    print("%s: ok" % a.check)
    return 0


if __name__ == "__main__":
    sys.exit(main())
