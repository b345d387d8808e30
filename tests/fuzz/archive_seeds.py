#!/usr/bin/env python3
"""Writes fuzz seeds from the items of a built game archive.

    archive_seeds.py ARCHIVE OUTDIR

Each fuzz target gets the items that its reader meets in the game, in OUTDIR/<target>/:
land tables and level items, section texts ("datfile" and the dialog lists), the bitmap
fonts' glyph tables, text items, sounds (Ogg, WAVE, MPEG, S3M) and a few pictures. Items
larger than MAX_SIZE are left out (the fuzzers work on small inputs), except the smallest
music module."""
import os
import re
import struct
import sys

MAX_SIZE = 256 * 1024


def read_archive(path):
    with open(path, "rb") as f:
        data = f.read()
    _, blob = struct.unpack_from("<II", data, 0)
    at = 8 + blob
    (count,) = struct.unpack_from("<I", data, at)
    at += 4
    items = {}
    for _ in range(count):
        n = data[at]
        name = data[at + 1:at + 1 + n].decode("latin-1")
        offset, size = struct.unpack_from("<II", data, at + 1 + n)
        at += 1 + n + 8
        items[name] = data[offset:offset + size]  # a later entry of a name wins
    return items


def is_sound(b):
    return (b[:4] == b"OggS" or (b[:4] == b"RIFF" and b[8:12] == b"WAVE") or b[44:48] == b"SCRM"
            or b[:3] == b"ID3" or (len(b) > 1 and b[0] == 0xFF and (b[1] & 0xE0) == 0xE0))


def is_picture(b):
    return b[:4] in (b"\x89PNG", b"GIF8") or b[:3] == b"\xff\xd8\xff"


LEVEL_NAME = re.compile(r"(.*(Points|Fishes|FishType|FishkaTypes)|LevelOffsets|(traditional|mosaic|action)Level\d+|Puzzle\d+)$")


def glyph_tables(items):
    """Second image of every NewFontSprite entry of the section texts."""
    names = set()
    for b in items.values():
        if b"<sprites>" not in b:
            continue
        words = b.decode("latin-1").split()
        for i, w in enumerate(words):
            if w == "NewFontSprite" and i + 2 < len(words):
                names.add(words[i + 2])
    return names


def main():
    archive, out = sys.argv[1], sys.argv[2]
    items = read_archive(archive)
    fonts = glyph_tables(items)
    small = {n: b for n, b in items.items() if 0 < len(b) <= MAX_SIZE}
    texts = [n for n, b in small.items() if b"<sprites>" in b]
    pictures = sorted((n for n, b in small.items() if is_picture(b)), key=lambda n: len(small[n]))[:16]
    sounds = sorted((n for n, b in small.items() if is_sound(b)), key=lambda n: len(small[n]))[:24]
    # The music is larger: the smallest module joins the sound seeds all the same.
    modules = sorted((n for n, b in items.items() if b[44:48] == b"SCRM" and len(b) <= 4 * MAX_SIZE),
                     key=lambda n: len(items[n]))[:1]
    for n in modules:
        small[n] = items[n]
        if n not in sounds:
            sounds.append(n)
    plan = {
        "fuzz_levels": [n for n in small if LEVEL_NAME.match(n)],
        "fuzz_section": texts,
        "fuzz_dataloader": texts + [n for n in small if n.startswith("IDS_")],
        "fuzz_font": [n for n in small if n in fonts],
        "fuzz_sound_wave": sounds,
        "fuzz_sound_engine": sounds,
        "fuzz_image_decode": pictures,
        "fuzz_picture_level": pictures,
    }
    for target, names in plan.items():
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for n in names:
            safe = re.sub(r"[^A-Za-z0-9_.-]", "_", n)
            with open(os.path.join(folder, safe), "wb") as f:
                f.write(small[n])
        print(f"{target}: {len(names)} archive items")


if __name__ == "__main__":
    main()
