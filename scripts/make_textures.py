#!/usr/bin/env python3
"""Draws the game's own textures into assets/textures/ (PNG, RGBA), with no library beyond
Python's own. Run it again after changing a picture here; the PNGs are committed."""
import math
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures")


def write_png(name, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            r, g, b, a = pixel(x, y)
            rows += bytes((clamp(r), clamp(g), clamp(b), clamp(a)))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png)


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def noise(seed):
    rnd = random.Random(seed)
    table = [rnd.random() for _ in range(4096)]
    return lambda x, y: table[(x * 73 + y * 151) % 4096]


def bricks(mortar, brick, rows=8, cols=4, seed=1):
    n = noise(seed)

    def px(x, y):
        bh = 128 // rows
        row = y // bh
        off = (bh * 2 if row % 2 else 0)
        bw = 128 // cols
        bx = (x + off) % bw
        if y % bh < 3 or bx < 3:
            return mortar + (255,)
        shade = 0.85 + 0.3 * n((x + off) // bw + row * 7, row)
        grain = 0.95 + 0.1 * n(x, y)
        return tuple(c * shade * grain for c in brick) + (255,)

    return px


def boards(light, dark, width=16, seed=2):
    n = noise(seed)

    def px(x, y):
        board = x // width
        if x % width == 0:
            return tuple(c * 0.6 for c in dark) + (255,)
        t = 0.5 + 0.5 * math.sin((y + board * 37) * 0.15 + n(board, 0) * 6)
        return mix(dark, light, 0.6 + 0.4 * t * n(x, y // 4)) + (255,)

    return px


def stones(seed=3):
    rnd = random.Random(seed)
    centres = [(rnd.uniform(0, 128), rnd.uniform(0, 128), rnd.uniform(0.75, 1.0)) for _ in range(22)]

    def px(x, y):
        best, second, tone = 1e9, 1e9, 1.0
        for cx, cy, t in centres:
            for ox in (-128, 0, 128):
                for oy in (-128, 0, 128):
                    d = (x - cx - ox) ** 2 + (y - cy - oy) ** 2
                    if d < best:
                        best, second, tone = d, best, t
                    elif d < second:
                        second = d
        edge = math.sqrt(second) - math.sqrt(best)
        if edge < 2.2:
            return (92, 90, 88, 255)
        return (170 * tone, 168 * tone, 160 * tone, 255)

    return px


def dance_floor():
    colours = [(255, 70, 160), (60, 200, 255), (255, 220, 60), (120, 255, 120)]

    def px(x, y):
        s = 32
        if x % s < 2 or y % s < 2:
            return (20, 16, 30, 255)
        c = colours[(x // s + 2 * (y // s)) % 4]
        glow = 1.0 - 0.5 * (abs((x % s) - s / 2) + abs((y % s) - s / 2)) / s
        return tuple(v * glow for v in c) + (255,)

    return px


def arrow(direction, colour):
    # A white arrow on a rounded, coloured key; the image's colour dims or lights it.
    def px(x, y):
        u, v = (x + 0.5) / 64 - 1, 1 - (y + 0.5) / 64  # -1..1, v up
        r = 0.28
        qx, qy = max(abs(u) - (1 - r), 0), max(abs(v) - (1 - r), 0)
        d = math.hypot(qx, qy) - r
        if d > 0:
            return (0, 0, 0, 0)
        # Turn the point so that the arrow always points up.
        if direction == "left":
            u, v = v, -u
        elif direction == "right":
            u, v = -v, u
        elif direction == "down":
            u, v = -u, -v
        head = v > 0.05 and abs(u) < (0.62 - v) * 1.1
        shaft = -0.6 < v <= 0.1 and abs(u) < 0.17
        edge = min(1, -d * 40)
        rim = d > -0.08
        base = tuple(c * (0.75 if rim else 1.0) for c in colour)
        if head or shaft:
            return (255, 255, 255, 255 * edge)
        return base + (255 * edge,)

    return px


def flag():
    # Flag day's own flag: a sky-blue field, a green hill and a yellow house with a red roof.
    def px(x, y):
        u, v = x / 128, 1 - y / 64
        col = (80, 170, 235)
        if v < 0.28 + 0.08 * math.sin(u * 5):
            col = (70, 170, 80)
        hx, hy = u - 0.5, v - 0.45
        if abs(hx) < 0.14 and -0.12 < hy < 0.1:
            col = (250, 210, 70)
            if abs(hx) < 0.035 and hy < 0.0:
                col = (140, 90, 50)
        if 0.1 <= hy < 0.1 + (0.2 - abs(hx)) * 0.9 and abs(hx) < 0.2:
            col = (210, 60, 50)
        if math.hypot(u - 0.85, v - 0.8) < 0.08:
            col = (255, 235, 110)
        return col + (255,)

    return px


def flowers(seed=4):
    rnd = random.Random(seed)
    blooms = [(rnd.uniform(0, 128), rnd.uniform(0, 128), rnd.choice(
        [(240, 70, 90), (250, 200, 60), (250, 250, 250), (170, 90, 220)])) for _ in range(40)]
    n = noise(seed)

    def px(x, y):
        for bx, by, c in blooms:
            dx, dy = (x - bx + 64) % 128 - 64, (y - by + 64) % 128 - 64
            d = math.hypot(dx, dy)
            if d < 2:
                return (250, 220, 90, 255)
            if d < 6:
                return c + (255,)
        g = 0.7 + 0.3 * n(x, y)
        return (60 * g, 130 * g, 50 * g, 255)

    return px


def row_panel():
    # The objective list's rows in the popup: a dark card with a light rim and an amber
    # mark down its left edge, clear of the row's text.
    def px(x, y):
        edge = min(x, 255 - x, y, 63 - y)
        if edge < 2:
            return (120, 150, 220, 255)
        if 4 <= x <= 8 and 10 <= y <= 53:
            return (255, 190, 80, 255)
        return mix((52, 66, 108), (36, 46, 80), y / 63) + (235,)

    return px


def objectives_icon():
    # A round orange button with a clipboard: the HUD's way into the objective list.
    def px(x, y):
        u, v = (x + 0.5) / 64 - 1, (y + 0.5) / 64 - 1
        d = math.hypot(u, v)
        if d > 1:
            return (0, 0, 0, 0)
        a = 255 * min(1, (1 - d) * 40)
        col = (255, 150, 50) if d < 0.9 else (200, 105, 30)
        if abs(u) < 0.42 and -0.5 < v < 0.58:
            col = (250, 250, 245)
            if abs(u) < 0.18 and -0.62 < v < -0.42:
                col = (120, 120, 130)
            for row in (-0.2, 0.08, 0.36):
                if abs(v - row) < 0.05 and -0.28 < u < 0.3:
                    col = (90, 110, 170)
        elif abs(u) < 0.2 and -0.62 < v < -0.42:
            col = (120, 120, 130)
        return col + (a,)

    return px


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png("wall_brick", 128, 128, bricks((205, 200, 190), (178, 74, 52)))
    write_png("wall_siding", 128, 128, boards((150, 190, 225), (95, 135, 180)))
    write_png("wall_stone", 128, 128, stones())
    write_png("dance_floor", 128, 128, dance_floor())
    write_png("flag_homeday", 128, 64, flag())
    write_png("flower_bed", 128, 128, flowers())
    write_png("objective_row", 256, 64, row_panel())
    write_png("objectives", 128, 128, objectives_icon())
    for name, colour in (("left", (230, 70, 120)), ("up", (60, 170, 240)),
                         ("down", (250, 180, 40)), ("right", (90, 200, 90))):
        write_png("dance_" + name, 128, 128, arrow(name, colour))


if __name__ == "__main__":
    main()
