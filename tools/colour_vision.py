#!/usr/bin/env python3
"""Shows a screenshot as a viewer with each of the three full colour-vision deficiencies sees it
(standard library only).

    python3 tools/colour_vision.py IN.png OUT.png [SHRINK]

OUT holds four pictures in a 2 x 2 grid: as drawn, protanopia, deuteranopia, tritanopia, each
SHRINK times smaller (default 2). The simulation is Machado, Oliveira and Fernandes (2009) at
full severity, applied in linear RGB. The game's own checks of its signal pairs are the
SignalColours test (the colours of templates and layouts) and the SignalPictures tests (the
same pairs measured on offscreen screenshots, one CTest per vision); this is for looking at
whole screens and at the run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from contact_sheet import read_png, write_png  # noqa: E402

VISIONS = {
    "protanopia": ((0.152286, 1.052583, -0.204868),
                   (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968),
                     (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779),
                   (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}


def to_linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_byte(c):
    c = min(max(c, 0.0), 1.0)
    c = c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return int(round(c * 255))


LINEAR = [to_linear(float(i)) for i in range(256)]


def simulate(rows, width, matrix):
    seen = {}
    out = []
    for row in rows:
        line = bytearray(len(row))
        for x in range(width):
            key = row[x * 3:x * 3 + 3]
            done = seen.get(key)
            if done is None:
                r, g, b = LINEAR[key[0]], LINEAR[key[1]], LINEAR[key[2]]
                done = bytes(to_byte(m[0] * r + m[1] * g + m[2] * b) for m in matrix)
                seen[key] = done
            line[x * 3:x * 3 + 3] = done
        out.append(bytes(line))
    return out


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    source, target = sys.argv[1], sys.argv[2]
    shrink = int(sys.argv[3]) if len(sys.argv) == 4 else 2
    width, _, rows = read_png(source)
    rows = [b"".join(row[x * 3:x * 3 + 3] for x in range(0, width, shrink)) for row in rows[::shrink]]
    width = len(rows[0]) // 3
    pictures = [rows] + [simulate(rows, width, m) for m in VISIONS.values()]
    grid = []
    for top, bottom in ((0, 1), (2, 3)):
        grid += [a + b for a, b in zip(pictures[top], pictures[bottom])]
    write_png(target, width * 2, len(grid), grid)


if __name__ == "__main__":
    main()
