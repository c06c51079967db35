#!/usr/bin/env python3
"""Draws the program's pictures and writes them as icons, PNGs and a bitmap.

    tessolario.ico  the window icon and the logo of imgCN, the camper pages: a
                    camper van on the road, 32 x 32, 24 bits per pixel
    logo_cg.ico     the logo of imgCG, the web site: a globe over a "www"
                    ribbon, 32 x 32, 8 bits per pixel with a 256-entry palette
    program.ico     the program file's icon on Windows: the camper van drawn at
                    every size Windows shows (16, 24, 32, 48, 64 and 256)
    document.ico    the icon of a data file (.tsl): a page with the van on it,
                    at the same sizes, transparent around the page
    hicolor/        the same pictures for the desktop's icon theme, one PNG a
                    size: apps/tessolario.png and the data file's type,
                    mimetypes/application-x-tessolario.png
    installer.bmp   the picture beside the installer's welcome and finish pages,
                    164 x 314, 24 bits per pixel

The two 32 x 32 icons the window shows are single-image files with an AND mask
of all zeros, so no pixel is transparent; at 32 x 32 every other picture of the
van has their pixels. The art is drawn in units of a 32 x 32 square and sampled
at each size, so every size is drawn, not scaled from another. Python 3 standard
library only; the output is the same byte for byte on every run. Run it from
anywhere: the files land next to it.
"""

import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 32  # the side of the art, in its own units
SUB = 4  # samples a pixel along each axis, for smooth edges on round shapes
ICON_SIZES = (16, 24, 32, 48, 64, 256)
# Windows wants the largest image of an icon as a PNG: a bitmap of 256 x 256 is 256 KB.
PNG_FROM = 256


class Shape:
    """A test of whether a point of the art is inside, with a box that holds every such point."""

    def __init__(self, inside, box):
        self.inside = inside
        self.box = box

    def __call__(self, x, y):
        return self.inside(x, y)


class Canvas:
    """Pixels of straight (not premultiplied) colour and coverage, painted in the art's units.

    unit is the pixels one unit of the art takes, (ox, oy) the pixel where the art's origin
    lies; only the art's square, [0, SIZE) on each axis, is painted.
    """

    def __init__(self, width, height, colour=None):
        self.width = width
        self.height = height
        if colour is None:
            self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(width)] for _ in range(height)]
        else:
            self.px = [[tuple(map(float, colour)) + (1.0,) for _ in range(width)] for _ in range(height)]
        self.place(0, 0, width / SIZE)

    def place(self, ox, oy, unit):
        self.ox, self.oy, self.unit = ox, oy, unit

    def rows(self, y0, y1):
        """Each pixel row whose top lies in [y0, y1) of the art, as its top and its height in units."""
        first = max(0, math.ceil(self.oy + y0 * self.unit - 1e-9))
        last = min(self.height, math.ceil(self.oy + y1 * self.unit - 1e-9))
        return [((j - self.oy) / self.unit, 1 / self.unit) for j in range(first, last)]

    def span(self, low, high, origin, count):
        first = math.floor(origin + low * self.unit) - 1
        last = math.floor(origin + high * self.unit) + 2
        return range(max(0, first), min(count, last))

    def paint(self, inside, colour):
        """Blends colour over every pixel by the share of its samples inside the shape."""
        x0, y0, x1, y1 = getattr(inside, "box", (0, 0, SIZE, SIZE))
        x0, y0, x1, y1 = max(x0, 0), max(y0, 0), min(x1, SIZE), min(y1, SIZE)
        if x0 >= x1 or y0 >= y1:
            return
        for y in self.span(y0, y1, self.oy, self.height):
            for x in self.span(x0, x1, self.ox, self.width):
                hits = 0
                for sy in range(SUB):
                    v = (y + (sy + 0.5) / SUB - self.oy) / self.unit
                    if not 0 <= v < SIZE:
                        continue
                    for sx in range(SUB):
                        u = (x + (sx + 0.5) / SUB - self.ox) / self.unit
                        if 0 <= u < SIZE and inside(u, v):
                            hits += 1
                if hits:
                    self.blend(x, y, colour, hits / (SUB * SUB))

    def blend(self, x, y, colour, a):
        *old, alpha = self.px[y][x]
        if alpha == 1.0:
            self.px[y][x] = tuple(o + (c - o) * a for o, c in zip(old, colour)) + (1.0,)
            return
        out = a + alpha * (1 - a)
        self.px[y][x] = tuple((c * a + o * alpha * (1 - a)) / out for o, c in zip(old, colour)) + (out,)

    def rgb(self):
        return [[tuple(max(0, min(255, round(c))) for c in p[:3]) for p in row] for row in self.px]

    def rgba(self):
        """Colour and coverage; a pixel with no coverage left is all zero, as an icon's mask leaves it."""
        def pixel(p):
            alpha = round(p[3] * 255)
            return tuple(max(0, min(255, round(c))) for c in p[:3]) + (alpha,) if alpha else (0, 0, 0, 0)
        return [[pixel(p) for p in row] for row in self.px]


def rect(x0, y0, x1, y1):
    return Shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, (x0, y0, x1, y1))


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return Shape(inside, (x0, y0, x1, y1))


def disc(cx, cy, r):
    return Shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r_out, r_in):
    return Shape(lambda x, y: r_in * r_in < (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out,
                 (cx - r_out, cy - r_out, cx + r_out, cy + r_out))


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
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(inside, (min(xs), min(ys), max(xs), max(ys)))


def both(a, b):
    boxes = [s.box for s in (a, b) if hasattr(s, "box")]
    box = (max(bx[0] for bx in boxes), max(bx[1] for bx in boxes), min(bx[2] for bx in boxes),
           min(bx[3] for bx in boxes)) if boxes else (0, 0, SIZE, SIZE)
    return Shape(lambda x, y: a(x, y) and b(x, y), box)


def frame(canvas, colour):
    """A border of one unit of the art, or at the small sizes of one pixel."""
    w = max(1, round(canvas.unit)) / canvas.unit
    outer = rect(0, 0, SIZE, SIZE)
    inner = rect(w, w, SIZE - w, SIZE - w)
    canvas.paint(lambda x, y: outer(x, y) and not inner(x, y), colour)


def draw_web(c):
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


VAN_SKY = (96, 168, 226)


def sky(t):
    """The sky of the van's picture, t from 0 at its top to 1 at the horizon."""
    return (96 + 104 * t, 168 + 60 * t, 226 + 26 * t)


def draw_van(c, framed=True):
    """The camper van on the road, over the art's square; the canvas is VAN_SKY there already."""
    # Sky lightening towards the horizon, a pixel row at a time.
    for y, h in c.rows(0, 22):
        c.paint(rect(0, y, SIZE, y + h), sky(y / 21))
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
    if framed:
        frame(c, (28, 48, 72))


def van(side):
    c = Canvas(side, side, VAN_SKY)
    draw_van(c)
    return c


def document(side):
    """A sheet with its top right corner folded, a few lines of data and the van as its mark."""
    c = Canvas(side, side)
    edge = (92, 100, 112)
    w = max(1, round(c.unit)) / c.unit  # the outline: a unit, or a pixel at the small sizes

    def snap(v):  # on whole pixels, so that the page's edges stay sharp at every size
        return round(v * c.unit) / c.unit

    fold = snap(7)
    left, top, right, bottom = snap(5), snap(1), snap(27), snap(31)
    c.paint(polygon([(left, top), (right - fold, top), (right, top + fold), (right, bottom), (left, bottom)]), edge)
    d = w * (math.sqrt(2) - 1)  # where the inner corner of the fold's outline lies
    c.paint(polygon([(left + w, top + w), (right - fold - d, top + w), (right - w, top + fold + d),
                     (right - w, bottom - w), (left + w, bottom - w)]), (252, 252, 248))
    c.paint(polygon([(right - fold, top), (right - fold, top + fold), (right, top + fold)]), edge)
    s = w * (1 + math.sqrt(2))  # the inner corners of the fold's outline, from its outer ones
    c.paint(polygon([(right - fold + w, top + s), (right - fold + w, top + fold - w), (right - s, top + fold - w)]),
            (214, 220, 230))
    for y, length in ((5.0, 12.0), (7.5, 9.0), (10.0, 14.0)):
        c.paint(rect(snap(8), snap(y), snap(8 + length), snap(y) + w), (150, 160, 176))  # the data on the page

    # The mark: the van's picture, half the page's width, on whole pixels.
    mark = round(side / 2)
    ox, oy = round(side * 8 / SIZE), round(side * 13 / SIZE)
    c.place(ox, oy, mark / SIZE)
    c.paint(rect(0, 0, SIZE, SIZE), VAN_SKY)
    draw_van(c)
    return c


def installer_picture():
    """The picture beside the installer's welcome and finish pages: the van under a deep sky."""
    width, height = 164, 314
    c = Canvas(width, height, VAN_SKY)
    top = (26, 70, 140)
    horizon = height - width  # the van's square stands on the bottom edge
    for j in range(horizon):
        t = j / horizon
        c.px[j] = [tuple(float(a + (b - a) * t) for a, b in zip(top, VAN_SKY)) + (1.0,)] * width
    c.place(0, horizon, width / SIZE)
    draw_van(c, framed=False)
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


def icon_image_32(rows):
    """One image of a many-size icon: bottom-up BGRA rows, then an AND mask set where nothing is drawn."""
    side = len(rows)
    xor = b"".join(bytes(v for p in row for v in (p[2], p[1], p[0], p[3])) for row in reversed(rows))
    stride = (side + 31) // 32 * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def many_size_icon(pictures):
    """An icon file with one image a size, smallest first; the largest as a PNG."""
    images = [png(rows) if len(rows) >= PNG_FROM else icon_image_32(rows) for rows in pictures]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for rows, image in zip(pictures, images):
        side = len(rows) % 256  # 256 is written as 0
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    channels = len(rows[0][0])
    colour_type = 6 if channels == 4 else 2  # RGBA or RGB
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def bitmap(rows):
    """A Windows bitmap file: bottom-up BGR rows, each padded to four bytes."""
    width, height = len(rows[0]), len(rows)
    pad = bytes((4 - 3 * width % 4) % 4)
    pixels = b"".join(bytes(v for p in row for v in (p[2], p[1], p[0])) + pad for row in reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


def main():
    here = Path(__file__).resolve().parent
    vans = {side: van(side) for side in ICON_SIZES}
    documents = {side: document(side) for side in ICON_SIZES}
    (here / "tessolario.ico").write_bytes(icon_24(vans[SIZE].rgb()))
    (here / "logo_cg.ico").write_bytes(icon_8(web_rows()))
    (here / "program.ico").write_bytes(many_size_icon([vans[s].rgba() for s in ICON_SIZES]))
    (here / "document.ico").write_bytes(many_size_icon([documents[s].rgba() for s in ICON_SIZES]))
    for side in ICON_SIZES:
        folder = here / "hicolor" / f"{side}x{side}"
        (folder / "apps").mkdir(parents=True, exist_ok=True)
        (folder / "mimetypes").mkdir(parents=True, exist_ok=True)
        (folder / "apps" / "tessolario.png").write_bytes(png(vans[side].rgb()))
        (folder / "mimetypes" / "application-x-tessolario.png").write_bytes(png(documents[side].rgba()))
    (here / "installer.bmp").write_bytes(bitmap(installer_picture()))
    return 0


def web_rows():
    c = Canvas(SIZE, SIZE, (236, 242, 248))
    draw_web(c)
    return c.rgb()


if __name__ == "__main__":
    sys.exit(main())
