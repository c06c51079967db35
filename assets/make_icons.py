#!/usr/bin/env python3
"""Draws the program's two pictures and writes them as Windows icons.

    tessolario.ico  the program icon (window, executable) and the logo of imgCN,
                    the camper pages: a camper van on the road, 32 x 32,
                    24 bits per pixel
    logo_cg.ico     the logo of imgCG, the web site: a globe over a "www"
                    ribbon, 32 x 32, 8 bits per pixel with a 256-entry palette
    tessolario.png  the program icon again, for the desktop's icon theme

Both icons are single-image files with an AND mask of all zeros, so no pixel
is transparent. Python 3 standard library only; the output is the same byte
for byte on every run. Run it from anywhere: the files land next to it.
"""

import struct
import sys
import zlib
from pathlib import Path

SIZE = 32
SUB = 4  # samples a pixel along each axis, for smooth edges on round shapes


class Canvas:
    def __init__(self, colour):
        self.px = [[tuple(map(float, colour)) for _ in range(SIZE)] for _ in range(SIZE)]

    def paint(self, inside, colour):
        """Blends colour over every pixel by the share of its samples inside the shape."""
        for y in range(SIZE):
            for x in range(SIZE):
                hits = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        if inside(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB):
                            hits += 1
                if hits:
                    a = hits / (SUB * SUB)
                    old = self.px[y][x]
                    self.px[y][x] = tuple(o + (c - o) * a for o, c in zip(old, colour))

    def rgb(self):
        return [[tuple(max(0, min(255, round(c))) for c in p) for p in row] for row in self.px]


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in < (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def frame(canvas, colour):
    outer = rect(0, 0, SIZE, SIZE)
    inner = rect(1, 1, SIZE - 1, SIZE - 1)
    canvas.paint(lambda x, y: outer(x, y) and not inner(x, y), colour)


def draw_web():
    c = Canvas((236, 242, 248))
    c.paint(rect(1, 16, 31, 31), (222, 232, 242))             # a little depth below the middle
    # A globe with its meridians and parallels, as the web is usually drawn.
    cx, cy, r = 16.0, 12.5, 10.8
    globe = disc(cx, cy, r)
    c.paint(disc(cx + 0.8, cy + 0.9, r), (150, 170, 196))     # shadow
    for y in range(SIZE):
        t = max(0.0, min(1.0, (y - (cy - r)) / (2 * r)))
        c.paint(both(globe, rect(0, y, SIZE, y + 1)), (40 + 10 * t, 150 - 70 * t, 230 - 60 * t))
    c.paint(disc(cx - 4.0, cy - 4.2, 3.2), (110, 196, 250))   # the light on the sphere
    line = (228, 244, 255)
    c.paint(ring(cx, cy, r, r - 1.0), (18, 64, 140))           # rim

    def meridian(a):
        outer = lambda x, y: ((x - cx) / (a + 0.5)) ** 2 + ((y - cy) / r) ** 2 <= 1
        inner = lambda x, y: ((x - cx) / max(a - 0.5, 0.01)) ** 2 + ((y - cy) / (r - 0.6)) ** 2 < 1
        return both(globe, lambda x, y: outer(x, y) and not inner(x, y))

    for a in (3.8, 8.0):
        c.paint(meridian(a), line)
    c.paint(both(globe, rect(cx - 0.5, cy - r, cx + 0.5, cy + r)), line)
    for y0 in (cy - 6.2, cy - 0.5, cy + 5.2):
        c.paint(both(disc(cx, cy, r - 1.0), rect(0, y0, SIZE, y0 + 1.0)), line)

    # A ribbon across the foot of the globe says what the logo stands for: "www".
    c.paint(rounded(2, 22, 30, 29, 1.5), (214, 92, 32))
    c.paint(rect(3, 28, 29, 29), (170, 64, 20))               # the ribbon's lower edge
    w = ("X...X",
         "X...X",
         "X.X.X",
         "X.X.X",
         ".X.X.")
    for letter in range(3):
        left = 7 + 6 * letter
        for row, bits in enumerate(w):
            for col, bit in enumerate(bits):
                if bit == "X":
                    c.paint(rect(left + col, 23 + row, left + col + 1, 24 + row), (255, 255, 255))
    frame(c, (28, 48, 72))
    return c.rgb()


def draw_van():
    c = Canvas((96, 168, 226))
    # Sky lightening towards the horizon.
    for y in range(1, 22):
        t = y / 21
        sky = (96 + 104 * t, 168 + 60 * t, 226 + 26 * t)
        c.paint(rect(0, y, SIZE, y + 1), sky)
    c.paint(disc(25, 6.5, 3.2), (255, 206, 64))               # sun
    for cx, cy, r in ((4.5, 5.2, 1.8), (7.5, 4.0, 2.4), (10.5, 5.4, 1.7)):
        c.paint(disc(cx, cy, r), (255, 255, 255))              # cloud
    c.paint(rect(3, 5.2, 12, 7), (255, 255, 255))
    c.paint(disc(4, 30, 12), (92, 168, 76))                   # hills
    c.paint(disc(28, 32, 13), (70, 150, 64))
    c.paint(rect(0, 25, SIZE, SIZE), (82, 86, 94))            # road
    for x in (2, 10, 18, 26):
        c.paint(rect(x, 29, x + 4, 30), (236, 236, 224))      # lane marks

    # The van faces right: a rounded body, white above and orange below.
    body = polygon([(3.5, 11.5), (22.0, 11.5), (28.5, 17.0), (28.5, 24.5), (3.5, 24.5)])
    body_round = rounded(3.5, 10.5, 28.5, 24.5, 2.2)
    shape = both(body, body_round)
    c.paint(rounded(7, 8.5, 19, 11.6, 1.0), (246, 172, 104))  # pop-up roof
    c.paint(shape, (248, 246, 238))
    c.paint(both(shape, rect(0, 18.5, SIZE, 25)), (232, 108, 40))
    c.paint(both(shape, rect(0, 18.5, SIZE, 19.3)), (250, 250, 250))  # the stripe between the colours
    glass = (120, 186, 232)
    c.paint(polygon([(21.5, 13.2), (23.0, 13.2), (27.2, 17.5), (21.5, 17.5)]), glass)  # windscreen
    c.paint(rounded(5.5, 13.2, 11, 17.5, 0.8), glass)
    c.paint(rounded(12.5, 13.2, 17.5, 17.5, 0.8), glass)
    c.paint(rect(18.5, 13.2, 19.5, 23.5), (200, 196, 188))     # door seam
    c.paint(rect(27.2, 19.8, 28.6, 21.4), (255, 230, 120))    # headlamp
    c.paint(rect(27.0, 22.8, 29.5, 24.2), (60, 62, 70))       # bumper
    c.paint(rect(2.5, 22.8, 4.5, 24.2), (60, 62, 70))
    for cx in (9.0, 23.0):
        c.paint(disc(cx, 24.5, 3.2), (32, 34, 40))            # wheels
        c.paint(disc(cx, 24.5, 1.3), (176, 178, 184))
    frame(c, (28, 48, 72))
    return c.rgb()


def median_cut(pixels, count):
    """A palette of at most count colours for the pixels, by splitting the widest box."""
    boxes = [sorted(set(pixels))]
    weight = {}
    for p in pixels:
        weight[p] = weight.get(p, 0) + 1
    while len(boxes) < count:
        splittable = [b for b in boxes if len(b) > 1]
        if not splittable:
            break

        def spread(box):
            return max(max(p[i] for p in box) - min(p[i] for p in box) for i in range(3))

        box = max(splittable, key=spread)
        axis = max(range(3), key=lambda i: max(p[i] for p in box) - min(p[i] for p in box))
        box.sort(key=lambda p: (p[axis], p))
        half = len(box) // 2
        boxes.remove(box)
        boxes += [box[:half], box[half:]]
    palette = []
    for box in boxes:
        total = sum(weight[p] for p in box)
        palette.append(tuple(round(sum(p[i] * weight[p] for p in box) / total) for i in range(3)))
    return sorted(set(palette))


def nearest(palette, p):
    return min(range(len(palette)), key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], p)))


def icon_24(rows):
    """A one-image icon file: BITMAPINFOHEADER, bottom-up BGR rows, a zero AND mask."""
    xor = b"".join(bytes(v for p in row for v in (p[2], p[1], p[0])) for row in reversed(rows))
    return icon_file(24, 0, b"", xor)


def icon_8(rows):
    flat = [p for row in rows for p in row]
    palette = median_cut(flat, 256)
    index = {p: nearest(palette, p) for p in set(flat)}
    entries = palette + [(0, 0, 0)] * (256 - len(palette))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in entries)
    xor = b"".join(bytes(index[p] for p in row) for row in reversed(rows))
    return icon_file(8, 256, table, xor)


def icon_file(bits, colours, table, xor):
    mask = bytes(SIZE * 4)  # one bit a pixel, rows of 32 bits: all zero, nothing transparent
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, bits, 0, len(xor) + len(mask), 0, 0,
                         colours, 0)
    image = header + table + xor + mask
    # The entry's colour count is a byte, so 256 colours are written as 0.
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, colours % 256, 0, 1, bits,
                                                           len(image), 6 + 16)
    return directory + image


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = Path(__file__).resolve().parent
    van = draw_van()
    (here / "tessolario.ico").write_bytes(icon_24(van))
    (here / "tessolario.png").write_bytes(png(van))
    (here / "logo_cg.ico").write_bytes(icon_8(draw_web()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
