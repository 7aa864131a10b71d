"""The art tool's SVG helpers: the house colours, number and path formatting,
gradients, shadows and glows, and the shapes several pictures share (the shiny
ball, stars, gears, snowflakes, the Ballworks logo).

Level files get this module as `art` in sprites(add, art).
"""

import colorsys
import math

PPU = 128          # pixels per world unit of the world sprites
INK = "#2e3350"    # outline colour shared by everything
FONT = "DejaVu Sans, Arial, Helvetica, sans-serif"

# Ball colours, by the colour code the player picks.
BALL_RED = "#ee3b3b"
BALL_GREEN = "#3cc24a"
BALL_WHITE = "#f7f8fc"


# --------------------------------------------------------------------------
# Small helpers


def hex_rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def rgb_hex(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, round(v * 255))) for v in (r, g, b))


def shade(c, f):
    """Darker (f < 1) version of a colour, keeping its hue."""
    h, l, s = colorsys.rgb_to_hls(*hex_rgb(c))
    return rgb_hex(*colorsys.hls_to_rgb(h, l * f, s))


def tint(c, f):
    """Lighter version of a colour: mixes f of white in."""
    r, g, b = hex_rgb(c)
    return rgb_hex(r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f)


def n(v):
    """Compact number for SVG text."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join("%s,%s" % (n(x), n(y)) for x, y in points)


def doc(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d"><defs>%s</defs>%s</svg>\n'
            % (w, h, w, h, defs, body))


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1, units=None):
    """Linear gradient; stops are (offset, colour[, opacity])."""
    u = ' gradientUnits="userSpaceOnUse"' if units else ""
    s = "".join('<stop offset="%s" stop-color="%s"%s/>'
                % (n(st[0]), st[1], ' stop-opacity="%s"' % n(st[2]) if len(st) > 2 else "")
                for st in stops)
    return ('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>'
            % (id_, n(x1), n(y1), n(x2), n(y2), u, s))


def rad(id_, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None):
    u = ' gradientUnits="userSpaceOnUse"' if units else ""
    f = ""
    if fx is not None:
        f = ' fx="%s" fy="%s"' % (n(fx), n(fy))
    s = "".join('<stop offset="%s" stop-color="%s"%s/>'
                % (n(st[0]), st[1], ' stop-opacity="%s"' % n(st[2]) if len(st) > 2 else "")
                for st in stops)
    return ('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s</radialGradient>'
            % (id_, n(cx), n(cy), n(r), f, u, s))


def drop_shadow(id_, dx, dy, blur, opacity=0.35, colour="#1a2040"):
    """Soft shadow under whatever the filter is applied to."""
    return ('<filter id="%s" x="-25%%" y="-25%%" width="150%%" height="150%%" '
            'color-interpolation-filters="sRGB">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s"/>'
            '<feOffset dx="%s" dy="%s" result="b"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="b" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            % (id_, n(blur), n(dx), n(dy), colour, n(opacity)))


def glow(id_, blur, colour, opacity=0.8):
    """Coloured halo around the shape."""
    return ('<filter id="%s" x="-40%%" y="-40%%" width="180%%" height="180%%" '
            'color-interpolation-filters="sRGB">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s" result="b"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="b" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            % (id_, n(blur), colour, n(opacity)))


def blur(id_, sd):
    return ('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
            '<feGaussianBlur stdDeviation="%s"/></filter>' % (id_, n(sd)))


def star_points(cx, cy, r_out, r_in, count=5, turn=-90):
    out = []
    for i in range(count * 2):
        a = math.radians(turn + i * 180.0 / count)
        r = r_out if i % 2 == 0 else r_in
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def gear_path(cx, cy, r_out, r_root, teeth, hole=0.0, phase=0.0):
    """Closed gear outline (trapezoid teeth), with an optional centre hole."""
    p = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = phase + i * step
        for da, r in ((-0.30, r_root), (-0.18, r_out), (0.18, r_out), (0.30, r_root)):
            aa = a + da * step * 1.6
            p.append((cx + r * math.cos(aa), cy + r * math.sin(aa)))
    d = "M" + " L".join("%s,%s" % (n(x), n(y)) for x, y in p) + " Z"
    if hole > 0:
        d += (" M%s,%s a%s,%s 0 1 0 %s,0 a%s,%s 0 1 0 %s,0 Z"
              % (n(cx - hole), n(cy), n(hole), n(hole), n(2 * hole), n(hole), n(hole), n(-2 * hole)))
    return d


def rrect(x, y, w, h, r, extra=""):
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>'
            % (n(x), n(y), n(w), n(h), n(r), extra))


# --------------------------------------------------------------------------
# Balls


def ball_group(cx, cy, r, base, stripe=None, gid="b", face=False, band_at=0.0):
    """A shiny ball: flat colour, optional band, shading, highlights, outline.
    Returns (defs, body)."""
    ow = max(2.0, r * 0.085)
    is_white = base == BALL_WHITE
    defs = (
        '<clipPath id="%sc"><circle cx="%s" cy="%s" r="%s"/></clipPath>' % (gid, n(cx), n(cy), n(r))
        + rad(gid + "s", [(0, "#ffffff", 0.55), (0.35, "#ffffff", 0), (0.78, "#1c2a55", 0.10 if is_white else 0.05),
                          (1, "#1c2a55", 0.42 if is_white else 0.45)],
              cx=0.40, cy=0.36, r=0.66, fx=0.34, fy=0.28)
    )
    body = '<g clip-path="url(#%sc)">' % gid
    body += '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(cx), n(cy), n(r), base)
    if stripe:
        # A band round the ball's middle, bowed a little as on a sphere.
        t, b = cy + r * (band_at - 0.36), cy + r * (band_at + 0.36)
        bow = r * 0.12
        body += ('<path d="M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" fill="%s" stroke="%s" stroke-width="%s"/>'
                 % (n(cx - r * 1.1), n(t - bow), n(cx), n(t + bow), n(cx + r * 1.1), n(t - bow),
                    n(cx + r * 1.1), n(b - bow), n(cx), n(b + bow), n(cx - r * 1.1), n(b - bow),
                    stripe, shade(stripe, 0.7), n(ow * 0.45)))
    body += '<circle cx="%s" cy="%s" r="%s" fill="url(#%ss)"/>' % (n(cx), n(cy), n(r), gid)
    body += '</g>'
    body += ('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"/>'
             % (n(cx), n(cy), n(r - ow / 2), INK, n(ow)))
    # Highlights: a soft oval and a small dot.
    body += ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" fill-opacity="0.85" '
             'transform="rotate(-35 %s %s)"/>'
             % (n(cx - r * 0.33), n(cy - r * 0.40), n(r * 0.30), n(r * 0.17), n(cx - r * 0.33), n(cy - r * 0.40)))
    body += ('<circle cx="%s" cy="%s" r="%s" fill="#ffffff" fill-opacity="0.8"/>'
             % (n(cx + r * 0.12), n(cy - r * 0.62), n(r * 0.075)))
    if face:
        e = r * 0.12
        body += ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>'
                 '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>'
                 % (n(cx - r * 0.28), n(cy + r * 0.02), n(e * 0.8), n(e * 1.1), INK,
                    n(cx + r * 0.28), n(cy + r * 0.02), n(e * 0.8), n(e * 1.1), INK))
        body += ('<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
                 % (n(cx - r * 0.26), n(cy + r * 0.30), n(cx), n(cy + r * 0.55), n(cx + r * 0.26), n(cy + r * 0.30),
                    INK, n(r * 0.09)))
        body += ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ff7d95" fill-opacity="0.55"/>'
                 '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ff7d95" fill-opacity="0.55"/>'
                 % (n(cx - r * 0.50), n(cy + r * 0.28), n(r * 0.13), n(r * 0.08),
                    n(cx + r * 0.50), n(cy + r * 0.28), n(r * 0.13), n(r * 0.08)))
    return defs, body


BALLS = {"R": (BALL_RED, None), "G": (BALL_GREEN, None), "W": (BALL_WHITE, None), "WR": (BALL_WHITE, BALL_RED)}


def snowflake(cx, cy, r, colour, width):
    d = ""
    for i in range(6):
        a = math.radians(i * 60 - 90)
        ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
        d += "M%s,%s L%s,%s " % (n(cx), n(cy), n(ex), n(ey))
        mx, my = cx + r * 0.58 * math.cos(a), cy + r * 0.58 * math.sin(a)
        for s in (-1, 1):
            b = a + s * math.radians(40)
            d += "M%s,%s L%s,%s " % (n(mx), n(my), n(mx + r * 0.34 * math.cos(b)), n(my + r * 0.34 * math.sin(b)))
    return ('<path d="%s" stroke="%s" stroke-width="%s" stroke-linecap="round" fill="none"/>'
            % (d, colour, n(width)))


# --------------------------------------------------------------------------
# Logo


LOGO_PEN = 40          # width of the pen that draws the logo's letters
LOGO_INK = 13         # outline round each letter
LOGO_GAP = 8          # space between neighbouring letters' colour


def logo_letters():
    """Centre lines of the logo's letters, drawn with a fat round pen; the
    baseline is y = 0.  Each entry: (x extent of the centre line, path or
    None for the ball, colour)."""
    return [
        ((0, 107), "M0,-210 V-20 M0,-210 H50 A46,46 0 0 1 50,-118 H0 M0,-118 H58 A49,49 0 0 1 58,-20 H0", "#ffc629"),
        ((0, 110), "M110,-75 A55,55 0 1 0 110,-74 M110,-130 V-20", "#ffac1c"),
        ((0, 0), "M0,-210 V-20", "#ff8f1f"),
        ((0, 0), "M0,-210 V-20", "#ff7a2e"),
        ((0, 132), "M0,-130 L30,-20 L66,-104 L102,-20 L132,-130", "#4fc3ff"),
        ((0, 110), None, None),
        ((0, 66), "M0,-20 V-130 M0,-80 Q10,-130 66,-126", "#43a8ff"),
        ((0, 84), "M0,-210 V-20 M80,-130 L8,-72 M30,-88 L84,-20", "#3f8cff"),
        ((0, 80), "M76,-114 C62,-132 6,-136 6,-100 C6,-66 80,-86 80,-50 C80,-10 16,-8 0,-30", "#5a78ff"),
    ]


def logo_group(x0, y0, scale, gid="L"):
    """The 'Ballworks' word with a red ball for its 'o'.  Returns (defs, body,
    width): (x0, y0) is the left end of the baseline, width is the word's
    width (outline included) before scaling."""
    pen, ow = LOGO_PEN, LOGO_INK
    paths, balls = [], []
    x = pen / 2 + ow          # left edge of the first letter's outline is at 0
    prev_right = None
    for (a, b), d, col in logo_letters():
        if prev_right is not None:
            x = prev_right + LOGO_GAP + pen / 2 - a
        if d is None:
            balls.append(x + 55)
        else:
            paths.append((x, d, col))
        prev_right = x + b + pen / 2
    width = prev_right + ow
    defs = drop_shadow(gid + "sh", 0, 10, 8, 0.35)
    defs += lin(gid + "hl", [(0, "#ffffff", 0.7), (0.5, "#ffffff", 0.0)], 0, -230, 0, 0, units=True)
    inner = ""
    # Outline pass first (under every letter), then the colour, then the shine.
    for x, d, col in paths:
        inner += ('<path d="%s" transform="translate(%s 0)" fill="none" stroke="%s" stroke-width="%d" '
                  'stroke-linecap="round" stroke-linejoin="round"/>' % (d, n(x), INK, pen + 2 * ow))
    for bx in balls:
        inner += '<circle cx="%s" cy="-75" r="%s" fill="%s"/>' % (n(bx), n(75 + ow), INK)
    for x, d, col in paths:
        inner += ('<path d="%s" transform="translate(%s 0)" fill="none" stroke="%s" stroke-width="%d" '
                  'stroke-linecap="round" stroke-linejoin="round"/>' % (d, n(x), col, pen))
        inner += ('<path d="%s" transform="translate(%s 0)" fill="none" stroke="url(#%shl)" stroke-width="%d" '
                  'stroke-linecap="round" stroke-linejoin="round"/>' % (d, n(x), gid, pen - 14))
    bd, bb = "", ""
    for i, bx in enumerate(balls):
        d1, b1 = ball_group(bx, -75, 75, BALL_RED, gid="%sb%d" % (gid, i))
        bd += d1
        bb += b1
    defs += bd
    body = ('<g transform="translate(%s %s) scale(%s)"><g filter="url(#%ssh)">%s%s</g></g>'
            % (n(x0), n(y0), n(scale), gid, inner, bb))
    return defs, body, width


LOGO_HEIGHT = 230 + 2 * LOGO_INK      # cap height plus outline, before scaling
