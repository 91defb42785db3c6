#!/usr/bin/env python3
"""Draws the pictures of the hidden-object search into assets/textures/search/.

Every picture is made of simple shapes (distance functions, 4x4 samples per pixel for
smooth edges) so that the art stays the game's own and can be changed here and drawn
again:  python3 scripts/make_search_sprites.py
Only the standard library is used (zlib for the PNG data).
"""

import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "textures", "search")
SAMPLES = 4


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) floats in 0..1, top row first."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---- shapes: each takes a point (x, y) in -1..1 (y up) and gives a signed distance


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, round_=0.0):
    def d(x, y):
        qx = abs(x - cx) - hw + round_
        qy = abs(y - cy) - hh + round_
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - round_

    return d


def ring(cx, cy, r, width):
    c = circle(cx, cy, r)
    return lambda x, y: abs(c(x, y)) - width


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def polygon(points):
    def d(x, y):
        inside = False
        best = 1e9
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
            ex, ey = bx - ax, by - ay
            t = max(0, min(1, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
        return -best if inside else best

    return d


def rotated(shape, degrees, cx=0.0, cy=0.0):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)

    def d(x, y):
        x, y = x - cx, y - cy
        return shape(c * x + s * y + cx, -s * x + c * y + cy)

    return d


def star_points(cx, cy, outer, inner, n=5, turn=90):
    pts = []
    for i in range(n * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart(x, y):
    # Two circles and a point below them.
    return union(circle(-0.36, 0.25, 0.42), circle(0.36, 0.25, 0.42),
                 polygon([(-0.74, 0.12), (0.74, 0.12), (0, -0.78)]))(x, y)


# ---- painting: layers of (shape, colour, optional vertical gradient colour)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def over(dst, src):
    a = src[3] + dst[3] * (1 - src[3])
    if a <= 0:
        return (0, 0, 0, 0)
    return tuple((src[i] * src[3] + dst[i] * dst[3] * (1 - src[3])) / a for i in range(3)) + (a,)


def paint(width, height, layers, background=(0, 0, 0, 0)):
    aspect = width / height
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) / SAMPLES) / width * 2 - 1) * aspect
                    y = 1 - (py + (sy + 0.5) / SAMPLES) / height * 2
                    colour = background
                    for shape, top, bottom in layers:
                        if shape(x, y) <= 0:
                            c = top if bottom is None else mix(top, bottom, (1 - y) / 2)
                            colour = over(colour, c)
                    # Premultiplied sums keep the edges free of dark fringes.
                    acc[0] += colour[0] * colour[3]
                    acc[1] += colour[1] * colour[3]
                    acc[2] += colour[2] * colour[3]
                    acc[3] += colour[3]
            n = SAMPLES * SAMPLES
            a = acc[3] / n
            row.append((acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a) if a > 0 else
                       (0, 0, 0, 0))
        rows.append(row)
    return rows


def rgb(hex_, a=1.0):
    return (int(hex_[0:2], 16) / 255, int(hex_[2:4], 16) / 255, int(hex_[4:6], 16) / 255, a)


OUTLINE = rgb("3b2a20")


def outlined(shape, width=0.06):
    return lambda x, y: shape(x, y) - width


def sprite(name, layers, size=128, width=None):
    w = width or size
    write_png(os.path.join(OUT, name + ".png"), w, size, paint(w, size, layers))
    print("wrote", name)


def objects():
    apple = union(circle(-0.22, -0.08, 0.52), circle(0.22, -0.08, 0.52))
    stem = box(0.0, 0.55, 0.05, 0.2, 0.04)
    leaf = rotated(union(circle(0.22, 0.62, 0.16), circle(0.38, 0.62, 0.16)), -25, 0.3, 0.62)
    sprite("apple", [
        (outlined(union(apple, stem, leaf)), OUTLINE, None),
        (apple, rgb("ff5a4e"), rgb("c8262b")),
        (stem, rgb("7a4a2a"), None),
        (leaf, rgb("7fd35a"), rgb("3f9b35")),
        (circle(-0.32, 0.15, 0.12), rgb("ffffff", 0.55), None),
    ])
    star = polygon(star_points(0, -0.02, 0.92, 0.4))
    sprite("star", [
        (outlined(star), OUTLINE, None),
        (star, rgb("ffe066"), rgb("f4a52a")),
        (polygon(star_points(-0.12, 0.1, 0.22, 0.1)), rgb("ffffff", 0.5), None),
    ])
    sprite("heart", [
        (outlined(heart), OUTLINE, None),
        (heart, rgb("ff8fb8"), rgb("e0407a")),
        (circle(-0.4, 0.36, 0.12), rgb("ffffff", 0.55), None),
    ])
    bow = ring(-0.45, 0.0, 0.3, 0.11)
    shaft = box(0.25, 0.0, 0.5, 0.09, 0.03)
    teeth = union(box(0.6, -0.18, 0.06, 0.12), box(0.38, -0.16, 0.06, 0.1))
    key = union(bow, shaft, teeth)
    sprite("key", [
        (outlined(key), OUTLINE, None),
        (key, rgb("ffd45e"), rgb("d49a22")),
    ])
    body = box(-0.1, -0.08, 0.48, 0.56, 0.14)
    handle = ring(0.45, -0.02, 0.24, 0.09)
    cup = union(body, handle)
    sprite("cup", [
        (outlined(cup), OUTLINE, None),
        (cup, rgb("6cc4ff"), rgb("2f86d8")),
        (box(-0.1, 0.22, 0.36, 0.08, 0.04), rgb("ffffff", 0.85), None),
        (heart_at(-0.1, -0.16, 0.22), rgb("ffffff", 0.9), None),
    ])
    ball = circle(0, 0, 0.82)
    sprite("ball", [
        (outlined(ball), OUTLINE, None),
        (ball, rgb("ffffff"), rgb("e4e4ea")),
        (subtract(ball, union(box(0, 0.5, 1, 0.22), box(0, -0.5, 1, 0.22))), rgb("4fb0ff"), None),
        (subtract(ball, union(box(0, 0, 1, 0.28), box(0, 0.86, 1, 0.14), box(0, -0.86, 1, 0.14))),
         rgb("ff6b5e"), None),
        (circle(-0.3, 0.35, 0.14), rgb("ffffff", 0.6), None),
    ])


def heart_at(cx, cy, scale):
    return lambda x, y: heart((x - cx) / scale, (y - cy) / scale) * scale


def interface():
    lens = circle(-0.15, 0.15, 0.55)
    rim = ring(-0.15, 0.15, 0.55, 0.1)
    handle = rotated(box(0.55, -0.55, 0.34, 0.11, 0.08), 45, 0.55, -0.55)
    sprite("glass", [
        (outlined(union(rim, handle)), OUTLINE, None),
        (lens, rgb("bfe8ff", 0.25), None),
        (rim, rgb("fff1c2"), rgb("e2b85a")),
        (handle, rgb("8a5a3a"), rgb("5a3a22")),
        (rotated(box(-0.35, 0.4, 0.18, 0.05, 0.05), -45, -0.35, 0.4), rgb("ffffff", 0.7), None),
    ])
    face = circle(0, -0.05, 0.78)
    sprite("clock", [
        (outlined(union(face, box(0, 0.82, 0.14, 0.1, 0.04))), OUTLINE, None),
        (face, rgb("ffffff"), rgb("dfe6f0")),
        (box(0, 0.82, 0.14, 0.1, 0.04), rgb("ffffff"), None),
        (box(0, 0.22, 0.05, 0.3, 0.05), OUTLINE, None),
        (rotated(box(0.17, -0.05, 0.2, 0.05, 0.05), -20, 0, -0.05), OUTLINE, None),
        (circle(0, -0.05, 0.08), rgb("e84a4a"), None),
    ])
    speaker = union(box(-0.45, 0, 0.17, 0.25, 0.04),
                    polygon([(-0.35, 0.22), (0.05, 0.62), (0.05, -0.62), (-0.35, -0.22)]))
    waves = union(subtract(ring(0.05, 0, 0.42, 0.07), box(-0.4, 0, 0.45, 1)),
                  subtract(ring(0.05, 0, 0.72, 0.07), box(-0.4, 0, 0.45, 1)))
    cross = union(rotated(box(0.55, 0, 0.3, 0.07, 0.05), 45, 0.55, 0),
                  rotated(box(0.55, 0, 0.3, 0.07, 0.05), -45, 0.55, 0))
    for name, extra, tint in (("sound_on", waves, rgb("ffffff")), ("sound_off", cross, rgb("ff9a8a"))):
        sprite(name, [
            (circle(0, 0, 0.98), rgb("5cc46a"), rgb("2e8e46")) if name == "sound_on" else
            (circle(0, 0, 0.98), rgb("9aa3b0"), rgb("66707e")),
            (speaker, rgb("ffffff"), None),
            (extra, tint, None),
        ])
    pause = union(box(-0.22, 0, 0.12, 0.42, 0.05), box(0.22, 0, 0.12, 0.42, 0.05))
    play = polygon([(-0.25, 0.45), (0.5, 0), (-0.25, -0.45)])
    house = union(polygon([(-0.55, 0.05), (0, 0.55), (0.55, 0.05)]), box(0, -0.25, 0.38, 0.32))
    door = box(0, -0.38, 0.1, 0.19, 0.03)
    retry = union(subtract(ring(0, 0, 0.42, 0.1), box(0.3, 0.35, 0.3, 0.35)),
                  polygon([(0.05, 0.62), (0.4, 0.42), (0.05, 0.2)]))
    bag = union(box(0, -0.12, 0.45, 0.4, 0.1), subtract(ring(0, 0.28, 0.22, 0.06), box(0, 0.1, 0.5, 0.18)))
    for name, glyph, top, bottom in (
            ("button_pause", pause, "ffb347", "f07c1c"),
            ("button_play", play, "6ed66b", "2f9e45"),
            ("button_home", subtract(house, door), "6cb8ff", "2f74d8"),
            ("button_retry", retry, "ffb347", "f07c1c"),
            ("button_more", bag, "c79bff", "8454d8")):
        sprite(name, [
            (circle(0, -0.06, 0.94), rgb("000000", 0.25), None),
            (circle(0, 0, 0.94), rgb(top), rgb(bottom)),
            (circle(0, 0, 0.8), rgb("ffffff", 0.12), None),
            (glyph, rgb("ffffff"), None),
        ])
    # A white rounded panel and a bar, tinted by the scene.
    sprite("panel", [(box(0, 0, 1.9, 0.92, 0.3), rgb("ffffff"), rgb("e8eef6"))], size=128, width=256)
    sprite("bar", [(box(0, 0, 3.85, 0.9, 0.5), rgb("ffffff"), rgb("dfe7f2"))], size=64, width=256)


def background():
    # A warm tabletop with soft spots: calm behind the busy grid.
    w, h = 320, 180
    spots = [circle(-1.2, 0.5, 0.55), circle(1.3, -0.4, 0.7), circle(0.2, 0.85, 0.35),
             circle(-0.5, -0.7, 0.4), circle(1.5, 0.8, 0.3)]
    layers = [(box(0, 0, 2, 1.1), rgb("ffe9c7"), rgb("f3c98f"))]
    layers += [(s, rgb("ffffff", 0.13), None) for s in spots]
    write_png(os.path.join(OUT, "background.png"), w, h, paint(w, h, layers))
    print("wrote background")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    objects()
    interface()
    background()
