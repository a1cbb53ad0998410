#!/usr/bin/env python3
"""Draws org.velmora.velmora.png, the 48-pixel icon, from the same shapes as the SVG beside it.

Python alone, so that no SVG renderer is needed: each pixel is the mean of 8 x 8 samples.
Run it from anywhere after changing the SVG; it writes the PNG next to itself.
"""
import math
import os
import struct
import zlib

SIZE, SAMPLES, UNIT = 48, 8, 48 / 16
NAVY, MAROON, BLACK, WHITE = (0, 0, 128), (128, 0, 0), (0, 0, 0), (255, 255, 255)


def in_sheet(x, y):
    return 0.5 <= x <= 15.5 and 0.5 <= y <= 15.5


def in_border(x, y):
    return 0 <= x <= 16 and 0 <= y <= 16 and not (1 < x < 15 and 1 < y < 15)


def in_line(x, y, a=(3, 12), b=(13, 3), half=1):
    # A square cap: the stroke's rectangle runs half its width past each end.
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    along = ((x - a[0]) * dx + (y - a[1]) * dy) / length
    across = ((x - a[0]) * -dy + (y - a[1]) * dx) / length
    return -half <= along <= length + half and abs(across) <= half


def in_ring(x, y):
    return abs(math.hypot(x - 6, y - 6) - 3) <= 0.5


def pixel(px, py):
    rgb = [0.0, 0.0, 0.0]
    alpha = 0.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / UNIT
            y = (py + (sy + 0.5) / SAMPLES) / UNIT
            colour = None
            # In the order they are painted: the last shape a sample is in shows.
            for inside, shade in ((in_sheet, WHITE), (in_border, NAVY), (in_line, MAROON), (in_ring, BLACK)):
                if inside(x, y):
                    colour = shade
            if colour:
                rgb = [c + s for c, s in zip(rgb, colour)]
                alpha += 1
    if not alpha:
        return (0, 0, 0, 0)
    return tuple(round(c / alpha) for c in rgb) + (round(255 * alpha / SAMPLES**2),)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


rows = b"".join(b"\0" + bytes(v for px in range(SIZE) for v in pixel(px, py)) for py in range(SIZE))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "org.velmora.velmora.png"), "wb") as out:
    out.write(png)
