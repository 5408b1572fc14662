#!/usr/bin/env python3
"""Draws the program's four bitmaps as 24-bit BMP files beside this script.

OWN and PV are the 41 x 41 bar buttons (one person figure with a round blue
badge; two person figures side by side), OWNCH and PVCHE their 17 x 17 forms
for the menu. Shapes are given in a unit square and sampled 4 x 4 per pixel.
"""

import os
import struct

BACKGROUND = (240, 240, 240)
OUTLINE = (40, 40, 40)
SKIN = (236, 196, 152)
HAIR = (90, 60, 30)
BADGE = (30, 80, 210)
WHITE = (255, 255, 255)


def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def person(cx, scale, shirt):
    """A person figure centred at cx: a head above rounded shoulders."""
    head_y, head_r = 0.30, 0.13 * scale
    body_y, body_rx, body_ry = 0.86, 0.25 * scale, 0.34 * scale

    def shade(x, y):
        if in_ellipse(x, y, cx, head_y - 0.06 * scale, head_r, head_r * 0.75) and y < head_y - 0.04:
            return HAIR
        if in_ellipse(x, y, cx, head_y, head_r, head_r):
            return SKIN
        if in_ellipse(x, y, cx, head_y, head_r + 0.03, head_r + 0.03):
            return OUTLINE
        if y <= 0.95 and in_ellipse(x, y, cx, body_y, body_rx, body_ry):
            return shirt
        if y <= 0.97 and in_ellipse(x, y, cx, body_y, body_rx + 0.03, body_ry + 0.03):
            return OUTLINE
        return None

    return shade


def badge(cx, cy, r):
    def shade(x, y):
        if in_ellipse(x, y, cx, cy, r * 0.45, r * 0.45):
            return WHITE
        if in_ellipse(x, y, cx, cy, r, r):
            return BADGE
        if in_ellipse(x, y, cx, cy, r + 0.03, r + 0.03):
            return WHITE
        return None

    return shade


def render(size, layers):
    """layers: front first; each maps (x, y) in the unit square to a colour or None."""
    n = 4
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / size
                    y = (py + (sy + 0.5) / n) / size
                    colour = BACKGROUND
                    for layer in layers:
                        c = layer(x, y)
                        if c is not None:
                            colour = c
                            break
                    for i in range(3):
                        acc[i] += colour[i]
            row.append(tuple(round(a / (n * n)) for a in acc))
        rows.append(row)
    return rows


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def own(size):
    return render(size, [badge(0.74, 0.72, 0.17), person(0.45, 1.0, (200, 60, 40))])


def pv(size):
    return render(size, [person(0.30, 0.85, (200, 60, 40)), person(0.70, 0.85, (40, 130, 60))])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw, size in (("OWN", own, 41), ("PV", pv, 41), ("OWNCH", own, 17), ("PVCHE", pv, 17)):
        write_bmp(os.path.join(here, name + ".bmp"), draw(size))


if __name__ == "__main__":
    main()
