"""Level 1 pictures, the press's side: the press with its base, ram, bed,
strips and button, the cutting (ring, scissors, chimney, snip), the cut marks,
the scrap bin, the ball shelf, the tray, and the spinning gears of its props.

World sprites at 128 pixels per unit (art.PPU); sizes below are in world
units unless they say px.
"""

import math

import _level1_kit as kit
from _level1_kit import PRESS, bolt, colour_grad, outline, px, shine, steel_grad

A = None          # the SVG helpers (tools/art_kit/svg.py), set by sprites()


# --------------------------------------------------------------------------
# The press: base with the button, ram, bed and the rubber strips


def art_press_base():
    w, h = round(px(4.0)), round(px(3.5))
    defs = colour_grad("g", PRESS, True) + steel_grad("st") + A.drop_shadow("ds", 0, 6, 5, 0.3)
    b = A.rrect(6, 30, w - 12, h - 36, 30, 'fill="url(#g)" %s' % outline(7))
    b += A.rrect(0, 6, w, 44, 16, 'fill="url(#st)" %s' % outline(6))
    b += shine(16, 12, w - 32, 6, 0.8)
    # The ram's opening in the top.
    b += A.rrect(w / 2 - 56, 14, 112, 26, 10, 'fill="#2e3350"')
    b += shine(34, 70, 18, h - 140, 0.4)
    for i in range(5):
        b += A.rrect(60 + i * 34, h - 110, 18, 60, 8, 'fill="%s" fill-opacity="0.35"' % A.INK)
    return A.doc(w, h, '<g filter="url(#ds)">%s</g>' % b, defs)


def art_ram():
    w, h = round(px(0.7)), round(px(3.4))
    defs = A.lin("r", [(0, "#ffffff"), (0.4, "#d9e2ec"), (1, "#7d8ea8")], 0, 0, 1, 0)
    b = A.rrect(10, 0, w - 20, h, 12, 'fill="url(#r)" %s' % outline(6))
    b += shine(22, 8, 10, h - 16, 0.9)
    return A.doc(w, h, b, defs)


BED_W, BED_H = 4.8, 2.4


def art_bed():
    w, h = round(px(BED_W)), round(px(BED_H))
    defs = (steel_grad("st") + colour_grad("g", PRESS) + A.drop_shadow("ds", 0, 6, 5, 0.3)
            + A.lin("lane", [(0, "#4a5670"), (1, "#6d7c96")]))
    b = A.rrect(6, 6, w - 12, h - 12, 28, 'fill="url(#g)" %s' % outline(7))
    b += shine(24, 16, w - 48, 8, 0.55)
    # Two lanes where the strips lie: the upper one 0.6 units above the bed's middle, the lower 0.69 below.
    for lane_y in (h / 2 - px(0.6), h / 2 + px(0.69)):
        b += A.rrect(px(0.3), lane_y - px(0.42), w - px(0.6), px(0.84), 18, 'fill="url(#lane)" %s' % outline(4))
        for i in range(11):
            x = px(0.55) + i * (w - px(1.1)) / 10
            b += '<path d="M%s,%s V%s" stroke="#ffffff" stroke-opacity="0.18" stroke-width="6"/>' % (
                A.n(x), A.n(lane_y - px(0.32)), A.n(lane_y + px(0.32)))
    for x, y in ((22, 22), (w - 22, 22), (22, h - 22), (w - 22, h - 22)):
        b += bolt(x, y, 7)
    return A.doc(w, h, '<g filter="url(#ds)">%s</g>' % b, defs)


def art_strip(code):
    base, stripe = A.BALLS[code]
    w, h = round(px(4.0)), round(px(0.62))
    dark = A.shade(base, 0.7) if base != A.BALL_WHITE else "#b9c3d6"
    defs = A.lin("g", [(0, A.tint(base, 0.35)), (0.5, base), (1, dark)])
    b = A.rrect(4, 4, w - 8, h - 8, 16, 'fill="url(#g)" %s' % outline(5))
    if stripe:
        b += '<rect x="8" y="%s" width="%s" height="%s" fill="%s"/>' % (A.n(h / 2 - 9), A.n(w - 16), 18, stripe)
    b += shine(20, 12, w - 40, 8, 0.5)
    # Faint marks where the cuts go.
    for x in (px(1.45), px(2.55)):
        b += '<path d="M%s,10 V%s" stroke="%s" stroke-opacity="0.6" stroke-width="5" stroke-dasharray="9 7"/>' % (
            A.n(x), A.n(h - 14), A.INK)
    return A.doc(w, h, b, defs)


def art_cut_mark():
    """Where the scissors went through a strip: a dark slit across its whole height
    (0.62 units) with a notch at each edge and a pale lip on one side."""
    w, h = round(px(0.26)), round(px(0.7))
    c = w / 2
    notch = [(c - 13, 2), (c - 5, 16), (c - 5, h - 16), (c - 13, h - 2),
             (c + 13, h - 2), (c + 5, h - 16), (c + 5, 16), (c + 13, 2)]
    b = '<polygon points="%s" fill="%s" fill-opacity="0.9"/>' % (A.pts(notch), A.INK)
    b += ('<path d="M%s,18 V%s" stroke="#ffffff" stroke-opacity="0.6" stroke-width="4" stroke-linecap="round"/>'
          % (A.n(c + 10), A.n(h - 18)))
    return A.doc(w, h, b)


def art_crumb():
    """A rubber crumb knocked off by a cut, 0.12 units."""
    s = round(px(0.14))
    b = ('<path d="M4,9 L9,3 L15,5 L%s,11 L12,%s L5,15 Z" fill="#4a5068" stroke="%s" stroke-width="2" '
         'stroke-linejoin="round"/>' % (s - 3, s - 3, A.INK))
    return A.doc(s, s, b)


def art_button(state):
    colour = {"ready": "#ee3b3b", "busy": "#ffb020", "done": "#3cc24a"}[state]
    s = round(px(0.8))
    c = s / 2
    defs = (A.rad("g", [(0, A.tint(colour, 0.5)), (0.55, colour), (1, A.shade(colour, 0.7))], 0.42, 0.36, 0.62)
            + steel_grad("st") + A.drop_shadow("ds", 0, 4, 3, 0.35))
    b = '<circle cx="%s" cy="%s" r="%s" fill="url(#st)" %s/>' % (A.n(c), A.n(c), A.n(c - 6), outline(6))
    press = 6 if state != "ready" else 0
    b += '<circle cx="%s" cy="%s" r="%s" fill="url(#g)" %s/>' % (A.n(c), A.n(c + press / 2), A.n(c - 20 - press / 2), outline(5))
    b += '<ellipse cx="%s" cy="%s" rx="12" ry="7" fill="#ffffff" fill-opacity="0.85" transform="rotate(-30 %s %s)"/>' % (
        A.n(c - 12), A.n(c - 14 + press), A.n(c - 12), A.n(c - 14 + press))
    if state == "busy":
        b += ('<path d="M%s,%s l0,-14 M%s,%s l0,-18 M%s,%s l0,-14" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>'
              % (A.n(c - 12), A.n(c + 12), A.n(c), A.n(c + 14), A.n(c + 12), A.n(c + 12)))
    if state == "done":
        b += ('<path d="M%s,%s l9,9 l17,-18" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" '
              'stroke-linejoin="round"/>' % (A.n(c - 13), A.n(c + 2)))
    return A.doc(s, s, '<g filter="url(#ds)">%s</g>' % b, defs)


def art_column():
    w, h = round(px(0.32)), round(px(5.0))
    defs = A.lin("c", [(0, "#ffffff"), (0.45, "#c7d2de"), (1, "#75869f")], 0, 0, 1, 0)
    b = A.rrect(4, 4, w - 8, h - 8, 10, 'fill="url(#c)" %s' % outline(5))
    for i in range(12):
        b += '<circle cx="%s" cy="%s" r="4" fill="%s" fill-opacity="0.45"/>' % (A.n(w / 2), A.n(30 + i * (h - 60) / 11), A.INK)
    return A.doc(w, h, b, defs)


# --------------------------------------------------------------------------
# Cutting


def art_cut_ring():
    # Where to tap: a bright badge with a dashed cutting ring round it.
    s = round(px(0.8))
    c = s / 2
    defs = A.rad("g", [(0, "#ffffff", 0.95), (0.7, "#fff4c2", 0.9), (1, "#ffd23f", 0.9)], 0.45, 0.4, 0.6) + A.glow("gl", 5, "#ffffff", 0.9)
    b = '<circle cx="%s" cy="%s" r="%s" fill="url(#g)" %s filter="url(#gl)"/>' % (A.n(c), A.n(c), A.n(c - 12), outline(5))
    b += ('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#ff7a1a" stroke-width="7" stroke-dasharray="12 8" '
          'stroke-linecap="round"/>' % (A.n(c), A.n(c), A.n(c - 22)))
    return A.doc(s, s, b, defs)


def art_scissors(opening):
    # A pair of scissors pointing up, the pivot at the picture's centre; `opening` in degrees.
    s = round(px(0.56))
    c = s / 2
    defs = A.lin("m", [(0, "#ffffff"), (1, "#a9b8c9")]) + A.lin("h", [(0, "#ff6b5a"), (1, "#c92a2a")])
    b = ""
    for side in (-1, 1):
        b += '<g transform="rotate(%s %s %s)">' % (A.n(side * opening / 2), A.n(c), A.n(c))
        # A blade up from the pivot, a finger loop below it.
        b += ('<path d="M%s,%s L%s,%s Q%s,%s %s,%s Z" fill="url(#m)" %s/>'
              % (A.n(c - side * 8), A.n(c + 2), A.n(c - side * 1), A.n(5), A.n(c + side * 7), A.n(c - 12),
                 A.n(c + side * 5), A.n(c + 2), outline(3.5)))
        b += ('<ellipse cx="%s" cy="%s" rx="11" ry="13" fill="none" stroke="%s" stroke-width="11"/>'
              % (A.n(c - side * 13), A.n(c + 22), A.INK))
        b += ('<ellipse cx="%s" cy="%s" rx="11" ry="13" fill="none" stroke="url(#h)" stroke-width="6"/>'
              % (A.n(c - side * 13), A.n(c + 22)))
        b += '</g>'
    b += '<circle cx="%s" cy="%s" r="5" fill="#39415a"/>' % (A.n(c), A.n(c + 2))
    return A.doc(s, s, b, defs)


def art_chimney():
    w, h = round(px(0.55)), round(px(1.0))
    defs = colour_grad("g", PRESS, True)
    b = A.rrect(8, 18, w - 16, h - 18, 8, 'fill="url(#g)" %s' % outline(5))
    b += A.rrect(2, 4, w - 4, 24, 10, 'fill="#39415a" %s' % outline(5))
    b += shine(16, 34, 8, h - 50, 0.5)
    return A.doc(w, h, b, defs)


def art_snip():
    # The little burst of a cut.
    s = 96
    b = ""
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        b += ('<path d="M%s,%s L%s,%s" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>'
              % (A.n(48 + 20 * math.cos(a)), A.n(48 + 20 * math.sin(a)), A.n(48 + 42 * math.cos(a)), A.n(48 + 42 * math.sin(a))))
    return A.doc(s, s, b)


# --------------------------------------------------------------------------
# Scrap, the ball shelf and the tray


def art_scrap_bin():
    w, h = round(px(1.6)), round(px(1.25))
    defs = colour_grad("g", "#8b6cf0", True) + A.drop_shadow("ds", 0, 5, 4, 0.3)
    b = '<path d="M10,22 L%s,22 L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" fill="url(#g)" %s/>' % (
        A.n(w - 10), A.n(w - 26), A.n(h - 14), A.n(w - 28), A.n(h - 6), A.n(w - 40), A.n(h - 6),
        A.n(40), A.n(h - 6), A.n(28), A.n(h - 6), A.n(26), A.n(h - 14), outline(6))
    b += A.rrect(2, 8, w - 4, 26, 12, 'fill="#b9a7ff" %s' % outline(6))
    b += shine(14, 12, w - 28, 5, 0.7)
    # A recycling-ish arrow loop on the front.
    cx, cy = w / 2, h * 0.6
    b += ('<path d="M%s,%s A34,34 0 1 1 %s,%s" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" '
          'stroke-opacity="0.8"/>' % (A.n(cx - 30), A.n(cy + 14), A.n(cx + 30), A.n(cy + 14)))
    b += '<path d="M%s,%s l16,-4 l-4,16 Z" fill="#ffffff" fill-opacity="0.8"/>' % (A.n(cx + 22), A.n(cy + 22))
    return A.doc(w, h, '<g filter="url(#ds)">%s</g>' % b, defs)


def art_scrap(code):
    base, stripe = A.BALLS[code]
    w, h = round(px(1.3)), round(px(0.55))
    dark = A.shade(base, 0.7) if base != A.BALL_WHITE else "#b9c3d6"
    defs = A.lin("g", [(0, A.tint(base, 0.3)), (1, dark)])
    b = ""
    for i, (x, y, ww, hh, rot) in enumerate(((14, 30, 56, 20, -14), (56, 22, 60, 22, 10), (100, 32, 52, 18, -6),
                                             (36, 12, 44, 16, 18), (84, 10, 46, 16, -20))):
        b += '<g transform="rotate(%s %s %s)">' % (rot, A.n(x + ww / 2), A.n(y + hh / 2))
        b += A.rrect(x, y, ww, hh, 7, 'fill="url(#g)" %s' % outline(4))
        if stripe and i % 2 == 0:
            b += '<rect x="%s" y="%s" width="%s" height="5" fill="%s"/>' % (A.n(x + 4), A.n(y + hh / 2 - 2.5), A.n(ww - 8), stripe)
        b += '</g>'
    return A.doc(w, h, b, defs)


def art_shelf():
    w, h = round(px(3.4)), round(px(0.5))
    defs = A.lin("g", [(0, "#ffe27a"), (1, "#f0a712")]) + A.drop_shadow("ds", 0, 4, 3, 0.3)
    b = A.rrect(4, 10, w - 8, 30, 12, 'fill="url(#g)" %s' % outline(5))
    b += shine(16, 14, w - 32, 5, 0.7)
    # Little cups that keep the balls in place.
    for i in range(6):
        x = px(0.45) + i * px(0.5)
        b += '<path d="M%s,12 Q%s,30 %s,12" fill="none" stroke="%s" stroke-width="4" stroke-opacity="0.6"/>' % (
            A.n(x - 24), A.n(x), A.n(x + 24), A.INK)
    b += A.rrect(w / 2 - 14, 36, 28, h - 40, 6, 'fill="#7d8ea8" %s' % outline(4))
    return A.doc(w, h, '<g filter="url(#ds)">%s</g>' % b, defs)


TRAY_W, TRAY_H = 2.7, 1.3
TRAY_SLOTS = [(-0.8, 0.22), (0, 0.22), (0.8, 0.22), (-0.8, -0.3), (0, -0.3), (0.8, -0.3)]  # units from the centre


def art_tray():
    w, h = round(px(TRAY_W)), round(px(TRAY_H))
    defs = (colour_grad("g", "#3fa9f5", True) + A.drop_shadow("ds", 0, 6, 5, 0.3)
            + A.rad("hole", [(0, "#1d5f95"), (1, "#2b7cc0")], 0.5, 0.4, 0.6))
    b = A.rrect(6, 6, w - 12, h - 12, 34, 'fill="url(#g)" %s' % outline(7))
    b += shine(30, 16, w - 60, 8, 0.6)
    for sx, sy in TRAY_SLOTS:
        cx, cy = w / 2 + px(sx), h / 2 - px(sy)
        b += '<circle cx="%s" cy="%s" r="%s" fill="url(#hole)" %s/>' % (A.n(cx), A.n(cy), A.n(px(0.3)), outline(4))
        b += '<path d="M%s,%s a%s,%s 0 0 0 %s,0" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="5"/>' % (
            A.n(cx - px(0.22)), A.n(cy + 6), A.n(px(0.22)), A.n(px(0.22)), A.n(px(0.44)))
    return A.doc(w, h, '<g filter="url(#ds)">%s</g>' % b, defs)


def art_stand():
    w, h = round(px(1.6)), round(px(3.9))
    defs = steel_grad("st", True) + A.drop_shadow("ds", 0, 6, 5, 0.3)
    b = A.rrect(w / 2 - 22, 20, 44, h - 50, 10, 'fill="url(#st)" %s' % outline(5))
    b += A.rrect(8, h - 40, w - 16, 34, 14, 'fill="url(#st)" %s' % outline(5))
    b += A.rrect(20, 6, w - 40, 26, 10, 'fill="url(#st)" %s' % outline(5))
    return A.doc(w, h, '<g filter="url(#ds)">%s</g>' % b, defs)


def art_crate():
    # A box of finished balls waiting to be shipped.
    w, h = round(px(1.2)), round(px(1.05))
    defs = (A.lin("c", [(0, "#ffcf8a"), (1, "#e89a4c")]) + A.drop_shadow("ds", 0, 5, 4, 0.3)
            + A.rad("ball", [(0, "#ffffff"), (1, "#ffd9c9")], 0.4, 0.35, 0.6))
    b = A.rrect(6, 6, w - 12, h - 12, 14, 'fill="url(#c)" %s' % outline(6))
    b += A.rrect(w / 2 - 16, 6, 32, h - 12, 0, 'fill="#ffffff" fill-opacity="0.35"')
    b += A.rrect(16, 14, w - 32, 12, 6, 'fill="#ffffff" fill-opacity="0.3"')
    b += '<circle cx="%s" cy="%s" r="22" fill="url(#ball)" %s/>' % (A.n(w / 2), A.n(h * 0.58), outline(4))
    b += '<path d="M%s,%s h44" stroke="#ee3b3b" stroke-width="9" transform="translate(-22 0)"/>' % (A.n(w / 2), A.n(h * 0.58))
    b += '<circle cx="%s" cy="%s" r="22" fill="none" %s/>' % (A.n(w / 2), A.n(h * 0.58), outline(4))
    for x in (20, w - 20):
        for y in (20, h - 20):
            b += bolt(x, y, 4)
    return A.doc(w, h, '<g filter="url(#ds)">%s</g>' % b, defs)


# --------------------------------------------------------------------------
# A spinning gear for RoundScript props


def art_gear(colour, size_units):
    s = round(px(size_units))
    c = s / 2
    defs = A.rad("g", [(0, A.tint(colour, 0.4)), (0.7, colour), (1, A.shade(colour, 0.75))], 0.45, 0.4, 0.6)
    d = A.gear_path(c, c, c - 5, c * 0.78, 10, c * 0.22)
    b = '<path d="%s" fill="url(#g)" fill-rule="evenodd" %s/>' % (d, outline(max(3, s / 40)))
    b += '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="%s"/>' % (
        A.n(c), A.n(c), A.n(c * 0.5), A.n(max(3, s / 30)))
    return A.doc(s, s, b, defs)


def sprites(add, art):
    global A
    A = kit.A = art
    add("l1_press_base", art_press_base())
    add("l1_ram", art_ram())
    add("l1_bed", art_bed())
    for code in ("R", "G", "W", "WR"):
        add("l1_strip_" + code, art_strip(code))
        add("l1_scrap_" + code, art_scrap(code))
    for state in ("ready", "busy", "done"):
        add("l1_button_" + state, art_button(state))
    add("l1_column", art_column())
    add("l1_cut_ring", art_cut_ring())
    add("l1_scissors_open", art_scissors(46))
    add("l1_scissors_shut", art_scissors(4))
    add("l1_chimney", art_chimney())
    add("l1_snip", art_snip())
    add("l1_cut_mark", art_cut_mark())
    add("l1_crumb", art_crumb())
    add("l1_scrap_bin", art_scrap_bin())
    add("l1_shelf", art_shelf())
    add("l1_tray", art_tray())
    add("l1_stand", art_stand())
    add("l1_crate", art_crate())
    add("gear_orange", art_gear("#ffb020", 0.9))
    add("gear_teal", art_gear("#26b5a5", 0.9))
