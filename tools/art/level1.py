"""Level 1 pictures, the cooker's side: the raw rubber, the rubber rack, the
deck, the rubber cooker with its lamp, chocks, gauge and bowl, its fire, and
the pipework. The press and what follows it are in level1_press.py.

World sprites at 128 pixels per unit (art.PPU); sizes below are in world
units unless they say px.
"""

import math

import _level1_kit as kit
from _level1_kit import COOKER, COOKER_TRIM, RUBBER, U, bolt, colour_grad, outline, px, shine, steel_grad

A = None          # the SVG helpers (tools/art_kit/svg.py), set by sprites()


# --------------------------------------------------------------------------
# Raw rubber


RUBBER_SHAPES = {
    # corner radii and a bulge: three lumps that read as the same stuff
    "a": (26, 14, 0.00),
    "b": (14, 30, 0.06),
    "c": (32, 20, -0.05),
}


def art_rubber(kind):
    w, h = 134, 80
    r1, r2, tilt = RUBBER_SHAPES[kind]
    defs = (A.lin("rb", [(0, "#767d92"), (0.5, RUBBER), (1, "#2f3340")])
            + A.drop_shadow("sh", 0, 4, 3, 0.3))
    x0, y0, x1, y1 = 6, 6, w - 6, h - 8
    d = ("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z"
         % tuple(A.n(v) for v in (
             x0 + r1, y0 + 4, x0, y0 + 4, x0, y0 + r1 + 4,
             x0 + 2, y1 - r2, x0 + 2, y1, x0 + r2, y1,
             x1 - r1, y1, x1, y1, x1, y1 - r1,
             x1 - 2, y0 + r2, x1 - 2, y0, x1 - r2, y0)))
    b = '<g transform="rotate(%s %s %s)">' % (A.n(tilt * 40), A.n(w / 2), A.n(h / 2))
    b += '<path d="%s" fill="url(#rb)" %s/>' % (d, outline(6))
    # Crumbly texture and a soft shine: raw, unmoulded rubber.
    for cx, cy, rr in ((38, 34, 5), (70, 50, 4), (98, 30, 5), (56, 26, 3), (104, 54, 3)):
        b += '<circle cx="%s" cy="%s" r="%s" fill="#23262f" fill-opacity="0.45"/>' % (cx, cy, rr)
    b += shine(24, 15, 58, 8, 0.35)
    b += '</g>'
    return A.doc(w, h, '<g filter="url(#sh)">%s</g>' % b, defs)


# The rubber in the bowl at fill stage k (0 to 5), drawn on the bowl's own
# canvas and clipped to its inside, so it sits between the back and the rim.
def art_fill(k):
    w, h = round(px(BOWL_W)), round(px(BOWL_H))
    inner_top, inner_bottom = 30, h - 8
    level = inner_bottom - (k + 1) * (inner_bottom - inner_top) / 6.4
    defs = (A.lin("f", [(0, "#767d92"), (1, "#2c303c")], 0, level - 20, 0, h, units=True)
            + '<clipPath id="in"><path d="%s"/></clipPath>' % hopper_path(w, h))
    bump = 16 + k * 2
    d = ("M0,%s Q%s,%s %s,%s Q%s,%s %s,%s L%s,%s L0,%s Z"
         % (A.n(level + 6), A.n(w * 0.25), A.n(level - bump * 0.4), A.n(w * 0.5), A.n(level - bump),
            A.n(w * 0.75), A.n(level - bump * 0.4), A.n(w), A.n(level + 6), A.n(w), A.n(h), A.n(h)))
    b = '<g clip-path="url(#in)">'
    b += '<path d="%s" fill="url(#f)" %s/>' % (d, outline(5))
    for i in range(3 + k * 2):
        cx = w * 0.3 + ((i * 61) % 100) / 100 * w * 0.4
        cy = level + 8 + ((i * 37) % 60)
        b += '<circle cx="%s" cy="%s" r="5" fill="#23262f" fill-opacity="0.5"/>' % (A.n(cx), A.n(cy))
    b += ('<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="#ffffff" stroke-opacity="0.3" stroke-width="7" '
          'stroke-linecap="round"/>' % (A.n(w * 0.36), A.n(level - bump * 0.3), A.n(w * 0.45), A.n(level - bump * 0.85),
                                          A.n(w * 0.55), A.n(level - bump * 0.8)))
    b += '</g>'
    return A.doc(w, h, b, defs)


# --------------------------------------------------------------------------
# The rubber rack: four shelves over a floor tray, two lumps a row


RACK_W, RACK_H = 3.1, 6.45     # units; the rack stands on the floor (top of floor at y = -3.5)
RACK_SHELVES = [2.03, 0.63, -0.77, -2.17, -3.42]   # world y of the shelf tops


def art_rack():
    w, h = round(px(RACK_W)), round(px(RACK_H))
    top_world = -3.5 + RACK_H
    defs = (steel_grad("st", True) + A.lin("sh", [(0, "#ffd84a"), (1, "#f0a012")])
            + A.lin("back", [(0, "#9fb9cc"), (1, "#7f9bb2")]) + A.drop_shadow("ds", 0, 6, 5, 0.3))
    b = A.rrect(22, 20, w - 44, h - 30, 14, 'fill="url(#back)" fill-opacity="0.75"')
    # Cross bracing on the back.
    for i in range(len(RACK_SHELVES) - 1):
        ya = (top_world - RACK_SHELVES[i]) * U
        yb = (top_world - RACK_SHELVES[i + 1]) * U
        b += ('<path d="M34,%s L%s,%s M%s,%s L34,%s" stroke="#ffffff" stroke-opacity="0.35" stroke-width="7"/>'
              % (A.n(ya), A.n(w - 34), A.n(yb), A.n(w - 34), A.n(ya), A.n(yb)))
    for x in (8, w - 36):
        b += A.rrect(x, 4, 28, h - 8, 10, 'fill="url(#st)" %s' % outline(5))
        for k in range(9):
            b += '<circle cx="%s" cy="%s" r="4" fill="%s" fill-opacity="0.5"/>' % (A.n(x + 14), A.n(40 + k * (h - 80) / 8), A.INK)
    for y in RACK_SHELVES:
        yy = (top_world - y) * U
        b += A.rrect(0, yy, w, 20, 8, 'fill="url(#sh)" %s' % outline(5))
        b += shine(12, yy + 4, w - 24, 4, 0.6)
    # A sign on the top: a rubber lump.
    b += A.rrect(w / 2 - 70, 18, 140, 40, 12, 'fill="#ffffff" %s' % outline(4))
    b += A.rrect(w / 2 - 46, 28, 92, 22, 9, 'fill="%s"' % RUBBER)
    return A.doc(w, h, '<g filter="url(#ds)">%s</g>' % b, defs)


def rack_centre():
    return (-3.5 + RACK_H / 2)


# --------------------------------------------------------------------------
# The deck the cooker stands on


def art_deck():
    w, h = round(px(7.0)), round(px(2.25))
    defs = steel_grad("st") + A.lin("leg", [(0, "#8fa3bd"), (1, "#5d6d86")], 0, 0, 1, 0) + A.drop_shadow("ds", 0, 6, 5, 0.3)
    b = ""
    for x in (50, w / 2 - 20, w - 90):
        b += A.rrect(x, 30, 40, h - 34, 8, 'fill="url(#leg)" %s' % outline(5))
        b += '<path d="M%s,60 L%s,%s" stroke="%s" stroke-opacity="0.25" stroke-width="6"/>' % (A.n(x + 20), A.n(x + 20), A.n(h - 20), A.INK)
    # Braces between the legs.
    b += ('<path d="M90,%s L%s,80 M%s,80 L%s,%s" stroke="#6f809a" stroke-width="12" stroke-linecap="round"/>'
          % (A.n(h - 30), A.n(w / 2 - 20), A.n(w / 2 + 20), A.n(w - 90), A.n(h - 30)))
    b += A.rrect(4, 4, w - 8, 40, 12, 'fill="url(#st)" %s' % outline(6))
    b += shine(18, 9, w - 36, 6, 0.8)
    for i in range(12):
        b += bolt(30 + i * (w - 60) / 11, 30, 5)
    return A.doc(w, h, '<g filter="url(#ds)">%s</g>' % b, defs)


# --------------------------------------------------------------------------
# The cooker: boiler, firebox, chassis and wheels (4.2 x 2.8 units)


COOKER_W, COOKER_H = 4.2, 2.8


def art_cooker():
    w, h = round(px(COOKER_W)), round(px(COOKER_H))
    defs = (colour_grad("body", COOKER, True) + A.lin("trim", [(0, "#ffe27a"), (1, "#f0a712")])
            + steel_grad("st") + A.rad("wh", [(0, "#6a7288"), (0.7, "#3a4052"), (1, "#262a36")])
            + A.lin("glow", [(0, "#2a1a12"), (1, "#5a2a10")]) + A.drop_shadow("ds", 0, 6, 5, 0.3))
    b = ""
    # Chassis bar.
    b += A.rrect(20, h - 118, w - 40, 30, 12, 'fill="url(#st)" %s' % outline(5))
    # Firebox: a dark mouth where the flames sit.
    fb_top = h - 210
    b += A.rrect(90, fb_top, w - 180, 100, 22, 'fill="url(#trim)" %s' % outline(6))
    b += A.rrect(150, fb_top + 16, w - 300, 70, 18, 'fill="url(#glow)" %s' % outline(4))
    # Boiler drum.
    b += A.rrect(32, 16, w - 64, fb_top - 4, 60, 'fill="url(#body)" %s' % outline(7))
    b += shine(64, 40, 22, fb_top - 80, 0.45)
    for y in (70, fb_top - 50):
        b += '<path d="M44,%s H%s" stroke="%s" stroke-opacity="0.25" stroke-width="5"/>' % (A.n(y), A.n(w - 44), A.INK)
        for i in range(9):
            b += bolt(70 + i * (w - 140) / 8, y, 5)
    # Lamp sockets: chock 2's on the left, chock 1's on the right (unlit).
    for lx in (w * 0.36, w * 0.64):
        b += '<circle cx="%s" cy="%s" r="22" fill="#59627a" %s/>' % (A.n(lx), A.n(fb_top - 110), outline(5))
        b += '<circle cx="%s" cy="%s" r="11" fill="#3b4256"/>' % (A.n(lx), A.n(fb_top - 110))
    # Wheels.
    for wx in (w / 2 - px(1.44), w / 2 + px(1.44)):
        wy = h - px(0.36) - 2
        b += '<circle cx="%s" cy="%s" r="%s" fill="url(#wh)" %s/>' % (A.n(wx), A.n(wy), A.n(px(0.36) - 3), outline(6))
        b += '<circle cx="%s" cy="%s" r="16" fill="url(#st)" %s/>' % (A.n(wx), A.n(wy), outline(4))
    return A.doc(w, h, '<g filter="url(#ds)">%s</g>' % b, defs)


def art_lamp_on(colour):
    s = 60
    defs = A.rad("g", [(0, "#ffffff"), (0.45, A.tint(colour, 0.3)), (1, colour)], 0.42, 0.38, 0.6) + A.glow("gl", 6, colour, 0.9)
    b = '<circle cx="30" cy="30" r="17" fill="url(#g)" %s filter="url(#gl)"/>' % outline(4)
    b += '<ellipse cx="25" cy="24" rx="6" ry="4" fill="#ffffff" fill-opacity="0.9"/>'
    return A.doc(s, s, b, defs)


def art_chock():
    s = 90
    defs = A.lin("g", [(0, "#ffe06a"), (1, "#f39a12")]) + A.drop_shadow("ds", 0, 3, 2, 0.3)
    # A wedge with its steep face to the left (toward the wheel it holds) and grip stripes.
    b = '<path d="M10,82 L80,82 Q86,82 83,76 L20,10 Q10,4 10,16 Z" fill="url(#g)" %s/>' % outline(6)
    for y, x1 in ((68, 64), (52, 48), (36, 32)):
        b += '<path d="M22,%s L%s,%s" stroke="%s" stroke-width="7" stroke-linecap="round" stroke-opacity="0.7"/>' % (
            y, x1, y, A.INK)
    b += '<path d="M16,22 L16,70" stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-opacity="0.6"/>'
    return A.doc(s, s, '<g filter="url(#ds)">%s</g>' % b, defs)


# The gauge face: a dial from green to red with the stop peg's place marked.
GAUGE_R = 0.75


def art_gauge():
    s = round(px(GAUGE_R * 2)) + 12
    c = s / 2
    r = px(GAUGE_R)
    defs = steel_grad("rim") + A.drop_shadow("ds", 0, 4, 3, 0.3)
    b = '<circle cx="%s" cy="%s" r="%s" fill="url(#rim)" %s/>' % (A.n(c), A.n(c), A.n(r - 4), outline(6))
    b += '<circle cx="%s" cy="%s" r="%s" fill="#fffdf5" %s/>' % (A.n(c), A.n(c), A.n(r - 16), outline(3))

    def arc(a0, a1, rad, colour, width):
        x0, y0 = c + rad * math.cos(math.radians(a0)), c - rad * math.sin(math.radians(a0))
        x1, y1 = c + rad * math.cos(math.radians(a1)), c - rad * math.sin(math.radians(a1))
        return ('<path d="M%s,%s A%s,%s 0 0 1 %s,%s" fill="none" stroke="%s" stroke-width="%s"/>'
                % (A.n(x0), A.n(y0), A.n(rad), A.n(rad), A.n(x1), A.n(y1), colour, A.n(width)))
    ar = r - 34
    b += arc(160, 95, ar, "#3cc24a", 16)
    b += arc(95, 50, ar, "#ffc629", 16)
    b += arc(50, 15, ar, "#ee3b3b", 16)
    for a in range(160, 10, -15):
        x0, y0 = c + (ar - 14) * math.cos(math.radians(a)), c - (ar - 14) * math.sin(math.radians(a))
        x1, y1 = c + (ar - 24) * math.cos(math.radians(a)), c - (ar - 24) * math.sin(math.radians(a))
        b += '<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="3"/>' % (A.n(x0), A.n(y0), A.n(x1), A.n(y1), A.INK)
    b += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" fill-opacity="0.5"/>' % (
        A.n(c - r * 0.3), A.n(c - r * 0.45), A.n(r * 0.3), A.n(r * 0.12))
    return A.doc(s, s, '<g filter="url(#ds)">%s</g>' % b, defs)


NEEDLE_LEN = 0.6


def art_needle():
    w, h = round(px(NEEDLE_LEN + 0.14)), 30
    # Drawn pointing right; the pivot (the hub) sits 0.1 units in from the left end.
    hub = px(0.1) + 4
    b = ('<path d="M%s,%s L%s,%s L%s,%s Z" fill="#e23a3a" %s/>'
         % (A.n(hub), A.n(h / 2 - 6), A.n(w - 4), A.n(h / 2), A.n(hub), A.n(h / 2 + 6), outline(3)))
    b += '<circle cx="%s" cy="%s" r="11" fill="#39415a" %s/>' % (A.n(hub), A.n(h / 2), outline(3))
    b += '<circle cx="%s" cy="%s" r="4" fill="#e9eef4"/>' % (A.n(hub), A.n(h / 2))
    return A.doc(w, h, b), (round(hub / w, 4), 0.5)


def art_peg():
    s = 26
    b = '<circle cx="13" cy="13" r="8" fill="#ee3b3b" %s/>' % outline(3)
    b += '<circle cx="11" cy="11" r="3" fill="#ffffff" fill-opacity="0.8"/>'
    return A.doc(s, s, b)


# --------------------------------------------------------------------------
# The bowl: a hopper on top of the boiler, drawn as a back (inside) and a front rim


BOWL_W, BOWL_H = 2.8, 1.55


def hopper_path(w, h):
    return ("M8,10 L%s,10 L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z"
            % tuple(A.n(v) for v in (w - 8, w * 0.72, h - 20, w * 0.7, h - 6, w * 0.64, h - 6,
                                      w * 0.36, h - 6, w * 0.3, h - 6, w * 0.28, h - 20)))


def art_bowl_back():
    w, h = round(px(BOWL_W)), round(px(BOWL_H))
    defs = A.lin("in", [(0, A.shade(COOKER, 0.5)), (1, A.shade(COOKER, 0.35))])
    b = '<path d="%s" fill="url(#in)" %s/>' % (hopper_path(w, h), outline(6))
    return A.doc(w, h, b, defs)


def art_bowl_front():
    w, h = round(px(BOWL_W)), round(px(BOWL_H))
    defs = colour_grad("g", COOKER_TRIM, True)
    # The two sloping sides and the rim, leaving the middle open to show the rubber inside.
    b = ('<path d="M8,10 L60,10 L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" fill="url(#g)" %s/>'
         % (A.n(w * 0.4), A.n(h - 10), A.n(w * 0.38), A.n(h - 2), A.n(w * 0.34), A.n(h - 4),
            A.n(w * 0.3), A.n(h - 6), A.n(w * 0.28), A.n(h - 14), A.n(w * 0.28), A.n(h - 20), outline(6)))
    b += ('<path d="M%s,10 L%s,10 L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" fill="url(#g)" %s/>'
          % (A.n(w - 60), A.n(w - 8), A.n(w * 0.72), A.n(h - 20), A.n(w * 0.72), A.n(h - 14), A.n(w * 0.7), A.n(h - 6),
             A.n(w * 0.66), A.n(h - 4), A.n(w * 0.62), A.n(h - 2), A.n(w * 0.6), A.n(h - 10), outline(6)))
    b += A.rrect(0, 0, w, 26, 13, 'fill="url(#g)" %s' % outline(6))
    b += shine(14, 5, w - 28, 6, 0.7)
    return A.doc(w, h, b, defs)


# --------------------------------------------------------------------------
# Fire


def art_flame(phase):
    w, h = round(px(1.3)), round(px(0.62))
    defs = (A.lin("o", [(0, "#ffe36e"), (0.5, "#ff9a1f"), (1, "#ff4b1f")], 0, 1, 0, 0)
            + A.lin("i", [(0, "#ffffff"), (1, "#ffe36e")], 0, 1, 0, 0))
    b = ""
    count = 5
    for i in range(count):
        cx = 20 + (i + 0.5) * (w - 40) / count
        tall = (0.62 + 0.38 * abs(math.sin(i * 1.7 + phase * 1.3))) * (h - 8)
        lean = 8 * math.sin(i + phase * 2.1)
        fw = (w - 40) / count * 0.62
        d = ("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z"
             % tuple(A.n(v) for v in (cx - fw, h - 2, cx - fw * 0.9 + lean, h - tall * 0.55, cx + lean * 1.6, h - tall,
                                      cx + fw * 0.9 + lean, h - tall * 0.55, cx + fw, h - 2)))
        b += '<path d="%s" fill="url(#o)" stroke="#d9421b" stroke-width="3"/>' % d
        d2 = ("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z"
              % tuple(A.n(v) for v in (cx - fw * 0.45, h - 2, cx - fw * 0.4 + lean, h - tall * 0.3, cx + lean, h - tall * 0.55,
                                       cx + fw * 0.4 + lean, h - tall * 0.3, cx + fw * 0.45, h - 2)))
        b += '<path d="%s" fill="url(#i)"/>' % d2
    return A.doc(w, h, b, defs)


# --------------------------------------------------------------------------
# Pipework


def art_pipe():
    # One unit of pipe, drawn along x; the scene stretches and turns it.
    w, h = U, 44
    defs = A.lin("p", [(0, "#ffffff"), (0.35, "#cfd9e4"), (1, "#7c8ca3")])
    b = '<rect x="0" y="5" width="%d" height="%d" fill="url(#p)"/>' % (w, h - 10)
    b += '<path d="M0,5 H%d M0,%d H%d" stroke="%s" stroke-width="6"/>' % (w, h - 5, w, A.INK)
    return A.doc(w, h, b, defs)


def art_flange():
    w, h = 40, 60
    defs = A.lin("p", [(0, "#ffe27a"), (1, "#e8950f")], 0, 0, 1, 0)
    b = A.rrect(4, 4, w - 8, h - 8, 8, 'fill="url(#p)" %s' % outline(5))
    b += bolt(w / 2, 16, 4) + bolt(w / 2, h - 16, 4)
    return A.doc(w, h, b, defs)


def art_nozzle():
    # The pipe's last piece: a short hose and a nozzle pointing left; 1.7 x 0.6 units.
    w, h = round(px(1.7)), round(px(0.6))
    defs = (A.lin("hose", [(0, "#5b6378"), (0.5, "#3a4052"), (1, "#262a36")])
            + A.lin("tip", [(0, "#ffe27a"), (1, "#e8950f")]))
    b = A.rrect(60, 14, w - 70, h - 28, (h - 28) / 2, 'fill="url(#hose)" %s' % outline(5))
    for i in range(7):
        x = 80 + i * (w - 100) / 7
        b += '<path d="M%s,18 V%s" stroke="#ffffff" stroke-opacity="0.25" stroke-width="5"/>' % (A.n(x), A.n(h - 18))
    b += '<path d="M6,%s L64,8 L64,%s Z" fill="url(#tip)" %s/>' % (A.n(h / 2), A.n(h - 8), outline(5))
    b += A.rrect(56, 4, 26, h - 8, 8, 'fill="url(#tip)" %s' % outline(5))
    return A.doc(w, h, b, defs)


def art_port():
    w, h = round(px(0.7)), round(px(1.0))
    defs = steel_grad("st", True)
    b = A.rrect(4, 4, w - 8, h - 8, 16, 'fill="url(#st)" %s' % outline(6))
    b += '<circle cx="%s" cy="%s" r="24" fill="#39415a" %s/>' % (A.n(w / 2), A.n(h / 2), outline(4))
    b += bolt(18, 18) + bolt(w - 18, 18) + bolt(18, h - 18) + bolt(w - 18, h - 18)
    return A.doc(w, h, b, defs)


def art_drop():
    s = 32
    defs = A.rad("g", [(0, "#8a91a6"), (1, RUBBER)], 0.4, 0.35, 0.6)
    return A.doc(s, s, '<circle cx="16" cy="16" r="12" fill="url(#g)" %s/>' % outline(3), defs)


def art_smoke():
    s = 96
    defs = A.rad("g", [(0, "#ffffff", 0.95), (0.6, "#e6ebf2", 0.8), (1, "#c9d2de", 0)], 0.5, 0.5, 0.5)
    b = ('<circle cx="40" cy="52" r="30" fill="url(#g)"/><circle cx="60" cy="44" r="28" fill="url(#g)"/>'
         '<circle cx="50" cy="34" r="24" fill="url(#g)"/>')
    return A.doc(s, s, b, defs)


def sprites(add, art):
    global A
    A = kit.A = art
    for k in RUBBER_SHAPES:
        add("l1_rubber_" + k, art_rubber(k))
    for k in range(6):
        add("l1_fill_%d" % k, art_fill(k))
    add("l1_rack", art_rack())
    add("l1_deck", art_deck())
    add("l1_cooker", art_cooker())
    add("l1_lamp_on", art_lamp_on("#3cc24a"))
    add("l1_chock", art_chock())
    add("l1_gauge", art_gauge())
    needle, pivot = art_needle()
    add("l1_needle", needle, pivot=pivot)
    add("l1_peg", art_peg())
    add("l1_bowl_back", art_bowl_back())
    add("l1_bowl_front", art_bowl_front())
    add("l1_flame_a", art_flame(0))
    add("l1_flame_b", art_flame(1))
    add("l1_pipe", art_pipe())
    add("l1_flange", art_flange())
    add("l1_nozzle", art_nozzle())
    add("l1_port", art_port())
    add("l1_drop", art_drop())
    add("l1_smoke", art_smoke())
