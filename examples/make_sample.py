#!/usr/bin/env python3
"""Writes sample.bmp, or the file its argument names (examples/sample.bmp
came from `make_sample.py examples/sample.bmp`): a 48 x 32 picture of a house under a sun, as
an 8-bit BMP with the standard layout (40-byte header, 256-entry colour
table, rows bottom-up). Flat areas of colour, so its runs are stored."""
import struct
import sys

WIDTH, HEIGHT = 48, 32
SKY, SUN, GRASS, WALL, ROOF, DOOR, WINDOW = 10, 11, 12, 20, 21, 22, 23
COLOURS = {  # index: (red, green, blue)
    SKY: (120, 180, 250), SUN: (255, 220, 40), GRASS: (40, 160, 60),
    WALL: (230, 220, 200), ROOF: (170, 50, 40), DOOR: (100, 60, 30), WINDOW: (80, 140, 220),
}


def pixel(x, y):
    if y >= 24:
        return GRASS
    if (x - 38) ** 2 + (y - 7) ** 2 <= 16:
        return SUN
    if 12 <= y < 24 and 8 <= x < 28:
        if 17 <= x < 21 and y >= 17:
            return DOOR
        if 11 <= x < 15 and 15 <= y < 19:
            return WINDOW
        return WALL
    if 4 <= y < 12 and abs(x - 17.5) <= (y - 3) * 1.4:
        return ROOF
    return SKY


def bmp_bytes():
    stride = (WIDTH + 3) & ~3
    table = b"".join(struct.pack("<BBBB", *reversed(COLOURS.get(i, (0, 0, 0))), 0) for i in range(256))
    rows = b"".join(bytes(pixel(x, y) for x in range(WIDTH)).ljust(stride, b"\0")
                    for y in reversed(range(HEIGHT)))
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + table + rows


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "sample.bmp", "wb") as out:
        out.write(bmp_bytes())
