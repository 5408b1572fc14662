#!/usr/bin/env python3
"""Draws the catalog window's bar bitmaps as 24-bit BMP files.

Run from anywhere: python3 resources/draw_catalog_bitmaps.py
Writes SALIR.bmp and IMPRESORA.bmp (41 x 41) and NUEVO.bmp, MODIFY.bmp and
DELETE.bmp (40 x 40) beside this script. Standard library only.
"""

import math
import os
import struct

FACE = (240, 240, 240)  # the bar's button face
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREEN = (0, 160, 0)
DARK_GREEN = (0, 100, 0)
BLUE = (40, 80, 200)
LIGHT_BLUE = (120, 160, 240)
DARK_BLUE = (20, 40, 120)
RED = (210, 20, 20)
BROWN = (130, 80, 30)
DARK = (60, 60, 60)
GREY = (150, 150, 150)
LIGHT = (225, 225, 225)
YELLOW = (240, 200, 40)
SKIN = (240, 190, 140)


class Canvas:
    def __init__(self, width, height, background=FACE):
        self.w, self.h = width, height
        self.px = [[background] * width for _ in range(height)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 0.96:
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
        r = (width - 1) / 2
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dy in range(-math.ceil(r), math.ceil(r) + 1):
                for dx in range(-math.ceil(r), math.ceil(r) + 1):
                    if dx * dx + dy * dy <= r * r + 0.25:
                        self.put(round(x + dx), round(y + dy), c)

    def polygon(self, points, c):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            xs = []
            n = len(points)
            for i in range(n):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                if (ay <= y < by) or (by <= y < ay):
                    xs.append(ax + (y - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(math.ceil(a), math.floor(b) + 1):
                    self.put(x, y, c)

    def save(self, path):
        row_bytes = (self.w * 3 + 3) & ~3
        image = bytearray()
        for y in range(self.h - 1, -1, -1):  # bottom-up rows
            row = bytearray()
            for r, g, b in self.px[y]:
                row += bytes((b, g, r))
            row += b"\0" * (row_bytes - len(row))
            image += row
        header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(image), 2835, 2835, 0, 0)
        with open(path, "wb") as f:
            f.write(header + info + image)


def person(cv, x, y, shirt):
    """A person figure whose head's top is at (x, y)."""
    cv.ellipse(x, y + 3, 3.4, 3.4, SKIN)
    cv.polygon([(x - 4, y + 7), (x + 4, y + 7), (x + 5, y + 18), (x - 5, y + 18)], shirt)
    cv.line(x - 2, y + 18, x - 3, y + 26, DARK, 3)
    cv.line(x + 2, y + 18, x + 3, y + 26, DARK, 3)


def arrow_right(cv, x, y, length, c):
    cv.line(x, y, x + length - 4, y, c, 3)
    cv.polygon([(x + length - 5, y - 4), (x + length, y), (x + length - 5, y + 4)], c)


def cylinder(cv, x0, x1, top, bottom):
    """A database cylinder between the columns x0..x1 and rows top..bottom."""
    cx, rx, ry = (x0 + x1) / 2, (x1 - x0) / 2, 4
    cv.ellipse(cx, bottom - ry, rx, ry, DARK_BLUE)
    cv.rect(x0, top + ry, x1, bottom - ry, BLUE)
    for band in (top + 11, top + 19):
        for x in range(x0, x1 + 1):
            dy = ry * math.sqrt(max(0.0, 1 - ((x - cx) / rx) ** 2))
            cv.put(x, round(band + dy), DARK_BLUE)
    cv.ellipse(cx, top + ry, rx, ry, LIGHT_BLUE)
    cv.line(x0 + 3, top + ry + 3, x0 + 3, bottom - ry - 1, LIGHT_BLUE, 2)


def disc(cv, cx, cy, r, c):
    cv.ellipse(cx, cy, r + 1, r + 1, WHITE)
    cv.ellipse(cx, cy, r, r, c)


def salir():
    cv = Canvas(41, 41)
    cv.rect(22, 6, 37, 38, BROWN)  # door frame
    cv.rect(24, 8, 35, 38, BLACK)  # the opening
    cv.polygon([(24, 8), (30, 11), (30, 40), (24, 38)], (170, 110, 50))  # the open door
    cv.rect(23, 1, 36, 5, GREEN)  # exit sign
    for x in (25, 28, 31, 34):
        cv.rect(x, 2, x + 1, 4, WHITE)
    person(cv, 8, 10, RED)
    person(cv, 16, 12, BLUE)
    arrow_right(cv, 2, 36, 14, GREEN)
    arrow_right(cv, 3, 5, 13, GREEN)
    return cv


def base_cylinder():
    cv = Canvas(40, 40)
    cylinder(cv, 4, 26, 3, 34)
    return cv


def nuevo():
    cv = base_cylinder()
    disc(cv, 29, 29, 9, GREEN)
    cv.rect(24, 28, 34, 30, WHITE)
    cv.rect(28, 24, 30, 34, WHITE)
    return cv


def modify():
    cv = base_cylinder()
    cv.line(36, 10, 21, 33, YELLOW, 5)  # the pencil's body
    cv.line(37, 9, 34, 14, RED, 5)  # its eraser
    cv.polygon([(19, 31), (24, 34), (18, 38)], SKIN)  # the sharpened wood
    cv.line(18, 37, 19, 36, BLACK, 2)  # the lead
    cv.line(35, 11, 22, 31, DARK, 1)
    return cv


def delete():
    cv = base_cylinder()
    disc(cv, 29, 29, 9, RED)
    cv.line(25, 25, 33, 33, WHITE, 3)
    cv.line(33, 25, 25, 33, WHITE, 3)
    return cv


def impresora():
    cv = Canvas(41, 41)
    cv.rect(11, 3, 29, 16, WHITE)  # paper going in
    cv.frame(11, 3, 29, 16, GREY)
    cv.polygon([(4, 15), (36, 15), (38, 30), (2, 30)], LIGHT)  # the body
    cv.rect(2, 30, 38, 34, GREY)
    cv.line(4, 15, 36, 15, DARK)
    cv.line(2, 34, 38, 34, DARK)
    cv.rect(8, 20, 32, 22, DARK)  # the paper slot
    cv.rect(30, 25, 32, 27, GREEN)  # power light
    cv.rect(9, 31, 31, 38, WHITE)  # paper coming out
    cv.frame(9, 31, 31, 38, GREY)
    for y in (33, 35):
        cv.line(12, y, 27, y, DARK)
    return cv


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in (("SALIR", salir), ("NUEVO", nuevo), ("MODIFY", modify),
                       ("DELETE", delete), ("IMPRESORA", impresora)):
        draw().save(os.path.join(here, name + ".bmp"))


if __name__ == "__main__":
    main()
