#!/usr/bin/env python3
"""Draws Ballworks' sprites.

    make_art.py SRC_ART_DIR OUT_SPRITES_DIR [--meta SPRITES_JSON]

Every sprite is an SVG picture built here in Python and rasterised with
rsvg-convert into OUT_SPRITES_DIR/<name>.png.  A hand-drawn
SRC_ART_DIR/<name>.svg, when present, is used instead of the generated one.
Pictures whose SVG text has not changed since the last run are not drawn
again (the hashes are kept in OUT_SPRITES_DIR/.art-hashes.json).

--meta writes the sprite metadata table (pixels per world unit and pivot of
each sprite) to the given file; the content build makes sprites.json that way,
beside the pictures, every time the art is drawn.

Level pictures live in tools/art/<level>.py (see add_level_art).

House style: bright and friendly, rounded shapes, thick dark-ink outlines,
gentle gradients and soft drop shadows.  World sprites are drawn at 128
pixels per world unit; UI sprites at their size on a 1080-pixel-high screen.
Each is rasterised no bigger than a phone shows it (see SCREEN_PPU and ZOOM),
its ppu in the sprite table following.
"""

import colorsys
import concurrent.futures
import hashlib
import json
import math
import os
import re
import shutil
import subprocess
import sys

import png_family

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


def art_ball(code):
    base, stripe = BALLS[code]
    d, b = ball_group(64, 64, 63, base, stripe)
    return doc(128, 128, b, d)


def art_handle_dot(code):
    base = BALLS[code][0]
    ow = 3.5
    defs = rad("g", [(0, tint(base, 0.55)), (0.5, base), (1, shade(base, 0.62) if base != BALL_WHITE else "#b9c3d6")],
               cx=0.42, cy=0.38, r=0.62, fx=0.36, fy=0.3)
    body = ('<circle cx="22.5" cy="22.5" r="%s" fill="url(#g)" stroke="%s" stroke-width="%s"/>'
            '<ellipse cx="17" cy="15.5" rx="6" ry="3.6" fill="#fff" fill-opacity="0.85" transform="rotate(-35 17 15.5)"/>'
            % (n(22.5 - ow / 2 - 0.5), INK, n(ow)))
    return doc(45, 45, body, defs)


# --------------------------------------------------------------------------
# UI buttons


def icon(kind, cut):
    """White icon in a 100x100 box, drawn with currentColor; cut is the
    colour used where the icon needs a gap (the disc's own colour)."""
    S = 'stroke="currentColor" stroke-linecap="round" stroke-linejoin="round" fill="none"'
    F = 'fill="currentColor" stroke="currentColor" stroke-linejoin="round"'
    if kind == "play":
        return '<path d="M37,26 L76,50 L37,74 Z" %s stroke-width="12"/>' % F
    if kind in ("music_on", "music_off"):
        g = ('<ellipse cx="33" cy="71" rx="12.5" ry="9.5" transform="rotate(-22 33 71)" fill="currentColor"/>'
             '<ellipse cx="69" cy="63" rx="12.5" ry="9.5" transform="rotate(-22 69 63)" fill="currentColor"/>'
             '<path d="M43.5,68 V31 M79.5,60 V23" %s stroke-width="7"/>'
             '<path d="M43.5,31 L79.5,23 L79.5,34 L43.5,42 Z" %s stroke-width="5"/>' % (S, F))
        if kind == "music_off":
            g += ('<path d="M20,20 L80,80" stroke="%s" stroke-width="20" stroke-linecap="round"/>'
                  '<path d="M20,20 L80,80" %s stroke-width="9"/>' % (cut, S))
        return g
    if kind == "star":
        return '<polygon points="%s" %s stroke-width="8"/>' % (pts(star_points(50, 53, 38, 17)), F)
    if kind == "share":
        return ('<path d="M31,50 L69,28 M31,50 L69,72" %s stroke-width="8"/>'
                '<circle cx="69" cy="27" r="12" fill="currentColor"/>'
                '<circle cx="31" cy="50" r="12" fill="currentColor"/>'
                '<circle cx="69" cy="73" r="12" fill="currentColor"/>' % S)
    if kind == "back":
        return '<path d="M74,50 H30 M50,28 L28,50 L50,72" %s stroke-width="13"/>' % S
    if kind == "next":
        return '<path d="M26,50 H70 M50,28 L72,50 L50,72" %s stroke-width="14"/>' % S
    if kind == "home":
        return ('<path d="M19,50 L50,22 L81,50" %s stroke-width="10"/>'
                '<path d="M31,47 L31,78 L44,78 L44,63 Q44,58 49,58 L51,58 Q56,58 56,63 L56,78 L69,78 L69,47 L50,30 Z" '
                '%s stroke-width="4"/>' % (S, F))
    if kind == "retry":
        # Clockwise circular arrow: the arc runs from the lower right round
        # the bottom, left and top, and the head points on round.
        r, cx, cy = 25, 50, 52
        a0, a1 = math.radians(50), math.radians(318)
        x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
        x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
        tx, ty = -math.sin(a1), math.cos(a1)      # direction of travel at the end
        nx, ny = math.cos(a1), math.sin(a1)
        head = [(x1 + tx * 15, y1 + ty * 15), (x1 - tx * 6 + nx * 15, y1 - ty * 6 + ny * 15),
                (x1 - tx * 6 - nx * 15, y1 - ty * 6 - ny * 15)]
        return ('<path d="M%s,%s A%d,%d 0 1 1 %s,%s" %s stroke-width="11"/>'
                % (n(x0), n(y0), r, r, n(x1), n(y1), S)
                + '<polygon points="%s" %s stroke-width="6"/>' % (pts(head), F))
    if kind == "close":
        return '<path d="M31,31 L69,69 M69,31 L31,69" %s stroke-width="14"/>' % S
    raise ValueError(kind)


def art_button(size, colour, kind, ring=None):
    s = float(size)
    cx, cy, r = s / 2, s * 0.46, s * 0.42
    lip = s * 0.045                     # the darker "side" of the disc
    ow = s * 0.028
    defs = (lin("face", [(0, tint(colour, 0.30)), (0.55, colour), (1, shade(colour, 0.86))])
            + lin("gloss", [(0, "#ffffff", 0.55), (1, "#ffffff", 0.0)])
            + blur("sh", s * 0.025))
    body = ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#101830" fill-opacity="0.30" filter="url(#sh)"/>'
            % (n(cx), n(cy + lip + s * 0.02), n(r * 0.98), n(r * 0.96)))
    body += ('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>'
             % (n(cx), n(cy + lip), n(r), shade(colour, 0.62), INK, n(ow)))
    body += ('<circle cx="%s" cy="%s" r="%s" fill="url(#face)" stroke="%s" stroke-width="%s"/>'
             % (n(cx), n(cy), n(r), INK, n(ow)))
    if ring:
        body += ('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s" stroke-opacity="0.9"/>'
                 % (n(cx), n(cy), n(r * 0.84), ring, n(s * 0.018)))
    # Glossy cap on the upper half.
    body += ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#gloss)"/>'
             % (n(cx), n(cy - r * 0.45), n(r * 0.72), n(r * 0.42)))
    k = r * 1.30 / 100.0
    ox, oy = cx - 50 * k, cy - 50 * k
    ic = icon(kind, colour)
    body += ('<g color="%s" transform="translate(%s %s) scale(%s)">%s</g>'
             % (shade(colour, 0.55), n(ox), n(oy + s * 0.022), n(k), ic))
    body += '<g color="#ffffff" transform="translate(%s %s) scale(%s)">%s</g>' % (n(ox), n(oy), n(k), ic)
    return doc(size, size, body, defs)


def art_menu_cog(colour):
    """A toy cog for the menus: bright, outlined, with a hub and a shine."""
    size = 256
    c = size / 2
    defs = lin("cg", [(0, tint(colour, 0.25)), (1, shade(colour, 0.85))])
    body = '<path d="%s" fill="url(#cg)" stroke="%s" stroke-width="10" stroke-linejoin="round" fill-rule="evenodd"/>' % (
        gear_path(c, c, 118, 94, 10, 30, 0.0), INK)
    body += '<circle cx="%s" cy="%s" r="54" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="10"/>' % (
        n(c), n(c))
    for k in range(5):
        a = math.radians(k * 72 - 90)
        body += '<circle cx="%s" cy="%s" r="9" fill="%s" fill-opacity="0.55"/>' % (
            n(c + 74 * math.cos(a)), n(c + 74 * math.sin(a)), INK)
    return doc(size, size, body, defs)


def art_level_badge(number):
    """"Level N" on a rounded pill, for the level menu."""
    w, h = 360, 120
    defs = lin("lb", [(0, "#ffe07a"), (1, "#ffb020")])
    body = rrect(6, 6, w - 12, h - 12, (h - 12) / 2, 'fill="url(#lb)" stroke="%s" stroke-width="9"' % INK)
    body += rrect(30, 18, w - 60, 22, 11, 'fill="#ffffff" fill-opacity="0.45"')
    body += ('<text x="%s" y="82" text-anchor="middle" font-family="%s" font-weight="bold" font-size="56" '
             'fill="#ffffff" stroke="%s" stroke-width="11" paint-order="stroke" stroke-linejoin="round">Level %d</text>'
             % (n(w / 2), FONT, INK, number))
    return doc(w, h, body, defs)


def art_choice_title():
    """"Pick your colour" on a ribbon over the ball choice's panel."""
    w, h = 840, 170
    defs = lin("ct", [(0, "#5fd0ff"), (1, "#2f8fe8")]) + drop_shadow("cts", 0, 6, 6, 0.3)
    body = '<g filter="url(#cts)">%s</g>' % rrect(8, 8, w - 16, h - 26, (h - 26) / 2,
                                                 'fill="url(#ct)" stroke="%s" stroke-width="9"' % INK)
    body += rrect(40, 22, w - 80, 26, 13, 'fill="#ffffff" fill-opacity="0.4"')
    body += ('<text x="%s" y="112" text-anchor="middle" font-family="%s" font-weight="bold" font-size="74" '
             'fill="#ffffff" stroke="%s" stroke-width="13" paint-order="stroke" stroke-linejoin="round">'
             'Pick your colour</text>' % (n(w / 2), FONT, INK))
    return doc(w, h, body, defs)


# The content folder the art is made for (set by main); its build list says how many levels there are.
CONTENT_DIR = None


def level_count():
    """The levels in the build list (all scenes after the main menu and the ball choice); 8 without one."""
    path = os.path.join(CONTENT_DIR, "build.json") if CONTENT_DIR else None
    if not path or not os.path.isfile(path):
        return 8
    with open(path, encoding="utf-8") as f:
        return max(0, len(json.load(f)["scenes"]) - 2)


def art_progress_mark(state):
    """One mark of the row of levels under the badge: a level done (a gold star in a dot), the level
    being played (a bright ringed dot) and one still to come (a pale dot)."""
    size = 64
    c = size / 2
    if state == "done":
        body = '<circle cx="%s" cy="%s" r="27" fill="#ffb020" stroke="%s" stroke-width="5"/>' % (n(c), n(c), INK)
        body += '<polygon points="%s" fill="#ffffff"/>' % pts(star_points(c, c + 1, 17, 7.5))
    elif state == "now":
        body = '<circle cx="%s" cy="%s" r="27" fill="#3fa9f5" stroke="%s" stroke-width="5"/>' % (n(c), n(c), INK)
        body += '<circle cx="%s" cy="%s" r="11" fill="#ffffff"/>' % (n(c), n(c))
    else:
        body = '<circle cx="%s" cy="%s" r="22" fill="#ffffff" fill-opacity="0.75" stroke="%s" stroke-width="5" stroke-opacity="0.55"/>' % (n(c), n(c), INK)
    return doc(size, size, body)


def art_panel():
    w, h = 1200, 600
    defs = (drop_shadow("sh", 0, 10, 14, 0.28)
            + lin("card", [(0, "#ffffff"), (1, "#e4f0fc")]))
    body = ('<g filter="url(#sh)">%s</g>'
            % rrect(24, 18, w - 48, h - 52, 56, 'fill="url(#card)" stroke="#ffffff" stroke-width="8"'))
    body += rrect(46, 40, w - 92, h - 96, 40, 'fill="none" stroke="#9fd3f5" stroke-width="5" stroke-dasharray="2 16" '
                  'stroke-linecap="round" stroke-opacity="0.9"')
    return doc(w, h, body, defs)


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


def art_title():
    w, h = 1100, 360
    _, _, width = logo_group(0, 0, 1.0)
    k = min((w - 40) / width, (h - 70) / LOGO_HEIGHT)
    x0 = (w - width * k) / 2
    y0 = (h - 14) / 2 + (LOGO_HEIGHT / 2 - LOGO_INK) * k
    d, b, _ = logo_group(x0, y0, k)
    return doc(w, h, b, d)


# --------------------------------------------------------------------------
# Hint hands


def hand_shapes(glove, ink=INK):
    """Pointing glove in its own frame: fingertip at (0,0), finger up (-y),
    wrist towards +y."""
    line = 'stroke="%s" stroke-width="6" stroke-linejoin="round"' % ink
    f = 'fill="url(#glove)" %s' % line
    cuffc = shade(glove, 0.86)
    g = ""
    g += rrect(-15, 0, 30, 124, 15, f)                                        # index finger
    g += rrect(-22, 84, 82, 76, 27, f)                                        # fist
    for y, w in ((88, 56), (110, 56), (132, 50)):                            # curled fingers
        g += rrect(8, y, w, 24, 12, f)
    g += ('<path d="M-27,148 Q-33,118 -9,111 Q10,106 17,119 Q21,132 4,137 Q-10,141 -12,154 Z" %s/>' % f)  # thumb
    g += rrect(-28, 156, 94, 34, 12, 'fill="%s" %s' % (cuffc, line))          # cuff
    g += ('<path d="M-18,168 H56 M-18,179 H56" stroke="%s" stroke-width="3" stroke-opacity="0.35" '
          'stroke-linecap="round"/>' % ink)
    g += ('<path d="M-6,20 Q0,24 6,20" fill="none" stroke="%s" stroke-width="3" stroke-opacity="0.4" '
          'stroke-linecap="round"/>' % ink)
    return g


HAND_ANGLE = -32.0           # degrees; negative leans the finger to the left
HAND_HEIGHT = 180            # pixels (about 1.4 world units)
HAND_LOCAL_BOX = (-37, -3, 69, 193)   # x0, y0, x1, y1 of the glove incl. its outline


def hand_layout():
    """Scale, canvas size and fingertip position of the rotated hand."""
    a = math.radians(HAND_ANGLE)
    x0, y0, x1, y1 = HAND_LOCAL_BOX
    corners = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    rot = [(x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)) for x, y in corners]
    bx0, by0 = min(p[0] for p in rot), min(p[1] for p in rot)
    bx1, by1 = max(p[0] for p in rot), max(p[1] for p in rot)
    margin_l, margin_t, margin_r, margin_b = 4, 4, 12, 14       # room for the shadow
    k = (HAND_HEIGHT - margin_t - margin_b) / (by1 - by0)
    w = round((bx1 - bx0) * k + margin_l + margin_r)
    tx = margin_l - bx0 * k
    ty = margin_t - by0 * k
    return k, w, HAND_HEIGHT, tx, ty


def art_hand(glove):
    k, w, h, tx, ty = hand_layout()
    defs = (drop_shadow("sh", 4, 6, 4, 0.35)
            + lin("glove", [(0, "#ffffff"), (1, glove)], 0, 0, 0.3, 1))
    body = ('<g filter="url(#sh)"><g transform="translate(%s %s) rotate(%s) scale(%s)">%s</g></g>'
            % (n(tx), n(ty), n(HAND_ANGLE), n(k), hand_shapes(glove)))
    return doc(w, h, body, defs)


def hand_pivot():
    _, w, h, tx, ty = hand_layout()
    return [round(tx / w, 4), round(1 - ty / h, 4)]


# --------------------------------------------------------------------------
# Effects and generic pieces


def art_star():
    defs = lin("g", [(0, "#fff27a"), (0.6, "#ffd21f"), (1, "#ffae00")])
    body = ('<polygon points="%s" fill="url(#g)" stroke="#c96a12" stroke-width="4" stroke-linejoin="round"/>'
            % pts(star_points(32, 34, 28.5, 13)))
    body += ('<polygon points="%s" fill="#ffffff" fill-opacity="0.55"/>'
             % pts([(32, 12), (36, 26), (27, 31)]))
    return doc(64, 64, body, defs)


def art_sparkle():
    defs = rad("g", [(0, "#ffffff", 1), (0.28, "#ffffff", 0.95), (0.55, "#ffe680", 0.7), (1, "#ffd54a", 0)])
    body = '<circle cx="19" cy="19" r="19" fill="url(#g)"/>'
    return doc(38, 38, body, defs)


def art_shadow():
    defs = rad("g", [(0, "#000000", 0.45), (0.6, "#000000", 0.25), (1, "#000000", 0)])
    return doc(128, 38, '<ellipse cx="64" cy="19" rx="64" ry="19" fill="url(#g)"/>', defs)


def art_white():
    return doc(16, 16, '<rect width="16" height="16" fill="#ffffff"/>')


def floor_body(x, y, w, h, ppu, gid="fl"):
    """Factory floor: a steel kerb on top, then a tiled slab."""
    u = ppu / 128.0
    kerb = 16 * u
    defs = (lin(gid + "g", [(0, "#7b8ba3"), (1, "#56647d")], 0, y + kerb, 0, y + h, units=True)
            + lin(gid + "k", [(0, "#ffd84a"), (1, "#f2a81d")], 0, y, 0, y + kerb, units=True)
            + '<pattern id="%sp" x="%s" y="%s" width="%s" height="%s" patternUnits="userSpaceOnUse">'
              '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#ffffff" fill-opacity="0.10" '
              'transform="rotate(45 %s %s)"/>'
              '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#ffffff" fill-opacity="0.10" '
              'transform="rotate(-45 %s %s)"/></pattern>'
              % (gid, n(x), n(y + kerb), n(48 * u), n(48 * u),
                 n(8 * u), n(8 * u), n(14 * u), n(4 * u), n(2 * u), n(15 * u), n(10 * u),
                 n(26 * u), n(32 * u), n(14 * u), n(4 * u), n(2 * u), n(33 * u), n(34 * u)))
    body = '<rect x="%s" y="%s" width="%s" height="%s" fill="url(#%sg)"/>' % (n(x), n(y), n(w), n(h), gid)
    body += '<rect x="%s" y="%s" width="%s" height="%s" fill="url(#%sp)"/>' % (n(x), n(y + kerb), n(w), n(h - kerb), gid)
    # Slab seams.
    step = 192 * u
    seams = "".join("M%s,%s V%s " % (n(x + i * step), n(y + kerb), n(y + h)) for i in range(1, int(w / step) + 1))
    body += '<path d="%s" stroke="#3e4a60" stroke-opacity="0.45" stroke-width="%s"/>' % (seams, n(3 * u))
    body += ('<rect x="%s" y="%s" width="%s" height="%s" fill="#ffffff" fill-opacity="0.16"/>'
             % (n(x), n(y + kerb), n(w), n(6 * u)))
    # Kerb: a yellow safety strip with a dark line under it.
    body += '<rect x="%s" y="%s" width="%s" height="%s" fill="url(#%sk)"/>' % (n(x), n(y), n(w), n(kerb), gid)
    body += ('<rect x="%s" y="%s" width="%s" height="%s" fill="#ffffff" fill-opacity="0.45"/>'
             % (n(x), n(y), n(w), n(3 * u)))
    body += ('<rect x="%s" y="%s" width="%s" height="%s" fill="%s" fill-opacity="0.6"/>'
             % (n(x), n(y + kerb), n(w), n(3 * u), INK))
    return defs, body


def art_floor():
    w, h = 24 * PPU, int(1.5 * PPU)
    d, b = floor_body(0, 0, w, h, PPU)
    return doc(w, h, b, d)


# --------------------------------------------------------------------------
# Backdrops


def wall_window(x, y, w, h, u):
    """A factory skylight: rounded frame with four panes and a sky glow."""
    out = rrect(x, y, w, h, 18 * u, 'fill="#fff6d6" stroke="#9bb3c8" stroke-width="%s"' % n(10 * u))
    out += rrect(x + 14 * u, y + 14 * u, w - 28 * u, h - 28 * u, 10 * u, 'fill="url(#sky)"')
    out += ('<path d="M%s,%s V%s M%s,%s H%s" stroke="#9bb3c8" stroke-width="%s"/>'
            % (n(x + w / 2), n(y + 10 * u), n(y + h - 10 * u), n(x + 10 * u), n(y + h / 2), n(x + w - 10 * u), n(8 * u)))
    out += ('<path d="M%s,%s L%s,%s" stroke="#ffffff" stroke-opacity="0.55" stroke-width="%s" stroke-linecap="round"/>'
            % (n(x + 30 * u), n(y + h * 0.38), n(x + w * 0.28), n(y + 28 * u), n(9 * u)))
    return out


def art_bg_level():
    ppu = 108
    w, h = 24 * ppu, 10 * ppu
    u = ppu / 128.0
    floor_y = round(h * 0.85)
    fd, fb = floor_body(0, floor_y, w, h - floor_y, ppu)
    defs = (lin("wall", [(0, "#bfe3f4"), (0.7, "#d8eff8"), (1, "#cfe6f0")])
            + lin("sky", [(0, "#9fdcff"), (1, "#e3f6ff")])
            + lin("wain", [(0, "#a9cfe2"), (1, "#94bdd3")])
            + fd)
    body = '<rect width="%d" height="%d" fill="url(#wall)"/>' % (w, h)
    # Big wall panels with a soft edge, like painted steel sheets.
    pw = w / 10.0
    i = 0
    x = 0.0
    while x < w:
        body += rrect(x + 10 * u, 170 * u, pw - 20 * u, floor_y - 420 * u, 26 * u,
                      'fill="#ffffff" fill-opacity="%s" stroke="#ffffff" stroke-opacity="0.55" stroke-width="%s"'
                      % ("0.30" if i % 2 else "0.18", n(5 * u)))
        for rx in (x + 34 * u, x + pw - 34 * u):
            for ry in (196 * u, floor_y - 276 * u):
                body += '<circle cx="%s" cy="%s" r="%s" fill="#9cc3d8"/>' % (n(rx), n(ry), n(7 * u))
        x += pw
        i += 1
    # Skylights along the top.
    for k in range(8):
        cx = (k + 0.5) * w / 8
        body += wall_window(cx - 120 * u, 28 * u, 240 * u, 118 * u, u)
    # Faint gears painted on the wall.
    for gx, gy, r, t in ((300, 560, 150, 12), (470, 700, 90, 9), (2320, 520, 170, 14), (2110, 690, 85, 9),
                         (1300, 430, 110, 10)):
        body += ('<path d="%s" fill="#ffffff" fill-opacity="0.28" fill-rule="evenodd"/>'
                 % gear_path(gx, gy, r * u, r * u * 0.82, t, r * u * 0.32))
    # Wainscot band just above the floor.
    body += '<rect x="0" y="%s" width="%d" height="%s" fill="url(#wain)"/>' % (n(floor_y - 150 * u), w, n(150 * u))
    body += ('<rect x="0" y="%s" width="%d" height="%s" fill="#ffffff" fill-opacity="0.5"/>'
             % (n(floor_y - 150 * u), w, n(8 * u)))
    rivets = "".join('<circle cx="%s" cy="%s" r="%s"/>' % (n(xx), n(floor_y - 75 * u), n(7 * u))
                     for xx in [(j + 0.5) * w / 40 for j in range(40)])
    body += '<g fill="#ffffff" fill-opacity="0.35">%s</g>' % rivets
    body += ('<rect x="0" y="%s" width="%d" height="%s" fill="%s" fill-opacity="0.12"/>'
             % (n(floor_y - 20 * u), w, n(20 * u), INK))
    body += fb
    return ppu, doc(w, h, body, defs)


STAGE_BAND_PPU = 64    # soft, repeating bands: half the density of the level art
STAGE_BAND_WIDTH = 40  # world units: wider than a 21:9 screen sees, the panned camera of a long level included


def art_stage_roof():
    """The roof above a level, seen on screens taller than 16:9: steel trusses
    under a strip of skylights, running the whole width of the stage."""
    u = STAGE_BAND_PPU / 128.0
    w, h = int(STAGE_BAND_WIDTH * STAGE_BAND_PPU), int(2.3 * STAGE_BAND_PPU)
    defs = (lin("rf", [(0, "#5aaee0"), (1, "#7fc2ea")])
            + lin("rs", [(0, "#e3f6ff"), (1, "#a7dcfa")]))
    body = '<rect width="%d" height="%d" fill="url(#rf)"/>' % (w, h)
    # Skylights along the top, then a truss with its diagonal struts.
    step = 208 * u
    k = 0
    x = 8 * u
    while x < w:
        body += rrect(x, 10 * u, step - 16 * u, 54 * u, 10 * u,
                      'fill="url(#rs)" stroke="#4a93c4" stroke-width="%s"' % n(5 * u))
        body += '<path d="M%s,%s L%s,%s" stroke="#ffffff" stroke-opacity="0.7" stroke-width="%s"/>' % (
            n(x + 20 * u), n(56 * u), n(x + 60 * u), n(18 * u), n(6 * u))
        x += step
        k += 1
    top, bot = 84 * u, h - 34 * u
    body += '<rect x="0" y="%s" width="%d" height="%s" fill="#4a93c4"/>' % (n(top), w, n(12 * u))
    body += '<rect x="0" y="%s" width="%d" height="%s" fill="#3f84b3"/>' % (n(bot), w, n(14 * u))
    struts = ""
    x, flip = 0.0, False
    while x < w:
        x2 = x + 96 * u
        struts += "M%s,%s L%s,%s " % (n(x), n(bot if flip else top + 12 * u), n(x2), n(top + 12 * u if flip else bot))
        x, flip = x2, not flip
    body += '<path d="%s" fill="none" stroke="#3f84b3" stroke-width="%s" stroke-linecap="round"/>' % (struts, n(10 * u))
    # A shadow where the roof meets the wall below.
    body += '<rect x="0" y="%s" width="%d" height="%s" fill="%s" fill-opacity="0.25"/>' % (
        n(h - 20 * u), w, n(20 * u), INK)
    return doc(w, h, body, defs)


def art_stage_base():
    """What lies under the factory floor, seen on screens taller than 16:9:
    a dark foundation of big stone blocks with a pipe running through."""
    u = STAGE_BAND_PPU / 128.0
    w, h = int(STAGE_BAND_WIDTH * STAGE_BAND_PPU), int(2.3 * STAGE_BAND_PPU)
    defs = lin("bb", [(0, "#4b5369"), (1, "#363c4f")]) + lin("bp", [(0, "#9aa8bd"), (0.5, "#c9d3e0"), (1, "#7d8ea8")])
    body = '<rect width="%d" height="%d" fill="url(#bb)"/>' % (w, h)
    bw, bh = 230 * u, 70 * u
    row = 0
    y = 6 * u
    while y < h:
        x = -(bw / 2 if row % 2 else 0)
        while x < w:
            body += rrect(x + 5 * u, y, bw - 10 * u, bh - 10 * u, 12 * u,
                          'fill="#ffffff" fill-opacity="%s"' % ("0.06" if (row + int(x / bw)) % 2 else "0.10"))
            x += bw
        y += bh
        row += 1
    py = 86 * u
    body += '<rect x="0" y="%s" width="%d" height="%s" fill="url(#bp)" stroke="%s" stroke-width="%s"/>' % (
        n(py), w, n(30 * u), INK, n(5 * u))
    for jx in range(int(140 * u), w, int(420 * u)):
        body += rrect(jx, py - 8 * u, 30 * u, 46 * u, 6 * u, 'fill="#7d8ea8" stroke="%s" stroke-width="%s"'
                      % (INK, n(4 * u)))
    return doc(w, h, body, defs)


def conveyor(x, y, w, u):
    """A belt on rollers with legs, top surface at y."""
    bh = 34 * u
    out = ""
    # Legs.
    for lx in range(int(x + 60 * u), int(x + w), int(260 * u)):
        out += rrect(lx, y + bh, 26 * u, 120 * u, 6 * u, 'fill="#7d8ea8" stroke="%s" stroke-width="%s"' % (INK, n(5 * u)))
    out += rrect(x, y, w, bh, bh / 2, 'fill="#3b4461" stroke="%s" stroke-width="%s"' % (INK, n(6 * u)))
    rr = 11 * u
    cx = x + bh / 2 + 6 * u
    while cx < x + w - bh / 2:
        out += ('<circle cx="%s" cy="%s" r="%s" fill="#aab7c9" stroke="%s" stroke-width="%s"/>'
                % (n(cx), n(y + bh / 2), n(rr), INK, n(3 * u)))
        cx += 46 * u
    out += ('<rect x="%s" y="%s" width="%s" height="%s" fill="#ffffff" fill-opacity="0.18" rx="%s"/>'
            % (n(x + 10 * u), n(y + 3 * u), n(w - 20 * u), n(6 * u), n(3 * u)))
    return out


def box_shape(x, y, w, h, colour, u):
    """A cardboard-ish toy box with tape and a ball badge."""
    out = rrect(x, y, w, h, 12 * u, 'fill="%s" stroke="%s" stroke-width="%s"' % (colour, INK, n(6 * u)))
    out += rrect(x + w * 0.42, y, w * 0.16, h, 0, 'fill="#ffffff" fill-opacity="0.35"')
    out += rrect(x + 8 * u, y + 8 * u, w - 16 * u, 14 * u, 7 * u, 'fill="#ffffff" fill-opacity="0.25"')
    out += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" fill-opacity="0.8"/>' % (n(x + w / 2), n(y + h * 0.6), n(h * 0.16))
    return out


def art_bg_menu():
    # 2600 wide, so 21:9 phones see the factory run on at the sides; the
    # picture was laid out 2340 wide and is drawn 130 in from the left edge.
    w, h = 2600, 1080
    ox = 130
    defs = (lin("wall", [(0, "#6cc8f5"), (0.55, "#a9e2fb"), (1, "#d4f2ff")])
            + lin("sky", [(0, "#b9ecff"), (1, "#f4fcff")])
            + rad("sun", [(0, "#ffffff", 0.75), (0.5, "#ffffff", 0.25), (1, "#ffffff", 0)], 0.5, 0.42, 0.55)
            + lin("pipe", [(0, "#ffe07a"), (0.5, "#ffc53a"), (1, "#e69b12")])
            + drop_shadow("sh", 0, 8, 6, 0.28))
    fd, fb = floor_body(-ox, 980, w, 100, 128, "mf")
    defs += fd
    body = '<rect x="%d" width="%d" height="%d" fill="url(#wall)"/>' % (-ox, w, h)
    # Rays of light behind the logo area.
    rays = ""
    for i in range(18):
        a0 = math.radians(i * 20)
        a1 = math.radians(i * 20 + 9)
        R = 1500
        rays += ('<path d="M1170,380 L%s,%s L%s,%s Z"/>'
                 % (n(1170 + R * math.cos(a0)), n(380 + R * math.sin(a0)),
                    n(1170 + R * math.cos(a1)), n(380 + R * math.sin(a1))))
    body += '<g fill="#ffffff" fill-opacity="0.13">%s</g>' % rays
    body += '<ellipse cx="1170" cy="420" rx="900" ry="600" fill="url(#sun)"/>'
    # Sawtooth roof with skylights.
    for k in range(-1, 10):
        x = k * 260 + 40
        body += ('<path d="M%s,0 L%s,0 L%s,120 L%s,120 Z" fill="#5aaee0"/>' % (n(x), n(x + 260), n(x + 260), n(x)))
        body += ('<path d="M%s,120 L%s,30 L%s,120 Z" fill="url(#sky)" stroke="#4a93c4" stroke-width="8" '
                 'stroke-linejoin="round"/>' % (n(x + 20), n(x + 240), n(x + 240)))
    body += '<rect x="%d" y="112" width="%d" height="22" fill="#4a93c4"/>' % (-ox, w)
    # Big soft gears at the sides.
    for gx, gy, r, t, op in ((150, 430, 230, 14, 0.30), (420, 690, 130, 10, 0.25), (2190, 430, 230, 14, 0.30),
                             (1920, 690, 130, 10, 0.25), (640, 300, 90, 9, 0.18), (1700, 300, 90, 9, 0.18)):
        body += ('<path d="%s" fill="#ffffff" fill-opacity="%s" fill-rule="evenodd"/>'
                 % (gear_path(gx, gy, r, r * 0.82, t, r * 0.34, 0.1), n(op)))
    # Pipes running along the upper wall.
    body += ('<path d="M-150,210 H560 Q600,210 600,250 V330 M1740,330 V250 Q1740,210 1780,210 H2490" '
             'fill="none" stroke="%s" stroke-width="46" stroke-linecap="round" stroke-linejoin="round"/>' % INK)
    body += ('<path d="M-150,210 H560 Q600,210 600,250 V330 M1740,330 V250 Q1740,210 1780,210 H2490" '
             'fill="none" stroke="#ffc53a" stroke-width="34" stroke-linecap="round" stroke-linejoin="round"/>')
    body += ('<path d="M-20,203 H560 M1780,203 H2490" fill="none" stroke="#fff0b0" stroke-width="8" '
             'stroke-linecap="round"/>')
    for jx in (-100, 120, 340, 2000, 2220, 2440):
        body += rrect(jx - 14, 186, 28, 48, 8, 'fill="#e69b12" stroke="%s" stroke-width="5"' % INK)
    for jx in (600, 1740):
        body += rrect(jx - 30, 322, 60, 34, 10, 'fill="#7d8ea8" stroke="%s" stroke-width="5"' % INK)
    # Conveyor carrying balls and boxes across the bottom.
    belt_y = 850
    body += '<g filter="url(#sh)">%s</g>' % conveyor(-ox - 40, belt_y, w + 80, 1.0)
    items = ""
    idx = 0
    codes = ["R", "G", "W", "WR"]
    for bx in (-50, 90, 230, 570, 710, 960, 1380, 1630, 1770, 2120, 2260, 2400):
        code = codes[idx % 4]
        base, stripe = BALLS[code]
        d1, b1 = ball_group(bx, belt_y - 58, 58, base, stripe, gid="mb%d" % idx)
        defs += d1
        items += b1
        idx += 1
    for bx, col in ((-200, "#8ad67a"), (330, "#ffb84d"), (1100, "#ff8fa3"), (1880, "#8ad67a"), (2400, "#ffb84d")):
        items += box_shape(bx, belt_y - 150, 150, 150, col, 1.0)
    body += '<g filter="url(#sh)">%s</g>' % items
    body += fb
    return doc(w, h, '<g transform="translate(%d,0)">%s</g>' % (ox, body), defs)


# --------------------------------------------------------------------------
# House ads: tools/art/house_ads.py


# --------------------------------------------------------------------------
# Level 2: the freezer


STEEL_LIGHT = "#f5f8fb"
STEEL_MID = "#d3dde7"
STEEL_DARK = "#9fb0c2"


def art_freezer_body():
    w, h = 576, 512
    defs = (drop_shadow("sh", 0, 6, 6, 0.3)
            + lin("steel", [(0, "#ffffff"), (0.5, STEEL_LIGHT), (1, STEEL_MID)], 0, 0, 1, 0.3)
            + lin("rec", [(0, "#7e91a8"), (1, "#a9b9ca")]))
    b = ""
    # Feet.
    for fx in (70, 446):
        b += rrect(fx, 470, 60, 36, 10, 'fill="#5b6882" stroke="%s" stroke-width="6"' % INK)
    b += rrect(10, 8, w - 20, 470, 40, 'fill="url(#steel)" stroke="%s" stroke-width="8"' % INK)
    # Lid seam and top handle.
    b += '<path d="M24,48 H%d" stroke="%s" stroke-width="4" stroke-opacity="0.35" stroke-linecap="round"/>' % (w - 24, INK)
    b += rrect(228, 16, 120, 20, 10, 'fill="%s" stroke="%s" stroke-width="5"' % (STEEL_DARK, INK))
    # Recess where the front panel sits.
    b += rrect(40, 56, w - 80, 402, 28, 'fill="url(#rec)" stroke="%s" stroke-width="4" stroke-opacity="0.5"' % INK)
    # Vent slots on the kick plate.
    for i in range(6):
        b += rrect(188 + i * 36, 462, 22, 8, 4, 'fill="%s" fill-opacity="0.45"' % INK)
    # Shine along the left edge.
    b += rrect(20, 60, 12, 360, 6, 'fill="#ffffff" fill-opacity="0.8"')
    body = '<g filter="url(#sh)">%s</g>' % b
    return doc(w, h, body, defs)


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


def frost_corner(x, y, sx, sy, colour="#ffffff", op=0.85):
    """Scalloped frost creeping in from a window corner (sx, sy = +-1)."""
    p = [(x, y)]
    for i in range(9):
        t = i / 8.0
        r = 70 + 22 * math.sin(i * 2.3)
        a = t * math.pi / 2
        p.append((x + sx * r * math.cos(a) * 1.25, y + sy * r * math.sin(a)))
    return '<polygon points="%s" fill="%s" fill-opacity="%s" stroke-linejoin="round"/>' % (pts(p), colour, n(op))


def art_freezer_panel(state):
    w, h = 512, 410
    wx, wy, ww, wh = 46, 104, 420, 240
    defs = (lin("door", [(0, "#ffffff"), (1, "#dfe8f0")])
            + drop_shadow("sh", 0, 5, 4, 0.3)
            + '<clipPath id="win">%s</clipPath>' % rrect(wx, wy, ww, wh, 26))
    if state == "idle":
        defs += lin("glass", [(0, "#d9ecf7", 0.85), (1, "#a9c6da", 0.85)])
    elif state == "cold":
        defs += (lin("glass", [(0, "#aee6ff", 0.9), (1, "#3d97e3", 0.9)])
                 + rad("chill", [(0, "#e6f8ff", 0.9), (0.6, "#8fd6ff", 0.25), (1, "#8fd6ff", 0)], 0.5, 0.5, 0.6)
                 + glow("gl", 10, "#5cc8ff", 0.95))
    else:
        defs += lin("glass", [(0, "#e3f6ff", 0.9), (1, "#9fd3f2", 0.9)])
    b = rrect(6, 6, w - 12, h - 16, 30, 'fill="url(#door)" stroke="%s" stroke-width="8"' % INK)
    if state == "cold":
        b += rrect(14, 14, w - 28, h - 32, 24, 'fill="#c9ecff" fill-opacity="0.55"')
    # Status display.
    b += rrect(156, 26, 200, 58, 16, 'fill="#2d3550" stroke="%s" stroke-width="5"' % INK)
    if state == "idle":
        b += '<path d="M196,55 H226 M246,55 H276" stroke="#6b7894" stroke-width="10" stroke-linecap="round"/>'
        b += '<circle cx="320" cy="55" r="10" fill="#6b7894"/>'
    elif state == "cold":
        b += snowflake(196, 55, 19, "#7fdcff", 5)
        b += ('<text x="290" y="68" text-anchor="middle" font-family="%s" font-weight="bold" font-size="34" '
              'fill="#7fdcff">-18°</text>' % FONT)
    else:
        # Frozen and waiting for the player to switch it off: "ready" in ice blue,
        # a power light in orange, nothing that reads as the end of the level.
        b += snowflake(192, 55, 17, "#bff0ff", 5)
        b += ('<text x="282" y="67" text-anchor="middle" font-family="%s" font-weight="bold" font-size="30" '
              'fill="#bff0ff">READY</text>' % FONT)
    # Window.
    win = rrect(wx, wy, ww, wh, 26, 'fill="url(#glass)"')
    if state == "cold":
        win += '<ellipse cx="%d" cy="%d" rx="230" ry="140" fill="url(#chill)"/>' % (wx + ww / 2, wy + wh / 2)
        win += frost_corner(wx, wy, 1, 1) + frost_corner(wx + ww, wy, -1, 1)
        win += frost_corner(wx, wy + wh, 1, -1, op=0.7) + frost_corner(wx + ww, wy + wh, -1, -1, op=0.7)
        for sx, sy, r in ((120, 150, 16), (400, 160, 14), (300, 300, 12), (160, 300, 10), (250, 140, 9)):
            win += snowflake(sx, sy, r, "#ffffff", 3.5)
    elif state == "done":
        win += frost_corner(wx, wy, 1, 1, op=0.95) + frost_corner(wx + ww, wy + wh, -1, -1, op=0.9)
        for sx, sy, r in ((392, 146, 18), (98, 300, 16), (300, 126, 10)):
            win += snowflake(sx, sy, r, "#ffffff", 4)
    # Shine streaks.
    win += ('<path d="M%d,%d L%d,%d L%d,%d L%d,%d Z" fill="#ffffff" fill-opacity="0.35"/>'
            % (wx + 40, wy + wh, wx + 150, wy, wx + 200, wy, wx + 90, wy + wh))
    win += ('<path d="M%d,%d L%d,%d L%d,%d L%d,%d Z" fill="#ffffff" fill-opacity="0.25"/>'
            % (wx + 110, wy + wh, wx + 220, wy, wx + 240, wy, wx + 130, wy + wh))
    b += '<g clip-path="url(#win)">%s</g>' % win
    frame = rrect(wx, wy, ww, wh, 26, 'fill="none" stroke="%s" stroke-width="8"' % INK)
    if state == "cold":
        b += '<g filter="url(#gl)">%s</g>' % rrect(wx, wy, ww, wh, 26, 'fill="none" stroke="#bff0ff" stroke-width="8"')
    b += frame
    # Door handle.
    b += '<g filter="url(#sh)">%s</g>' % rrect(176, 358, 160, 24, 12, 'fill="%s" stroke="%s" stroke-width="5"' % (STEEL_DARK, INK))
    b += rrect(188, 362, 136, 6, 3, 'fill="#ffffff" fill-opacity="0.6"')
    if state == "done":
        # A power badge: the next thing to do is to switch the freezer off with
        # the dial, so it sits right under the dial (top left), where the hand
        # points, with a little arrow up to it.
        b += ('<g filter="url(#sh)"><circle cx="92" cy="60" r="32" fill="#ff9f1c" stroke="%s" stroke-width="6"/>'
              '<path d="M81,49 A16,16 0 1 0 103,49" fill="none" stroke="#ffffff" stroke-width="7" '
              'stroke-linecap="round"/><path d="M92,40 V59" stroke="#ffffff" stroke-width="7" '
              'stroke-linecap="round"/></g>' % INK)
        b += ('<path d="M134,44 L134,18 M124,28 L134,16 L144,28" fill="none" stroke="#ff9f1c" stroke-width="7" '
              'stroke-linecap="round" stroke-linejoin="round"/>')
    return doc(w, h, b, defs)


def art_drop_target():
    """Where a held piece must go: a soft glowing ring with a dashed edge."""
    size = 192
    c = size / 2
    defs = rad("dt", [(0, "#fff6b0", 0.0), (0.55, "#ffe14d", 0.25), (0.8, "#ffd23a", 0.55), (1, "#ffd23a", 0)])
    body = '<circle cx="%s" cy="%s" r="92" fill="url(#dt)"/>' % (n(c), n(c))
    body += ('<circle cx="%s" cy="%s" r="62" fill="#fff3a8" fill-opacity="0.35" stroke="%s" stroke-width="15" '
             'stroke-dasharray="24 14" stroke-linecap="round"/>' % (n(c), n(c), INK))
    body += ('<circle cx="%s" cy="%s" r="62" fill="none" stroke="#ffc21a" stroke-width="9" stroke-dasharray="24 14" '
             'stroke-linecap="round"/>' % (n(c), n(c)))
    return doc(size, size, body, defs)


def art_freeze_button():
    defs = (lin("rim", [(0, "#e9eef4"), (1, "#8d9db2")])
            + lin("cap", [(0, "#8fd6ff"), (1, "#2f8ee0")])
            + rad("halo", [(0.8, "#000000", 0.3), (1, "#000000", 0)]))
    b = '<circle cx="64" cy="64" r="64" fill="url(#halo)"/>'
    b += '<path d="%s" fill="url(#rim)" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % (
        gear_path(64, 64, 59, 54, 16), INK)
    b += '<circle cx="64" cy="64" r="43" fill="url(#cap)" stroke="%s" stroke-width="5"/>' % INK
    b += '<ellipse cx="52" cy="46" rx="20" ry="11" fill="#ffffff" fill-opacity="0.45" transform="rotate(-30 52 46)"/>'
    # Pointer: a bold bar from the centre to the rim, with a red tip.
    b += ('<path d="M64,64 V16" stroke="%s" stroke-width="18" stroke-linecap="round"/>'
          '<path d="M64,64 V16" stroke="#ffffff" stroke-width="10" stroke-linecap="round"/>' % INK)
    b += '<circle cx="64" cy="17" r="8" fill="#ff4d4d" stroke="%s" stroke-width="3.5"/>' % INK
    b += '<circle cx="64" cy="64" r="10" fill="#dfe7ef" stroke="%s" stroke-width="4"/>' % INK
    return doc(128, 128, b, defs)


def art_tray(frozen, frosting=False):
    w, h = 282, 102
    defs = (lin("metal", [(0, "#eef3f8"), (0.5, "#c5d1dd"), (1, "#93a3b6")])
            + lin("top", [(0, "#aebdcd"), (1, "#dce5ee")])
            + lin("water", [(0, "#bfeaff"), (1, "#56b4f0")])
            + lin("ice", [(0, "#ffffff"), (1, "#bfe6fb")]))
    # Top surface (seen slightly from above) and the front side.
    back_y, front_y, bottom_y = 12, 58, 94
    bl, br = 26, w - 26
    fl, fr = 6, w - 6
    b = ''
    b += ('<path d="M%d,%d L%d,%d L%d,%d Q%d,%d %d,%d L%d,%d Q%d,%d %d,%d Z" fill="url(#metal)" stroke="%s" '
          'stroke-width="5" stroke-linejoin="round"/>'
          % (fl, front_y, fr, front_y, fr - 14, bottom_y - 10, fr - 16, bottom_y, fr - 30, bottom_y,
             fl + 30, bottom_y, fl + 16, bottom_y, fl + 14, bottom_y - 10, INK))
    b += ('<polygon points="%s" fill="url(#top)" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
          % (pts([(bl, back_y), (br, back_y), (fr, front_y), (fl, front_y)]), INK))
    # Cells: 2 rows x 6 columns on the top surface.
    cols, rows = 6, 2
    cells = ""
    for r in range(rows):
        for c in range(cols):
            def at(u, v):
                y = back_y + 4 + v * (front_y - back_y - 8)
                l = bl + (fl - bl) * (y - back_y) / (front_y - back_y) + 6
                rr = br + (fr - br) * (y - back_y) / (front_y - back_y) - 6
                return l + (rr - l) * u, y
            u0, u1 = (c + 0.1) / cols, (c + 0.9) / cols
            v0, v1 = (r + 0.12) / rows, (r + 0.88) / rows
            quad = [at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)]
            cells += ('<polygon points="%s" fill="url(#water)" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>'
                      % (pts(quad), shade("#56b4f0", 0.6)))
            if frosting:
                # Frost creeping in from the cell's edges, the water still clear in the middle.
                cells += ('<polygon points="%s" fill="none" stroke="#ffffff" stroke-width="5" stroke-opacity="0.8" '
                          'stroke-linejoin="round"/>' % pts(quad))
            if frozen:
                # An ice cube standing up out of the cell.
                cx = (quad[0][0] + quad[1][0] + quad[2][0] + quad[3][0]) / 4
                cy = (quad[0][1] + quad[2][1]) / 2
                cw = (quad[1][0] - quad[0][0]) * 0.82
                ch = 20
                cells += rrect(cx - cw / 2, cy - ch + 4, cw, ch, 5,
                               'fill="url(#ice)" stroke="#5b8fb8" stroke-width="2.5"')
                cells += rrect(cx - cw / 2 + 4, cy - ch + 7, cw * 0.35, 4, 2, 'fill="#ffffff"')
            else:
                cells += ('<path d="M%s,%s h%s" stroke="#ffffff" stroke-width="2.5" stroke-linecap="round" stroke-opacity="0.8"/>'
                          % (n(quad[0][0] + 5), n(quad[0][1] + 4), n((quad[1][0] - quad[0][0]) * 0.45)))
    b += cells
    # Front lip shine.
    b += '<path d="M%d,%d H%d" stroke="#ffffff" stroke-width="4" stroke-linecap="round" stroke-opacity="0.8"/>' % (
        fl + 18, front_y + 8, fr - 18)
    if frosting:
        for sx, sy in ((44, 72), (236, 76)):
            b += snowflake(sx, sy, 6, "#ffffff", 2.5)
    if frozen:
        b += ('<path d="M%d,%d L%d,%d L%d,%d L%d,%d Z" fill="#d8f1ff" fill-opacity="0.45"/>'
              % (fl + 4, front_y + 3, fr - 4, front_y + 3, fr - 16, bottom_y - 4, fl + 16, bottom_y - 4))
        for sx, sy in ((40, 70), (230, 74), (140, 84)):
            b += snowflake(sx, sy, 7, "#ffffff", 2.5)
    return doc(w, h, b, defs)


# --------------------------------------------------------------------------
# Level 5: the ball dispenser


DISP_BODY = "#2f8ee0"
TRIM = "#ffc629"


def art_dispenser():
    w, h = 384, 640
    defs = (drop_shadow("sh", 0, 8, 6, 0.3)
            + lin("body", [(0, tint(DISP_BODY, 0.25)), (1, shade(DISP_BODY, 0.8))], 0, 0, 1, 0)
            + lin("trim", [(0, "#ffe27a"), (1, "#f0a712")])
            + rad("glass", [(0, "#ffffff", 0.3), (0.75, "#bfe8ff", 0.4), (1, "#7cc6f0", 0.65)], 0.45, 0.42, 0.6))
    b = ""
    # Foot.
    b += rrect(50, 596, 300, 36, 16, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % INK)
    # Body: tapering block.
    b += ('<path d="M104,360 L296,360 Q312,360 316,376 L344,576 Q346,600 322,600 L78,600 Q54,600 56,576 L84,376 '
          'Q88,360 104,360 Z" fill="url(#body)" stroke="%s" stroke-width="8" stroke-linejoin="round"/>' % INK)
    b += '<path d="M100,380 L80,570" stroke="#ffffff" stroke-opacity="0.45" stroke-width="10" stroke-linecap="round"/>'
    # Plate where the crank sits.
    b += ('<circle cx="212" cy="470" r="84" fill="%s" stroke="%s" stroke-width="6"/>'
          % (shade(DISP_BODY, 0.78), INK))
    b += '<circle cx="212" cy="470" r="70" fill="none" stroke="#ffffff" stroke-opacity="0.3" stroke-width="5"/>'
    # Chute at the lower left: a short tube sticking out with a dark mouth.
    b += rrect(10, 516, 100, 72, 22, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % INK)
    b += rrect(28, 524, 70, 10, 5, 'fill="#ffffff" fill-opacity="0.6"')
    b += ('<ellipse cx="28" cy="552" rx="15" ry="28" fill="%s" stroke="%s" stroke-width="6"/>'
          % (shade(TRIM, 0.8), INK))
    b += '<ellipse cx="29" cy="553" rx="8" ry="20" fill="%s"/>' % INK
    # Collar.
    b += rrect(70, 330, 244, 44, 20, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % INK)
    b += rrect(86, 337, 212, 8, 4, 'fill="#ffffff" fill-opacity="0.6"')
    # Glass globe.
    b += ('<circle cx="192" cy="196" r="150" fill="url(#glass)" stroke="%s" stroke-width="8"/>' % INK)
    b += ('<path d="M96,140 A112,112 0 0 1 170,76" fill="none" stroke="#ffffff" stroke-width="16" '
          'stroke-linecap="round" stroke-opacity="0.85"/>')
    b += '<circle cx="88" cy="176" r="8" fill="#ffffff" fill-opacity="0.85"/>'
    b += ('<path d="M292,250 A110,110 0 0 1 250,296" fill="none" stroke="#ffffff" stroke-width="8" '
          'stroke-linecap="round" stroke-opacity="0.5"/>')
    # Cap and knob on top.
    b += ('<path d="M116,80 C116,30 268,30 268,80 Z" fill="url(#body)" stroke="%s" stroke-width="7" '
          'stroke-linejoin="round"/>' % INK)
    b += rrect(104, 68, 176, 24, 12, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % INK)
    b += '<path d="M140,56 Q160,42 184,40" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="7" stroke-linecap="round"/>'
    b += '<circle cx="192" cy="24" r="17" fill="url(#trim)" stroke="%s" stroke-width="6"/>' % INK
    body = '<g filter="url(#sh)">%s</g>' % b
    return doc(w, h, body, defs)


def art_handle_base():
    s = 205
    c = s / 2
    defs = (lin("plate", [(0, "#ffe68a"), (1, "#e89a10")])
            + lin("boss", [(0, "#f2f6fa"), (1, "#95a6ba")])
            + drop_shadow("sh", 0, 5, 4, 0.35))
    b = '<circle cx="%s" cy="%s" r="92" fill="url(#plate)" stroke="%s" stroke-width="8"/>' % (n(c), n(c - 3), INK)
    b += '<circle cx="%s" cy="%s" r="72" fill="none" stroke="%s" stroke-opacity="0.35" stroke-width="5"/>' % (n(c), n(c - 3), INK)
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        b += ('<circle cx="%s" cy="%s" r="6" fill="#fff2c4" stroke="%s" stroke-width="3"/>'
              % (n(c + 82 * math.cos(a)), n(c - 3 + 82 * math.sin(a)), INK))
    b += '<circle cx="%s" cy="%s" r="30" fill="url(#boss)" stroke="%s" stroke-width="6"/>' % (n(c), n(c - 3), INK)
    b += '<ellipse cx="%s" cy="%s" rx="44" ry="22" fill="#ffffff" fill-opacity="0.35" transform="rotate(-30 %s %s)"/>' % (
        n(c - 28), n(c - 44), n(c - 28), n(c - 44))
    body = '<g filter="url(#sh)">%s</g>' % b
    return doc(s, s, body, defs)


def art_handle_lever():
    w, h = 307, 64
    defs = (lin("bar", [(0, "#f2f6fa"), (0.5, "#c3cfdb"), (1, "#8797ab")])
            + lin("grip", [(0, "#ff8a7a"), (1, "#d93636")]))
    cy = h / 2
    b = rrect(30, cy - 14, w - 60, 28, 14, 'fill="url(#bar)" stroke="%s" stroke-width="5"' % INK)
    b += rrect(40, cy - 9, w - 80, 5, 2.5, 'fill="#ffffff" fill-opacity="0.8"')
    # A grip at each end so the bar reads the same from either side of its turn.
    for gx in (30, w - 30):
        b += '<circle cx="%s" cy="%s" r="27" fill="url(#grip)" stroke="%s" stroke-width="5"/>' % (n(gx), n(cy), INK)
        b += '<ellipse cx="%s" cy="%s" rx="10" ry="6" fill="#ffffff" fill-opacity="0.7"/>' % (n(gx - 7), n(cy - 10))
    b += '<circle cx="%s" cy="%s" r="17" fill="url(#bar)" stroke="%s" stroke-width="5"/>' % (n(w / 2), n(cy), INK)
    b += '<circle cx="%s" cy="%s" r="6" fill="%s"/>' % (n(w / 2), n(cy), INK)
    return doc(w, h, b, defs)


def art_bin():
    w, h = 384, 230
    col = "#ff9f1c"
    defs = (lin("front", [(0, tint(col, 0.2)), (1, shade(col, 0.85))])
            + lin("rim", [(0, "#ffd27a"), (1, "#f08a12")])
            + drop_shadow("sh", 0, 6, 5, 0.3))
    b = ""
    # Inside back wall (visible through the open top).
    b += ('<path d="M30,30 L354,30 L330,60 L54,60 Z" fill="%s"/>' % shade(col, 0.55))
    b += ('<path d="M22,36 L362,36 L334,212 Q332,222 320,222 L64,222 Q52,222 50,212 Z" fill="url(#front)" '
          'stroke="%s" stroke-width="8" stroke-linejoin="round"/>' % INK)
    # Slots.
    for i in range(7):
        t = (i + 0.5) / 7
        xt = 50 + t * 284
        xb = 74 + t * 236
        b += ('<path d="M%s,78 L%s,190" stroke="%s" stroke-width="16" stroke-linecap="round" stroke-opacity="0.35"/>'
              % (n(xt), n(xb), shade(col, 0.45)))
    b += rrect(8, 14, w - 16, 40, 20, 'fill="url(#rim)" stroke="%s" stroke-width="8"' % INK)
    b += rrect(26, 21, w - 52, 9, 4.5, 'fill="#ffffff" fill-opacity="0.6"')
    body = '<g filter="url(#sh)">%s</g>' % b
    return doc(w, h, body, defs)


def art_ramp():
    w, h = 512, 38
    defs = lin("m", [(0, "#f4f7fa"), (0.45, "#c8d3de"), (1, "#8394a8")])
    b = rrect(3, 3, w - 6, h - 6, 12, 'fill="url(#m)" stroke="%s" stroke-width="5"' % INK)
    b += rrect(14, 7, w - 28, 5, 2.5, 'fill="#ffffff" fill-opacity="0.9"')
    for i in range(6):
        x = 30 + i * (w - 60) / 5
        b += '<circle cx="%s" cy="23" r="4" fill="#7a8aa0" stroke="%s" stroke-width="1.5"/>' % (n(x), INK)
    return doc(w, h, b, defs)


# --------------------------------------------------------------------------
# The sprite table


def build_table():
    """name -> (svg text, ppu, pivot)."""
    t = {}

    def add(name, svg, ppu=PPU, pivot=(0.5, 0.5)):
        TABLE_NAMES.add(name)
        t[name] = (svg, ppu, list(pivot))

    add("bg_menu", art_bg_menu())
    ppu, svg = art_bg_level()
    add("bg_level", svg, ppu)
    add("title", art_title())
    add("btn_play", art_button(320, "#3cc24a", "play"))
    add("btn_music_on", art_button(200, "#3fa9f5", "music_on"))
    add("btn_music_off", art_button(200, "#95a3b8", "music_off"))
    add("btn_rate", art_button(200, "#ffb020", "star"))
    add("btn_share", art_button(200, "#9b6cf0", "share"))
    add("btn_back", art_button(200, "#ff7a3d", "back"))
    add("btn_home", art_button(200, "#1fb5a6", "home"))
    add("btn_retry", art_button(200, "#ff5c8a", "retry"))
    add("btn_next", art_button(260, "#3cc24a", "next", ring="#ffffff"))
    add("btn_close", art_button(120, "#39415a", "close"))
    add("panel", art_panel())
    add("title_choice", art_choice_title())
    add("menu_cog_orange", art_menu_cog("#ffb020"))
    add("menu_cog_blue", art_menu_cog("#3fa9f5"))
    for k in range(1, level_count() + 1):
        add("level_badge_%d" % k, art_level_badge(k))
    for state in ("done", "now", "todo"):
        add("progress_" + state, art_progress_mark(state))
    for code in ("R", "G", "W", "WR"):
        add("ball_" + code, art_ball(code))
    add("hand", art_hand("#dfe6f0"), pivot=hand_pivot())
    add("hand2", art_hand("#ffd95a"), pivot=hand_pivot())
    add("star", art_star())
    add("sparkle", art_sparkle())
    add("freezer_body", art_freezer_body())
    for st in ("idle", "cold", "done"):
        add("freezer_" + st, art_freezer_panel(st))
    add("freeze_button", art_freeze_button())
    add("tray", art_tray(False))
    add("tray_frosting", art_tray(False, frosting=True))
    add("tray_frozen", art_tray(True))
    add("drop_target", art_drop_target())
    add("dispenser", art_dispenser())
    add("handle_base", art_handle_base())
    add("handle_lever", art_handle_lever())
    for code in ("R", "G", "W"):
        add("handle_dot_" + code, art_handle_dot(code))
    add("bin", art_bin())
    add("ramp", art_ramp())
    add("shadow", art_shadow())
    add("white", art_white(), 16)
    add("floor", art_floor())
    add("stage_roof", art_stage_roof(), STAGE_BAND_PPU)
    add("stage_base", art_stage_base(), STAGE_BAND_PPU)
    add_level_art(add)
    return t


# --------------------------------------------------------------------------
# Sizes fitted to the screen
#
# Pictures are drawn (as SVG) at 128 pixels per world unit and at their size on
# a 1080-high screen, then rasterised no bigger than a phone ever shows them.
# The largest phone screens, held sideways, are about 2532x1170 pixels and see
# 10.8 world units top to bottom (a 4:3 tablet sees 19.2 across its 2048), so
# about 108 pixels to a unit; UI sizes are 1080 units to the screen's height,
# 1.083 pixels each there.  A picture rasterised smaller gets its ppu smaller
# by the same factor, so it keeps its size on screen.

SCREEN_PPU = 108

# Zoom for pictures that are not plain world sprites, or that their scenes draw
# bigger or smaller than 1:1 (object scale times 108 over 128, or the largest
# UI size times 1.083 over the picture's size); none is drawn bigger than this.
ZOOM = {
    # Soft backdrops: a blurred glow, flat panels and faint gears keep their look
    # well under the screen's density (the menu's is drawn at 1.11, the level's
    # at 1.0: these are 0.63 and 0.75 of that).
    "bg_menu": 0.7, "bg_level": 0.75,
    # Menu pictures, at the largest size the layout draws them.
    "title": 0.97, "btn_music_on": 0.93, "btn_music_off": 0.93, "btn_rate": 0.93, "btn_share": 0.93,
    "btn_back": 0.76, "btn_home": 0.76, "btn_retry": 0.76, "menu_cog_orange": 0.98, "menu_cog_blue": 0.85,
    "factory_medal": 0.95, "factory_sign": 0.8,
    # Drawn at least as big as they are: kept.
    "btn_play": 1, "btn_next": 1, "btn_close": 1, "panel": 1, "ball_R": 1, "ball_G": 1, "ball_W": 1,
    "ball_WR": 1, "freezer_body": 1, "freezer_idle": 1, "freezer_cold": 1, "freezer_done": 1, "tray": 1,
    "tray_frosting": 1, "tray_frozen": 1, "ramp": 1, "shadow": 1, "l1_pipe": 1,
    # Full-screen ads are fitted to the screen: 1280x720 is already below a big phone's size.
    "ad_full_1": 1, "ad_full_2": 1, "ad_full_3": 1,
    # Level 3's raw balls are drawn at half size, level 5's bin at two thirds.
    "l3_ball_raw": 0.55, "bin": 0.7,
}


def zoom_of(name, ppu):
    """How much smaller than drawn a picture is rasterised."""
    if name in ZOOM:
        return ZOOM[name]
    if name.startswith("level_badge_"):  # one per level of the build list, all drawn alike
        return 0.91
    return SCREEN_PPU / PPU if ppu == PPU else 1.0


def add_level_art(add):
    """Each level draws its own pictures in tools/art/<level>.py, which has
    sprites(add, art): `add` as above, `art` this module (its helpers, colours
    and shared shapes).  Names must not clash with another file's."""
    import importlib.util
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "art")
    if not os.path.isdir(folder):
        return
    me = sys.modules[__name__]
    for fname in sorted(os.listdir(folder)):
        if not fname.endswith(".py") or fname.startswith("_"):
            continue
        spec = importlib.util.spec_from_file_location("art_" + fname[:-3], os.path.join(folder, fname))
        mod = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(mod)
        seen = set()

        def add_checked(name, svg, ppu=PPU, pivot=(0.5, 0.5), _f=fname, _seen=seen):
            if name in _seen or name in TABLE_NAMES:
                sys.exit("make_art.py: tools/art/%s: sprite '%s' is drawn twice" % (_f, name))
            _seen.add(name)
            TABLE_NAMES.add(name)
            add(name, svg, ppu, pivot)

        mod.sprites(add_checked, me)


TABLE_NAMES = set()


# --------------------------------------------------------------------------


# Pictures are quantised to a palette with alpha (pngquant): the flat, outlined
# style looks the same at about a third of the bytes, which phones download.
# Then advpng (advancecomp), where installed, packs the palette PNG a little
# tighter with a zopfli deflate (lossless, about 7 per cent).
PNGQUANT = shutil.which("pngquant")
ADVPNG = shutil.which("advpng")
PIPELINE = "fitted-4"  # part of each picture's hash: a change here draws everything again

# A palette that matches the picture this closely (pngquant's quality, 0-100)
# needs no dithering: its plain version shows no bands and costs fewer bytes.
PLAIN_QUALITY = 90

# Big glossy gradients drawn large (the balls and machines of two full-screen
# ads, drawn 1.6 times, the logo, the menu's backdrop and the balls on it) show
# faint rings when plain: they are dithered at half strength, which hides the
# rings for about a fifth more bytes than plain (full strength costs half as
# much again).  The third ad is flat colour and stays plain.
HALF_DITHER = {"ad_full_1", "ad_full_2", "title", "bg_menu"}


def quantise(path, half_dither=False):
    """Replaces the PNG at `path` by its palette version when that is smaller.
    Dithered, unless the palette is close enough that plain shows no bands, or
    dithering a big soft gradient costs far more bytes than it is worth there
    (a backdrop's glow): then plain.  Half-dithered when asked."""
    made = {}
    quality = 0
    if half_dither:
        passes = ((["--floyd=0.5"], "d"),)
    else:
        passes = (([], "d"), (["--nofs", "-v"], "p"))
    for extra, tag in passes:
        out = "%s.%s.png" % (path, tag)
        q = subprocess.run([PNGQUANT, "--quality=65-95", "--speed", "3", "--strip", "--force"] + extra +
                           ["--output", out, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        # 98/99: the palette would lose too much or save nothing.
        if q.returncode == 0:
            made[tag] = (out, os.path.getsize(out))
            if tag == "p":
                m = re.search(r"\(Q=(\d+)\)", q.stderr.decode("utf-8", "replace"))
                quality = int(m.group(1)) if m else 0
    best = made.get("d") or made.get("p")
    if "d" in made and "p" in made:
        d, p = made["d"][1], made["p"][1]
        if p < d and (quality >= PLAIN_QUALITY or d > 1.5 * p):
            best = made["p"]
    if best and best[1] >= os.path.getsize(path):
        best = None
    for out, _ in made.values():
        if best and out == best[0]:
            os.replace(out, path)
        else:
            os.remove(out)


def repack(path):
    """Lossless recompression of a finished PNG, kept when smaller."""
    out = path + ".z.png"
    shutil.copyfile(path, out)
    r = subprocess.run([ADVPNG, "--recompress", "--shrink-insane", "--quiet", out],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode == 0 and os.path.getsize(out) < os.path.getsize(path):
        os.replace(out, path)
    else:
        os.remove(out)


SVG_SIZE = re.compile(r'<svg\b[^>]*?\bwidth="([0-9.]+)(?:px)?"[^>]*?\bheight="([0-9.]+)(?:px)?"')


def svg_size(svg):
    """Pixel size an SVG is drawn at (its root's width and height), or None."""
    m = SVG_SIZE.search(svg)
    return (float(m.group(1)), float(m.group(2))) if m else None


def raster_size(svg, zoom):
    """Pixel size of the picture as rasterised: the SVG's own size times zoom."""
    size = svg_size(svg)
    if size is None or zoom == 1:
        return None
    return max(1, round(size[0] * zoom)), max(1, round(size[1] * zoom))


def render(name, svg, out_dir, size, tag="tmp"):
    """The full-colour picture in a temporary file: (its path, None) or (None, error)."""
    tmp = os.path.join(out_dir, ".%s.%s.png" % (name, tag))
    fit = ["--width", str(size[0]), "--height", str(size[1])] if size else []
    r = subprocess.run(["rsvg-convert", "--format", "png"] + fit + ["-o", tmp], input=svg.encode("utf-8"),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        try:
            os.remove(tmp)
        except OSError:
            pass
        return None, r.stderr.decode("utf-8", "replace").strip() or "rsvg-convert failed"
    return tmp, None


def pack(name, tmp):
    """Quantises and repacks the picture at `tmp` in place."""
    if PNGQUANT:
        quantise(tmp, name in HALF_DITHER)
    if ADVPNG:
        repack(tmp)


def rasterise(name, svg, out_dir, size):
    tmp, err = render(name, svg, out_dir, size)
    if err:
        return name, err
    pack(name, tmp)
    os.replace(tmp, os.path.join(out_dir, name + ".png"))
    return name, None


# Colour families: the variants of a picture by ball colour (ball_R, ball_G,
# ...) share one index image where they keep their look, and differ only in
# their palette (tools/png_family.py): the browser then downloads the indices
# once. Each variant is an ordinary palette PNG all the same. How families are
# made is part of each member's hash: a change of the rules draws them again.
with open(png_family.__file__, "rb") as _f:
    FAMILY_RULES = hashlib.sha1(_f.read()).hexdigest()


# Variants kept out of their family after looking at them, though their
# figures pass: the white ball's soft shading shows rings under the red ball's
# indices (46.4 dB, 0.6 under its own picture, whose dithering shows none).
APART = {"ball_W"}


def rasterise_family(stem, members, table, out_dir, sizes):
    """Draws a family's variants ({code: name}); (names, error, note)."""
    names = [members[c] for c in sorted(members, key=png_family.CODES.index)]
    fulls, owns, temps = {}, {}, []

    def prepare(name):
        """The variant in full colour and quantised on its own (paths; or an error)."""
        full, err = render(name, table[name][0], out_dir, sizes[name], "full")
        if err:
            return None, None, "%s: %s" % (name, err)
        own = full + ".own.png"
        shutil.copyfile(full, own)
        pack(name, own)
        return full, own, None

    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(members)) as pool:
            made = dict(zip(members, pool.map(prepare, [members[c] for c in members])))
        temps = [p for full, own, _ in made.values() for p in (full, own) if p]
        errors = [err for _, _, err in made.values() if err]
        if errors:
            return names, "; ".join(errors), None
        for code, (full, own, _) in made.items():
            with open(full, "rb") as f:
                pic = png_family.decode(f.read())
            fulls[code] = (pic.width, pic.height, pic.rgba)
            with open(own, "rb") as f:
                owns[code] = f.read()
        apart = [c for c in members if members[c] in APART]
        files, scores, base = png_family.build(fulls, owns, apart) if PNGQUANT else (owns, {}, None)
        for code, data in files.items():
            path = os.path.join(out_dir, members[code] + ".png")
            with open(path + ".tmp", "wb") as f:
                f.write(data)
            os.replace(path + ".tmp", path)
    except (OSError, png_family.PngError) as e:
        return names, "%s: %s" % (stem, e), None
    finally:
        for t in temps:
            try:
                os.remove(t)
            except OSError:
                pass
    if base is None:
        return names, None, "%s: no two variants share" % stem
    shared = ", ".join("%s %.1f dB" % (c, scores[c]) for c in sorted(scores, key=png_family.CODES.index))
    alone = [c for c in members if c not in scores]
    return names, None, "%s: one picture for %s (base %s)%s" % (
        stem, shared, base, "; on their own: " + ", ".join(alone) if alone else "")


def fitted_ppu(svg, ppu, size):
    """The ppu of the rasterised picture: smaller by as much as its longer side,
    so that side keeps its world length exactly (a thin column's width, rounded
    to whole pixels, is then off by under half a pixel, not its length by
    several)."""
    if size is None:
        return ppu
    w, h = svg_size(svg)
    return round(ppu * (size[0] / w if w >= h else size[1] / h), 4)


def metadata(table, sizes):
    return {name: {"ppu": fitted_ppu(svg, ppu, sizes[name]), "pivot": pivot}
            for name, (svg, ppu, pivot) in table.items()}


def main(argv):
    args = list(argv[1:])
    meta_path = None
    if "--meta" in args:
        i = args.index("--meta")
        if i + 1 >= len(args):
            sys.exit("make_art.py: --meta needs a file name")
        meta_path = args[i + 1]
        del args[i:i + 2]
    if len(args) != 2:
        sys.exit("usage: make_art.py SRC_ART_DIR OUT_SPRITES_DIR [--meta SPRITES_JSON]")
    src_dir, out_dir = args
    global CONTENT_DIR
    CONTENT_DIR = os.path.dirname(os.path.abspath(src_dir))
    if not PNGQUANT:
        print("make_art.py: pngquant not found (Debian: pngquant); pictures are kept at full size", file=sys.stderr)
    if shutil.which("rsvg-convert") is None:
        sys.exit("make_art.py: rsvg-convert not found; install librsvg2-bin (Debian/Ubuntu) to draw the sprites")
    os.makedirs(out_dir, exist_ok=True)

    table = build_table()
    # Hand-drawn pictures in the art folder take the place of generated ones.
    if os.path.isdir(src_dir):
        for name in list(table):
            p = os.path.join(src_dir, name + ".svg")
            if os.path.isfile(p):
                with open(p, encoding="utf-8") as f:
                    svg, ppu, pivot = table[name]
                    table[name] = (f.read(), ppu, pivot)

    # Pictures no longer drawn go, so nothing stale ships with the game.
    for fname in os.listdir(out_dir):
        if fname.endswith(".png") and not fname.startswith(".") and fname[:-4] not in table:
            os.remove(os.path.join(out_dir, fname))

    hash_path = os.path.join(out_dir, ".art-hashes.json")
    try:
        with open(hash_path, encoding="utf-8") as f:
            old = json.load(f)
    except (OSError, ValueError):
        old = {}
    sizes = {name: raster_size(svg, zoom_of(name, ppu)) for name, (svg, ppu, _) in table.items()}
    tools = (" quantised" if PNGQUANT else "") + (" repacked" if ADVPNG else "")
    families = png_family.family_of(table)
    family_of = {name: stem for stem, members in families.items() for name in members.values()}
    hashes, todo = {}, []
    for name, (svg, _, _) in table.items():
        how = " %s%s " % (sizes[name], " half-dithered" if name in HALF_DITHER else "")
        if name in family_of:  # a family is drawn as one: any member's change draws them all
            how += " family %s %s apart %s" % (FAMILY_RULES, " ".join(sorted(families[family_of[name]].values())),
                                                " ".join(sorted(APART)))
            svg = "".join(table[m][0] for m in sorted(families[family_of[name]].values()))
        hsh = hashlib.sha1((PIPELINE + tools + how + svg).encode("utf-8")).hexdigest()
        hashes[name] = hsh
        if old.get(name) != hsh or not os.path.isfile(os.path.join(out_dir, name + ".png")):
            todo.append(family_of.get(name, name))
    todo = list(dict.fromkeys(todo))

    def draw(job):
        if job in families:
            return rasterise_family(job, families[job], table, out_dir, sizes)
        name, err = rasterise(job, table[job][0], out_dir, sizes[job])
        return [name], "%s: %s" % (name, err) if err else None, None

    def weight(job):
        return sum(len(table[m][0]) for m in families[job].values()) if job in families else len(table[job][0])

    failed, drawn = [], 0
    if todo:
        workers = max(2, min(len(todo), os.cpu_count() or 4))
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            # Biggest jobs first so they do not finish last.
            todo.sort(key=lambda k: -weight(k))
            for names, err, note in pool.map(draw, todo):
                drawn += len(names)
                if note:
                    print("make_art.py: family %s" % note)
                if err:
                    failed += names
                    for name in names:
                        hashes.pop(name, None)
                    print("make_art.py: %s" % err, file=sys.stderr)
    with open(hash_path + ".tmp", "w", encoding="utf-8") as f:
        json.dump(hashes, f, indent=0, sort_keys=True)
    os.replace(hash_path + ".tmp", hash_path)

    meta = metadata(table, sizes)
    text = "{\n" + ",\n".join("  %s: %s" % (json.dumps(k), json.dumps(v)) for k, v in meta.items()) + "\n}\n"
    if meta_path:
        with open(meta_path + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(meta_path + ".tmp", meta_path)
    if failed:
        sys.exit("make_art.py: %d sprite(s) failed: %s" % (len(failed), ", ".join(failed)))
    print("make_art.py: %d sprites, %d drawn" % (len(table), drawn))


if __name__ == "__main__":
    main(sys.argv)
