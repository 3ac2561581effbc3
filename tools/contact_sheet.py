#!/usr/bin/env python3
"""Puts screenshots side by side in a grid, shrunk, as one PNG (standard library only).

    python3 tools/contact_sheet.py OUT.png COLUMNS SHRINK IN1.png IN2.png ...

Reads 8-bit RGB or RGBA PNGs of one size; SHRINK keeps every SHRINK-th pixel.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path + ': not a PNG'
    pos, idat, width, height, channels = 8, b'', 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and colour in (2, 6), path + ': only 8-bit RGB(A)'
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(b for x in range(width) for b in line[x * channels:x * channels + 3]))
        previous = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b''.join(b'\x00' + row for row in rows)
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n')
        out.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        out.write(chunk(b'IEND', b''))


def main():
    out, columns, shrink, inputs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
    tiles = []
    for path in inputs:
        width, height, rows = read_png(path)
        tiles.append([b''.join(row[x * 3:x * 3 + 3] for x in range(0, width, shrink))
                      for row in rows[::shrink]])
    tile_h, tile_w = len(tiles[0]), len(tiles[0][0]) // 3
    gap = 6
    grid_rows = (len(tiles) + columns - 1) // columns
    sheet_w = columns * tile_w + (columns + 1) * gap
    background = b'\x14\x31\x4a'
    rows = []
    for r in range(grid_rows):
        rows += [background * sheet_w] * gap
        for y in range(tile_h):
            line = background * gap
            for c in range(columns):
                index = r * columns + c
                line += (tiles[index][y] if index < len(tiles) else background * tile_w) + background * gap
            rows.append(line)
    rows += [background * sheet_w] * gap
    write_png(out, sheet_w, len(rows), rows)


if __name__ == '__main__':
    main()
