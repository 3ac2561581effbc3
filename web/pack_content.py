#!/usr/bin/env python3
"""Stages the content the browser build packs: a copy of content/ without the notes written for
the people who edit it, and with each TrueType face cut down to the characters the game can show.

    pack_content.py CONTENT_DIR OUT_DIR [--text DIR ...]

The faces keep their glyph numbering, metrics, kerning and outlines for every kept character,
so a kept character draws exactly as from the full face; the outlines of all other glyphs are
emptied and their characters leave the character map, so they read as missing. The kept
characters are fixed ranges (ASCII, Latin-1, Latin Extended-A, general punctuation, arrows)
and every character in the content's text files and in the --text folders' sources. Tables
that only hinting engines, shaping engines or font pickers read are left out: the browser's
font engine reads none of them.
"""

import argparse
import os
import shutil
import struct
import sys

# Files in the content folder that the game never reads.
SKIPPED_NAMES = ("README.md",)
TEXT_SUFFIXES = (".json", ".csv", ".txt", ".sfx", ".music", ".cpp", ".h")
KEPT_RANGES = ((0x20, 0x7E), (0xA0, 0x17F), (0x2000, 0x206F), (0x20AC, 0x20AC),
               (0x2190, 0x2193), (0x2212, 0x2212), (0xFFFD, 0xFFFD))
# The tables the browser's font engine reads, and the few that keep the face a valid font.
KEPT_TABLES = (b"cmap", b"head", b"hhea", b"hmtx", b"maxp", b"loca", b"glyf", b"kern",
               b"GPOS", b"OS/2", b"name", b"post")


class FontError(Exception):
    pass


def tables_of(data):
    if len(data) < 12:
        raise FontError("too short for a font")
    count = struct.unpack_from(">H", data, 4)[0]
    tables = {}
    for index in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * index)
        if offset + length > len(data):
            raise FontError(f"table {tag.decode('latin-1')} runs past the end")
        tables[tag] = data[offset:offset + length]
    for tag in (b"cmap", b"head", b"maxp", b"loca", b"glyf", b"hhea", b"hmtx"):
        if tag not in tables:
            raise FontError(f"no {tag.decode()} table")
    return tables


def unicode_map(cmap):
    """Codepoint to glyph from the face's Unicode subtables (formats 4 and 12)."""
    mapping = {}
    count = struct.unpack_from(">H", cmap, 2)[0]
    for index in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", cmap, 4 + 8 * index)
        if not (platform == 0 or (platform == 3 and encoding in (1, 10))):
            continue
        form = struct.unpack_from(">H", cmap, offset)[0]
        if form == 4:
            segments = struct.unpack_from(">H", cmap, offset + 6)[0] // 2
            ends = offset + 14
            starts = ends + 2 * segments + 2
            deltas = starts + 2 * segments
            ranges = deltas + 2 * segments
            for s in range(segments):
                end = struct.unpack_from(">H", cmap, ends + 2 * s)[0]
                start = struct.unpack_from(">H", cmap, starts + 2 * s)[0]
                delta = struct.unpack_from(">h", cmap, deltas + 2 * s)[0]
                range_offset = struct.unpack_from(">H", cmap, ranges + 2 * s)[0]
                for code in range(start, min(end, 0xFFFE) + 1):
                    if range_offset == 0:
                        glyph = (code + delta) & 0xFFFF
                    else:
                        at = ranges + 2 * s + range_offset + 2 * (code - start)
                        glyph = struct.unpack_from(">H", cmap, at)[0]
                        glyph = (glyph + delta) & 0xFFFF if glyph else 0
                    if glyph:
                        mapping.setdefault(code, glyph)
        elif form == 12:
            groups = struct.unpack_from(">I", cmap, offset + 12)[0]
            for g in range(groups):
                start, end, first = struct.unpack_from(">III", cmap, offset + 16 + 12 * g)
                for code in range(start, end + 1):
                    mapping.setdefault(code, first + code - start)
    return mapping


def glyph_offsets(tables, glyphs):
    long_loca = struct.unpack_from(">h", tables[b"head"], 50)[0] == 1
    loca = tables[b"loca"]
    if long_loca:
        offsets = list(struct.unpack_from(f">{glyphs + 1}I", loca, 0))
    else:
        offsets = [2 * o for o in struct.unpack_from(f">{glyphs + 1}H", loca, 0)]
    return offsets


def components(outline):
    """The glyphs a composite outline is built of."""
    if len(outline) < 10 or struct.unpack_from(">h", outline, 0)[0] >= 0:
        return []
    found = []
    at = 10
    while True:
        flags, glyph = struct.unpack_from(">HH", outline, at)
        found.append(glyph)
        at += 4 + (4 if flags & 0x0001 else 2)
        if flags & 0x0008:
            at += 2
        elif flags & 0x0040:
            at += 4
        elif flags & 0x0080:
            at += 8
        if not flags & 0x0020:
            return found


def format4(mapping):
    codes = sorted(code for code in mapping if code <= 0xFFFE)
    segments = []  # [start, end, delta]
    for code in codes:
        delta = (mapping[code] - code) & 0xFFFF
        if segments and segments[-1][1] == code - 1 and segments[-1][2] == delta:
            segments[-1][1] = code
        else:
            segments.append([code, code, delta])
    segments.append([0xFFFF, 0xFFFF, 1])
    count = len(segments)
    power = 1
    while power * 2 <= count:
        power *= 2
    body = struct.pack(">HHHH", 2 * count, 2 * power, power.bit_length() - 1, 2 * (count - power))
    body += struct.pack(f">{count}H", *(s[1] for s in segments)) + b"\0\0"
    body += struct.pack(f">{count}H", *(s[0] for s in segments))
    body += struct.pack(f">{count}H", *(s[2] for s in segments))
    body += b"\0\0" * count
    sub = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def checksum(data):
    padded = data + b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(padded) // 4}I", padded)) & 0xFFFFFFFF


def assemble(tables):
    tags = sorted(tables)
    count = len(tags)
    power = 1
    while power * 2 <= count:
        power *= 2
    header = struct.pack(">IHHHH", 0x00010000, count, 16 * power, power.bit_length() - 1,
                         16 * (count - power))
    directory = b""
    body = b""
    offset = 12 + 16 * count
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(header + directory + body)
    head_at = struct.unpack_from(">I", directory, 16 * tags.index(b"head") + 8)[0]
    struct.pack_into(">I", font, head_at + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)


def subset_font(data, keep):
    tables = tables_of(data)
    glyphs = struct.unpack_from(">H", tables[b"maxp"], 4)[0]
    offsets = glyph_offsets(tables, glyphs)
    glyf = tables[b"glyf"]
    mapping = {code: glyph for code, glyph in unicode_map(tables[b"cmap"]).items()
               if code in keep and glyph < glyphs}
    wanted = {0} | set(mapping.values())
    pending = list(wanted)
    while pending:
        glyph = pending.pop()
        for part in components(glyf[offsets[glyph]:offsets[glyph + 1]]):
            if part < glyphs and part not in wanted:
                wanted.add(part)
                pending.append(part)
    outlines = bytearray()
    loca = []
    for glyph in range(glyphs):
        loca.append(len(outlines))
        if glyph in wanted:
            outlines += glyf[offsets[glyph]:offsets[glyph + 1]]
            outlines += b"\0" * (-len(outlines) % 4)
    loca.append(len(outlines))
    head = bytearray(tables[b"head"])
    struct.pack_into(">h", head, 50, 1)
    struct.pack_into(">I", head, 8, 0)
    kept = {tag: table for tag, table in tables.items() if tag in KEPT_TABLES}
    kept[b"head"] = bytes(head)
    kept[b"glyf"] = bytes(outlines)
    kept[b"loca"] = struct.pack(f">{glyphs + 1}I", *loca)
    kept[b"cmap"] = format4(mapping)
    if b"post" in kept:  # the glyph names, which only font tools show
        kept[b"post"] = struct.pack(">I", 0x00030000) + kept[b"post"][4:32]
    return assemble(kept), len(wanted), glyphs


def characters_in(folders):
    found = set()
    for folder in folders:
        for directory, _, names in os.walk(folder):
            for name in names:
                if name.endswith(TEXT_SUFFIXES):
                    with open(os.path.join(directory, name), encoding="utf-8",
                              errors="ignore") as text:
                        found.update(ord(c) for c in text.read())
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("content")
    parser.add_argument("out")
    parser.add_argument("--text", action="append", default=[])
    args = parser.parse_args()

    keep = characters_in([args.content] + args.text)
    for first, last in KEPT_RANGES:
        keep.update(range(first, last + 1))
    keep = {code for code in keep if code >= 0x20}

    staging = args.out + ".staging"
    shutil.rmtree(staging, ignore_errors=True)
    for directory, folders, names in os.walk(args.content):
        folders.sort()
        relative = os.path.relpath(directory, args.content)
        os.makedirs(os.path.join(staging, relative), exist_ok=True)
        for name in sorted(names):
            if name in SKIPPED_NAMES:
                continue
            source = os.path.join(directory, name)
            target = os.path.join(staging, relative, name)
            if name.endswith(".ttf"):
                with open(source, "rb") as face:
                    data = face.read()
                try:
                    packed, kept, total = subset_font(data, keep)
                except (FontError, struct.error) as error:
                    sys.stderr.write(f"{source}: {error}\n")
                    return 1
                with open(target, "wb") as face:
                    face.write(packed)
                print(f"{os.path.join(relative, name)}: {kept} of {total} glyphs, "
                      f"{len(data)} -> {len(packed)} bytes")
            else:
                shutil.copyfile(source, target)
    shutil.rmtree(args.out, ignore_errors=True)
    os.replace(staging, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
