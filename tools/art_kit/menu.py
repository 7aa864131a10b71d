"""Menu and UI pictures: the round buttons and their icons, the menu's cogs,
the level badges and progress marks, the ball choice's title, the panel and
the logo title."""

import json
import math
import os

from art_kit.svg import (FONT, INK, LOGO_HEIGHT, LOGO_INK, blur, doc, drop_shadow, gear_path, lin, logo_group,
                          n, pts, rrect, shade, star_points, tint)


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


def art_title():
    w, h = 1100, 360
    _, _, width = logo_group(0, 0, 1.0)
    k = min((w - 40) / width, (h - 70) / LOGO_HEIGHT)
    x0 = (w - width * k) / 2
    y0 = (h - 14) / 2 + (LOGO_HEIGHT / 2 - LOGO_INK) * k
    d, b, _ = logo_group(x0, y0, k)
    return doc(w, h, b, d)
