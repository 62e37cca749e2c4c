#!/usr/bin/env python3
"""Draws the program's images: icon 128 (an auction gavel, as kobanto.ico with 32-bit images of the
sizes that windows take from 100 % to 200 % and a 256-colour one of 32x32, and for the desktop entry
in the icon theme's layout under hicolor/: kobanto.png of the sizes desktops ask for, and kobanto.svg
for any other) and cursor 132 (a pointing hand, finger tip at 12,1: hand.png for Qt, hand.cur with its
hot spot for Windows).

Standard library only. Run from anywhere: python3 res/draw_images.py
"""
import math
import os
import struct
import zlib

SIZE = 32  # the drawing's own units, and the cursor's size
# The small and big icon sizes at 100 %, 125 %, 150 % and 200 %: 16 and 32, 20 and 40, 24 and 48, 32
# and 64. Windows takes the image of the size it asks for, or scales the nearest one.
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64]
# The sizes of the desktops' menus, launchers and software centres.
THEME_SIZES = [32, 48, 64, 128]
HERE = os.path.dirname(os.path.abspath(__file__))


# --- the gavel, drawn as shapes: sampled 4x4 per pixel for the images, written as they are for SVG ---

HEAD_CENTRE = (19.5, 10.5)
HEAD_ANGLE = 45  # degrees: the head's own frame, u along the head and v across it, turned this far


def head_coordinates(px, py):
    """The point in the head's own frame."""
    angle = math.radians(HEAD_ANGLE)
    x, y = px - HEAD_CENTRE[0], py - HEAD_CENTRE[1]
    return x * math.cos(angle) + y * math.sin(angle), -x * math.sin(angle) + y * math.cos(angle)


def svg_colour(colour):
    return "#%02x%02x%02x" % colour


class Ellipse:
    def __init__(self, cx, cy, rx, ry):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry

    def contains(self, px, py):
        return ((px - self.cx) / self.rx) ** 2 + ((py - self.cy) / self.ry) ** 2 <= 1.0

    def svg(self, fill):
        return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (self.cx, self.cy, self.rx, self.ry, fill)


class Capsule:
    """A segment from a to b thickened by radius."""

    def __init__(self, ax, ay, bx, by, radius):
        self.ax, self.ay, self.bx, self.by, self.radius = ax, ay, bx, by, radius

    def contains(self, px, py):
        dx, dy = self.bx - self.ax, self.by - self.ay
        t = max(0.0, min(1.0, ((px - self.ax) * dx + (py - self.ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - (self.ax + t * dx), py - (self.ay + t * dy)) <= self.radius

    def svg(self, fill):
        return ('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g" stroke-linecap="round"/>'
                % (self.ax, self.ay, self.bx, self.by, fill, 2 * self.radius))


class HeadBand:
    """Across the head, from v0 to v1 (and mirrored, from -v1 to -v0), over the head's length."""

    LENGTH = 4.2  # |u| at most

    def __init__(self, v0, v1):
        self.v0, self.v1 = v0, v1

    def contains(self, px, py):
        u, v = head_coordinates(px, py)
        return abs(u) <= self.LENGTH and self.v0 <= abs(v) <= self.v1

    def svg(self, fill):
        def rect(top, bottom):
            return '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (
                -self.LENGTH, top, 2 * self.LENGTH, bottom - top, fill)

        rects = rect(-self.v1, self.v1) if self.v0 == 0 else rect(-self.v1, -self.v0) + rect(self.v0, self.v1)
        return '<g transform="translate(%g %g) rotate(%g)">%s</g>' % (HEAD_CENTRE + (HEAD_ANGLE, rects))


def head_shade(u):
    """The head's light falls from the u = -4.2 side: 1 there, 0.65 on the other side."""
    return 1.0 - 0.35 * (u + HeadBand.LENGTH) / (2 * HeadBand.LENGTH)


class Layer:
    """A shape in one colour, shaded along the head where `shaded`; only below y where `below` is given."""

    def __init__(self, shape, colour, shaded=False, below=None):
        self.shape, self.colour, self.shaded, self.below = shape, colour, shaded, below

    def colour_at(self, px, py):
        if self.below is not None and py <= self.below:
            return None
        if not self.shape.contains(px, py):
            return None
        if not self.shaded:
            return self.colour + (255,)
        shade = head_shade(head_coordinates(px, py)[0])
        return tuple(int(c * shade) for c in self.colour) + (255,)


# Later layers lie on top.
GAVEL = [
    # The sound block: a wooden disc seen from the side, its lower rim in shadow.
    Layer(Ellipse(12.0, 26.5, 10.5, 3.2), (160, 100, 50)),
    Layer(Ellipse(12.0, 26.5, 10.5, 3.2), (120, 70, 30), below=26.5),
    Layer(Ellipse(12.0, 25.6, 10.5, 2.6), (185, 125, 65)),
    # The handle, from lower left up into the head, with its highlight (which lies within it).
    Layer(Capsule(5.0, 20.0, 18.0, 12.0, 1.7), (150, 90, 40)),
    Layer(Capsule(5.0, 19.2, 18.0, 11.2, 0.6), (200, 140, 80)),
    # The head: a barrel across the handle with two brass bands and darker ends.
    Layer(HeadBand(0, 8.5), (170, 105, 45), shaded=True),
    Layer(HeadBand(4.5, 6.0), (235, 190, 60), shaded=True),
    Layer(HeadBand(7.8, 8.5), (120, 70, 30), shaded=True),
]


def gavel_colour(px, py):
    """RGBA of one sample."""
    colour = None
    for layer in GAVEL:
        colour = layer.colour_at(px, py) or colour
    return colour


def gavel_svg():
    """The same shapes on the drawing's own 32 x 32 units, for any size."""
    defs, body = [], []
    for index, layer in enumerate(GAVEL):
        fill = svg_colour(layer.colour)
        if layer.shaded:
            dark = tuple(c * head_shade(HeadBand.LENGTH) for c in layer.colour)
            defs.append('<linearGradient id="shade%d" gradientUnits="userSpaceOnUse" x1="%g" y1="0" x2="%g" '
                        'y2="0"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
                        '</linearGradient>' % (index, -HeadBand.LENGTH, HeadBand.LENGTH, fill,
                                               svg_colour(tuple(round(c) for c in dark))))
            fill = "url(#shade%d)" % index
        shape = layer.shape.svg(fill)
        if layer.below is not None:
            defs.append('<clipPath id="below%d"><rect x="0" y="%g" width="%d" height="%g"/></clipPath>'
                        % (index, layer.below, SIZE, SIZE - layer.below))
            shape = '<g clip-path="url(#below%d)">%s</g>' % (index, shape)
        body.append(shape)
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (SIZE, SIZE, SIZE, SIZE), "<defs>"] + defs + ["</defs>"] + body + ["</svg>"]
    return "\n".join(lines) + "\n"


def draw_gavel(size):
    """size x size RGBA rows, top row first."""
    samples = 4
    scale = SIZE / size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            total = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = gavel_colour((x + (sx + 0.5) / samples) * scale, (y + (sy + 0.5) / samples) * scale)
                    if c:
                        for i in range(3):
                            total[i] += c[i]
                        total[3] += 255
            n = samples * samples
            covered = total[3] // 255
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(total[i] // covered for i in range(3)) + (total[3] // n,))
        rows.append(row)
    return rows


# --- the hand cursor, as pixel art -----------------------------------------------------------------

HAND = [
    "................................",
    "...........XX...................",
    "..........XooX..................",
    "..........XooX..................",
    "..........XooX..................",
    "..........XooX..................",
    "..........XooXXX................",
    "..........XooXooXXX.............",
    "..........XooXooXooXX...........",
    "..........XooXooXooXoX..........",
    "......XX..XooooooooXooX.........",
    ".....XooX.XoooooooooooX.........",
    ".....XoooXXoooooooooooX.........",
    "......XoooXoooooooooooX.........",
    ".......XooXoooooooooooX.........",
    ".......XoooooooooooooX..........",
    "........XooooooooooooX..........",
    "........XooooooooooooX..........",
    ".........XooooooooooX...........",
    ".........XooooooooooX...........",
    "..........XooooooooX............",
    "..........XooooooooX............",
    "..........XXXXXXXXXX............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
]
HAND_COLOURS = {".": (0, 0, 0, 0), "X": (0, 0, 0, 255), "o": (255, 255, 255, 255)}


def draw_hand():
    assert len(HAND) == SIZE and all(len(row) == SIZE for row in HAND)
    assert HAND[1][12] == "X", "the finger tip is the hot spot 12,1"
    return [[HAND_COLOURS[c] for c in row] for row in HAND]


# --- file formats ----------------------------------------------------------------------------------

def png(rows):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def and_mask(rows, opaque):
    """1 bit per pixel, bottom row first, rows padded to 32 bits: set where transparent."""
    words = (len(rows[0]) + 31) // 32
    out = b""
    for row in reversed(rows):
        bits = 0
        for x, px in enumerate(row):
            if not opaque(px):
                bits |= 1 << (32 * words - 1 - x)
        out += bits.to_bytes(4 * words, "big")
    return out


def bmp_info(size, bit_count, colours_used):
    # The height counts the XOR image and the AND mask.
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bit_count, 0, 0, 0, 0, colours_used, 0)


def icon_image_32(rows):
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    return bmp_info(len(rows), 32, 0) + pixels + and_mask(rows, lambda px: px[3] > 0)


def palette_256(rows):
    """A 6x6x6 colour cube and the 40 colours the image uses most, so the wood keeps its tones."""
    levels = [0, 51, 102, 153, 204, 255]
    entries = [(r, g, b) for r in levels for g in levels for b in levels]
    counts = {}
    for row in rows:
        for r, g, b, a in row:
            if a >= 128:
                key = (r & 0xF8, g & 0xF8, b & 0xF8)
                counts[key] = counts.get(key, 0) + 1
    common = sorted(counts, key=lambda c: (-counts[c], c))[:40]
    return entries + common + [(0, 0, 0)] * (40 - len(common))


def icon_image_8(rows):
    palette = palette_256(rows)

    def nearest(r, g, b):
        return min(range(len(palette)), key=lambda i: sum((p - q) ** 2 for p, q in zip(palette[i], (r, g, b))))

    opaque = lambda px: px[3] >= 128
    indices = b""
    for row in reversed(rows):
        for px in row:
            if opaque(px):
                # Blend the edge onto white, where the icon mostly stands.
                a = px[3] / 255
                r, g, b = (round(c * a + 255 * (1 - a)) for c in px[:3])
                indices += bytes((nearest(r, g, b),))
            else:
                indices += b"\0"
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    return bmp_info(len(rows), 8, 256) + table + indices + and_mask(rows, opaque)


def ico(images):
    """images: (size, bit_count, colour_count, data) in directory order."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    directory, body = b"", b""
    for size, bit_count, colour_count, data in images:
        directory += struct.pack("<BBBBHHII", size, size, colour_count, 0, 1, bit_count, len(data), offset + len(body))
        body += data
    return header + directory + body


def cur(image, hot_x, hot_y):
    """One 32-bit cursor image: an icon file whose directory holds the hot spot."""
    header = struct.pack("<HHH", 0, 2, 1)
    directory = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot_x, hot_y, len(image), len(header) + 16)
    return header + directory + image


def main():
    gavels = {size: draw_gavel(size) for size in sorted(set(ICON_SIZES + THEME_SIZES))}
    with open(os.path.join(HERE, "kobanto.ico"), "wb") as f:
        # A colour count of 0 in the directory means 256 colours.
        images = [(SIZE, 8, 0, icon_image_8(gavels[SIZE]))]
        images += [(size, 32, 0, icon_image_32(gavels[size])) for size in ICON_SIZES]
        f.write(ico(images))
    for size in THEME_SIZES:
        folder = os.path.join(HERE, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "kobanto.png"), "wb") as f:
            f.write(png(gavels[size]))
    folder = os.path.join(HERE, "hicolor", "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "kobanto.svg"), "w") as f:
        f.write(gavel_svg())
    hand = draw_hand()
    with open(os.path.join(HERE, "hand.png"), "wb") as f:
        f.write(png(hand))
    with open(os.path.join(HERE, "hand.cur"), "wb") as f:
        f.write(cur(icon_image_32(hand), 12, 1))


if __name__ == "__main__":
    main()
