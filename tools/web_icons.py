#!/usr/bin/env python3
"""Draws the home-screen icons of the browser game.

    web_icons.py OUT_DIR

Our red ball (the one in the logo, drawn by art_kit.svg.ball_group) on the
loading screen's blue, with the factory's roof stripes behind it.  Writes
icon-192.png and icon-512.png (rounded corners, for launchers that show the
picture as it is), icon-maskable-512.png (full bleed, everything that
matters inside the middle 80 %, for launchers that cut their own shape) and
apple-touch-icon.png (180 px, the size iPhones ask for).
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from art_kit import svg as art  # noqa: E402

SKY_TOP = "#43b8ea"
SKY_BOTTOM = "#1d6f9c"


def icon_svg(maskable):
    size = 512
    # The ball fills less of a maskable icon: launchers may cut it to a circle of 80 %.
    r = 124 if maskable else 150
    cx, cy = size / 2, size / 2 - 6
    defs = art.lin("sky", [(0, SKY_TOP), (1, SKY_BOTTOM)])
    d, ball = art.ball_group(cx, cy, r, art.BALL_RED, gid="ib", face=True)
    defs += d + art.drop_shadow("ish", 0, 10, 10, 0.35)
    corner = 0 if maskable else 104
    body = art.rrect(0, 0, size, size, corner, 'fill="url(#sky)"')
    # Roof stripes, as over the main menu, faint.
    for i in range(-2, 7):
        x = i * 96
        body += ('<path d="M%d,0 L%d,0 L%d,%d L%d,%d Z" fill="#ffffff" fill-opacity="0.10"/>'
                 % (x, x + 40, x + 40 + 160, size, x + 160, size))
    if not maskable:
        body = '<clipPath id="round"><rect width="%d" height="%d" rx="%d"/></clipPath><g clip-path="url(#round)">%s</g>' % (
            size, size, corner, body)
    # A belt under the ball.
    belt_y = cy + r + 18
    inset = 146 if maskable else 56
    body += art.rrect(inset, belt_y, size - 2 * inset, 30, 15,
                      'fill="%s" stroke="%s" stroke-width="8"' % ("#8a97ab", art.INK))
    body += '<g filter="url(#ish)">%s</g>' % ball
    return art.doc(size, size, body, defs)


def render(svg, px, path):
    r = subprocess.run(["rsvg-convert", "--format", "png", "-w", str(px), "-h", str(px), "-o", path],
                       input=svg.encode("utf-8"), stderr=subprocess.PIPE)
    if r.returncode != 0:
        sys.exit("web_icons.py: %s: %s" % (path, r.stderr.decode("utf-8", "replace").strip()))
    # A palette of 256 colours draws these flat shapes and soft shading the same
    # at half the bytes; pngquant leaves the file as it is when it cannot.
    subprocess.run(["pngquant", "--quality", "90-100", "--speed", "1", "--skip-if-larger", "--strip",
                    "--force", "--ext", ".png", path], stderr=subprocess.DEVNULL)


def main(argv):
    if len(argv) != 2:
        sys.exit("usage: web_icons.py OUT_DIR")
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    plain, maskable = icon_svg(False), icon_svg(True)
    render(plain, 192, os.path.join(out, "icon-192.png"))
    render(plain, 512, os.path.join(out, "icon-512.png"))
    render(maskable, 512, os.path.join(out, "icon-maskable-512.png"))
    render(maskable, 180, os.path.join(out, "apple-touch-icon.png"))


if __name__ == "__main__":
    main(sys.argv)
