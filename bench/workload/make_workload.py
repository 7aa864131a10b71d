#!/usr/bin/env python3
"""Writes the benchmark workload as a content tree of the game: 300 balls (or
BALLS) falling into an open box, and the ball's picture.

    make_workload.py OUT_DIR [BALLS]

The balls stand in rows of 20 at 300 and fewer; more balls make the 15 rows
longer and the box as much wider (layout below), so each ball falls as far and
lands in as deep a heap as at 300, and the work grows with the count alone. The
plain comparison program (bench/plain/plain.cpp, --balls N) builds the same
world in code from the same numbers, and draws the same picture from OUT_DIR/sprites.
"""
import json
import math
import os
import struct
import sys
import zlib

DEFAULT_BALLS = 300
RADIUS = 0.2
BALL_PIXELS = 32
BALL_UNITS = 0.4  # the ball's picture is drawn this wide
BACKGROUND = "#20242e"
EDGE_COLOUR = "#e8e2c8"


def ball_pixels(size):
    """An orange ball with a light stripe, so its turning shows; 4x4 samples per pixel."""
    rows = []
    c = size / 2
    for y in range(size):
        row = bytearray()
        for x in range(size):
            cover = 0
            stripe = 0
            for sy in range(4):
                for sx in range(4):
                    px = x + (sx + 0.5) / 4 - c
                    py = y + (sy + 0.5) / 4 - c
                    if px * px + py * py <= (c - 0.5) ** 2:
                        cover += 1
                        if abs(py) < size * 0.09:
                            stripe += 1
            a = cover / 16
            k = stripe / max(1, cover)
            shade = 1.0 - 0.25 * (math.hypot(x - c * 0.7, y - c * 0.7) / size)
            r = (240 * (1 - k) + 255 * k) * shade
            g = (130 * (1 - k) + 236 * k) * shade
            b = (40 * (1 - k) + 190 * k) * shade
            row += bytes((min(255, int(r)), min(255, int(g)), min(255, int(b)), int(round(a * 255))))
        rows.append(bytes(row))
    return rows


def write_png(path, rows, size):
    raw = b"".join(b"\0" + r for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def layout(balls):
    """Columns, rows, the box's half width and its walls' height for `balls` balls.
    plain.cpp's Layout is the same arithmetic."""
    cols = 20 if balls <= 300 else (balls + 14) // 15
    rows = (balls + cols - 1) // cols
    return cols, rows, 6 * cols / 20, 2 + 0.5 * rows


def scene(balls):
    objects = [{"name": "Main Camera", "position": [0, 4.5, -10],
                "components": [{"type": "Camera", "halfHeight": 5, "background": BACKGROUND}]}]
    cols, rows, half, top = layout(balls)
    # Three edges: the floor at y = 0 and the walls at x = +-half up to top (6 and 9.5 at 300 balls).
    edges = [[[-half, top], [-half, 0]], [[-half, 0], [half, 0]], [[half, 0], [half, top]]]
    box = [{"type": "RigidBody", "bodyType": "static"}]
    box += [{"type": "EdgeCollider", "points": e, "friction": 0.2} for e in edges]
    box.append({"type": "LineRenderer", "points": [[-half, top], [-half, 0], [half, 0], [half, top]],
                "color": EDGE_COLOUR})
    objects.append({"name": "Box", "components": box})
    for i in range(balls):
        row, col = divmod(i, cols)
        x = -0.25 * (cols - 1) + 0.5 * col + (0.1 if row % 2 else 0)
        y = 2 + 0.5 * row
        objects.append({"name": "Ball%d" % i, "position": [round(x, 4), round(y, 4), 0],
                        "components": [
                            {"type": "SpriteRenderer", "sprite": "ball", "order": 1},
                            {"type": "CircleCollider", "radius": RADIUS, "density": 1, "friction": 0.2,
                             "bounciness": 0},
                            {"type": "RigidBody", "linearDamping": 0, "angularDamping": 0}]})
    return {"objects": objects}


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and not sys.argv[2].isdigit()) \
            or (len(sys.argv) == 3 and not 1 <= int(sys.argv[2]) <= 100000):
        sys.exit("usage: make_workload.py OUT_DIR [BALLS] (BALLS: a whole number, 1 to 100000)")
    out = sys.argv[1]
    balls = int(sys.argv[2]) if len(sys.argv) == 3 else DEFAULT_BALLS
    for d in ("scenes", "templates", "sprites"):
        os.makedirs(os.path.join(out, d), exist_ok=True)
    with open(os.path.join(out, "build.json"), "w") as f:
        json.dump({"scenes": ["balls"]}, f)
    with open(os.path.join(out, "scenes", "balls.json"), "w") as f:
        json.dump(scene(balls), f, indent=0)
    with open(os.path.join(out, "sprites.json"), "w") as f:
        json.dump({"ball": {"ppu": BALL_PIXELS / BALL_UNITS, "pivot": [0.5, 0.5]}}, f)
    write_png(os.path.join(out, "sprites", "ball.png"), ball_pixels(BALL_PIXELS), BALL_PIXELS)


if __name__ == "__main__":
    main()
