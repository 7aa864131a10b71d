"""Level 1 pictures: the rubber cooker with its gauge, chocks and bowl, the
rubber rack, the pipework, the press with its bed, strips and button, the cut
marks, the scrap bin, the ball shelf and the tray.

World sprites at 128 pixels per unit (art.PPU); sizes below are in world
units unless they say px.
"""

import math

A = None          # the SVG helpers (tools/art_kit/svg.py), set by sprites()
U = 128           # pixels per world unit

COOKER = "#ff7043"     # the cooker's body
COOKER_TRIM = "#ffc629"
PRESS = "#26b5a5"      # the press and its base
RUBBER = "#4a4f60"     # raw rubber
STEEL_HI = "#f3f6fa"
STEEL_LO = "#8d9db2"


def px(v):
    return v * U


def box_doc(w_units, h_units, body, defs=""):
    return A.doc(round(px(w_units)), round(px(h_units)), body, defs)


def outline(width=6):
    return 'stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (A.INK, A.n(width))


def steel_grad(gid, horizontal=False):
    if horizontal:
        return A.lin(gid, [(0, STEEL_HI), (0.55, "#cdd7e2"), (1, STEEL_LO)], 0, 0, 1, 0)
    return A.lin(gid, [(0, STEEL_HI), (0.55, "#cdd7e2"), (1, STEEL_LO)])


def colour_grad(gid, colour, horizontal=False):
    stops = [(0, A.tint(colour, 0.3)), (0.6, colour), (1, A.shade(colour, 0.78))]
    return A.lin(gid, stops, 0, 0, 1, 0) if horizontal else A.lin(gid, stops)


def bolt(x, y, r=6):
    return ('<circle cx="%s" cy="%s" r="%s" fill="#e9eef4" stroke="%s" stroke-width="2.5"/>'
            % (A.n(x), A.n(y), A.n(r), A.INK))


def shine(x, y, w, h, op=0.55):
    return A.rrect(x, y, w, h, min(w, h) / 2, 'fill="#ffffff" fill-opacity="%s"' % A.n(op))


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


# --------------------------------------------------------------------------


def sprites(add, art):
    global A
    A = art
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
