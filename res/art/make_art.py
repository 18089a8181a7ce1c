#!/usr/bin/env python3
"""Draws the program's own artwork (toolbar strip 128, application icon 128) as PNG files, and
the application icon at the desktop's theme sizes (res/desktop/icons/<size>.png).

Run from anywhere: python3 res/art/make_art.py. Needs nothing beyond the standard library.
"""
import colorsys
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(HERE)


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour if len(colour) == 4 else colour + (255,)

    def rect(self, x0, y0, x1, y1, colour):  # inclusive corners, filled
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.set(x, y0, colour)
            self.set(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.set(x0, y, colour)
            self.set(x1, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.set(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def blit(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                if other.pixels[y][x][3]:
                    self.set(ox + x, oy + y, other.pixels[y][x])

    def save(self, path):
        raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                      + chunk(b"IEND", b""))


BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT = (192, 192, 192)
NAVY = (0, 0, 128)
BLUE = (40, 100, 200)
SKY = (150, 200, 245)
YELLOW = (250, 210, 40)
GREEN = (40, 150, 60)
DARK_GREEN = (20, 100, 40)
RED = (200, 40, 40)


def paper(c):
    c.rect(1, 1, 14, 13, WHITE)
    c.frame(1, 1, 14, 13, BLACK)


def report_view():
    c = Canvas(16, 15)
    paper(c)
    c.rect(2, 2, 13, 3, LIGHT)
    c.line(2, 4, 13, 4, GREY)
    for row, length in enumerate((9, 7, 8, 6)):
        y = 6 + row * 2
        c.rect(3, y, 4, y, BLUE)
        c.line(6, y, 6 + length - 3, y, BLACK)
    return c


def list_view():
    c = Canvas(16, 15)
    paper(c)
    for column in (0, 1):
        for row in range(5):
            x = 3 + column * 6
            y = 3 + row * 2
            c.rect(x, y, x + 1, y, BLUE)
            c.line(x + 3, y, x + 4, y, BLACK)
    return c


def stretch():
    c = Canvas(16, 15)
    c.rect(5, 5, 10, 9, SKY)
    c.frame(5, 5, 10, 9, NAVY)
    for (x0, y0, dx, dy) in ((4, 4, -1, -1), (11, 4, 1, -1), (4, 10, -1, 1), (11, 10, 1, 1)):
        tip_x, tip_y = x0 + 3 * dx, y0 + 3 * dy
        c.line(x0, y0, tip_x, tip_y, BLACK)
        c.line(tip_x, tip_y, tip_x - 2 * dx, tip_y, BLACK)
        c.line(tip_x, tip_y, tip_x, tip_y - 2 * dy, BLACK)
    return c


def true_colour():
    # A framed swatch of every hue, lighter towards the top: colours beyond a palette's few.
    c = Canvas(16, 15)
    for y in range(3, 12):
        for x in range(2, 14):
            r, g, b = colorsys.hsv_to_rgb((x - 2) / 12.0, 0.35 + 0.65 * (y - 3) / 8.0, 1.0)
            c.set(x, y, (round(r * 255), round(g * 255), round(b * 255)))
    c.frame(1, 2, 14, 12, BLACK)
    return c


def slide_show():
    c = Canvas(16, 15)
    c.rect(1, 1, 14, 10, WHITE)
    c.frame(1, 1, 14, 10, BLACK)
    c.line(7, 11, 5, 14, BLACK)
    c.line(8, 11, 10, 14, BLACK)
    for x in range(6, 11):  # a play triangle pointing right
        shrink = round((x - 6) * 0.6)
        c.line(x, 3 + shrink, x, 8 - shrink, GREEN)
    return c


def magnifier(sign):
    # A lens with a handle, and a plus or a minus in the glass.
    c = Canvas(16, 15)
    for y in range(15):
        for x in range(16):
            d = (x - 6) ** 2 + (y - 6) ** 2
            if d <= 4.6 ** 2:
                c.set(x, y, BLACK)
            if d <= 3.6 ** 2:
                c.set(x, y, SKY)
    for i in range(4):  # the handle, two pixels thick
        c.set(10 + i, 10 + i, BLACK)
        c.set(11 + i, 10 + i, BLACK)
        c.set(10 + i, 11 + i, BLACK)
    c.line(4, 6, 8, 6, NAVY)
    if sign == "+":
        c.line(6, 4, 6, 8, NAVY)
    return c


def actual_size():
    # "1:1" in a frame.
    c = Canvas(16, 15)
    c.frame(0, 2, 15, 12, GREY)
    c.line(3, 5, 3, 10, BLACK)
    c.set(2, 6, BLACK)
    c.set(7, 6, BLACK)
    c.set(7, 9, BLACK)
    c.line(11, 5, 11, 10, BLACK)
    c.set(10, 6, BLACK)
    return c


def fit_to_window():
    # A picture inside a frame, with arrows from the frame's corners pointing in.
    c = Canvas(16, 15)
    c.frame(0, 0, 15, 14, GREY)
    c.rect(5, 5, 10, 9, SKY)
    c.frame(5, 5, 10, 9, NAVY)
    for (x0, y0, dx, dy) in ((1, 1, 1, 1), (14, 1, -1, 1), (1, 13, 1, -1), (14, 13, -1, -1)):
        tip_x, tip_y = x0 + 2 * dx, y0 + 2 * dy
        c.line(x0, y0, tip_x, tip_y, BLACK)
        c.line(tip_x, tip_y, tip_x - 2 * dx, tip_y, BLACK)
        c.line(tip_x, tip_y, tip_x, tip_y - 2 * dy, BLACK)
    return c


def about():
    c = Canvas(16, 15)
    for y in range(15):
        for x in range(16):
            if (x - 7.5) ** 2 + (y - 7) ** 2 <= 6.8 ** 2:
                c.set(x, y, NAVY)
            if (x - 7.5) ** 2 + (y - 7) ** 2 <= 5.8 ** 2:
                c.set(x, y, BLUE)
    c.rect(7, 3, 8, 4, WHITE)     # the dot of the "i"
    c.rect(7, 6, 8, 11, WHITE)    # its stem
    c.rect(6, 6, 6, 6, WHITE)
    c.rect(6, 11, 9, 11, WHITE)
    return c


def toolbar_strip():
    pictures = [report_view(), list_view(), stretch(), true_colour(), slide_show(), magnifier("+"),
                magnifier("-"), actual_size(), fit_to_window(), about()]
    strip = Canvas(16 * len(pictures), 15)
    for index, picture in enumerate(pictures):
        strip.blit(picture, index * 16, 0)
    return strip


def application_icon(size=48):
    c = Canvas(size, size)
    s = size / 48.0
    margin = round(3 * s)
    inner = round(7 * s)
    # A picture in a frame: sky, sun and hills.
    c.rect(margin, margin, size - 1 - margin, size - 1 - margin, (120, 80, 40))
    c.frame(margin, margin, size - 1 - margin, size - 1 - margin, (70, 45, 20))
    for y in range(inner, size - inner):
        t = (y - inner) / max(size - 2 * inner, 1)
        for x in range(inner, size - inner):
            c.set(x, y, (int(120 + 80 * t), int(180 + 50 * t), 250))
    sun_x, sun_y, sun_r = size * 0.66, size * 0.33, size * 0.09
    for y in range(inner, size - inner):
        for x in range(inner, size - inner):
            if (x - sun_x) ** 2 + (y - sun_y) ** 2 <= sun_r ** 2:
                c.set(x, y, YELLOW)
            hill = size * 0.62 + math.sin((x - inner) / (size * 0.16)) * size * 0.07
            far = size * 0.72 + math.cos((x - inner) / (size * 0.11)) * size * 0.05
            if y >= far:
                c.set(x, y, DARK_GREEN)
            elif y >= hill:
                c.set(x, y, GREEN)
    c.frame(inner - 1, inner - 1, size - inner, size - inner, (40, 25, 10))
    return c


if __name__ == "__main__":
    toolbar_strip().save(os.path.join(RES, "bitmaps", "128.png"))
    application_icon(48).save(os.path.join(RES, "icons", "128.png"))
    for theme_size in (16, 32, 48, 128):
        application_icon(theme_size).save(os.path.join(RES, "desktop", "icons", "%d.png" % theme_size))
