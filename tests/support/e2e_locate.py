#!/usr/bin/env python3
"""Finds things on a screenshot of the browser (binary PPM files), for the end-to-end test.

  drive-icon SHOT MINX          the topmost drive icon right of MINX: its left, top
  folder-icon SHOT MINX MINY    the topmost closed-folder icon right of MINX, below MINY
  page-icon SHOT MINX MINY      the topmost file-list page icon right of MINX, below MINY
  picture SHOT PICTURE MAXX     where PICTURE appears exactly, left of MAXX: its left, top

Prints two numbers, or exits with status 1 when the thing is not there.
"""
import sys


def read_ppm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            while data[pos:pos + 1] not in (b'\n', b''):
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b'P6' or fields[3] != b'255':
        sys.exit('not an 8-bit binary PPM: ' + path)
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def pixel(image, x, y):
    width, _, rgb = image
    i = (y * width + x) * 3
    return rgb[i], rgb[i + 1], rgb[i + 2]


def topmost(image, colour, minx, miny):
    width, height, _ = image
    for y in range(miny, height):
        for x in range(minx, width):
            if pixel(image, x, y) == colour:
                return x, y
    return None


def main(argv):
    what, shot = argv[1], read_ppm(argv[2])
    if what == 'drive-icon':
        # The hard-disk picture's green light sits at (11, 8) in its 16 x 15 cell.
        found = topmost(shot, (0, 200, 0), int(argv[3]), 0)
        if found:
            print(found[0] - 11, found[1] - 8)
            return 0
    elif what == 'folder-icon':
        # The closed folder's outline starts at (1, 2) in its cell (its tab's top-left).
        found = topmost(shot, (176, 136, 24), int(argv[3]), int(argv[4]))
        if found:
            print(found[0] - 1, found[1] - 2)
            return 0
    elif what == 'page-icon':
        # The page's text lines are the only pixels of this blue in the window.
        found = topmost(shot, (0, 0, 160), int(argv[3]), int(argv[4]))
        if found:
            print(found[0], found[1])
            return 0
    elif what == 'picture':
        picture, maxx = read_ppm(argv[3]), int(argv[4])
        pw, ph, prgb = picture
        sw, sh, srgb = shot
        first_row = prgb[:pw * 3]
        for y in range(0, sh - ph + 1):
            row = srgb[y * sw * 3:(y + 1) * sw * 3]
            x = row.find(first_row)
            while x != -1:
                if x % 3 == 0 and x // 3 + pw <= maxx:
                    left = x // 3
                    if all(srgb[((y + r) * sw + left) * 3:((y + r) * sw + left + pw) * 3] ==
                           prgb[r * pw * 3:(r + 1) * pw * 3] for r in range(ph)):
                        print(left, y)
                        return 0
                x = row.find(first_row, x + 1)
    return 1


if __name__ == '__main__':
    sys.exit(main(sys.argv))
