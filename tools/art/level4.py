"""Level 4, five cuts: a slab of rubber in the player's colour, cut into five
pieces one at a time; the knife that marks each cut; the board it lies on.

The slab is a rounded block; its five pieces are the parts of it nearest to
each of the five cut marks, so each mark sits in the middle of its piece.
Each piece is drawn with its own outline: hidden under the whole slab at first,
it shows its cut edges once it is cut and drawn above it."""

import math

# The cut marks in the order of the cuts, world units.
MARKS = [(3.1, -1.22), (-1.06, -1.22), (1.48, -1.9), (-0.72, -2.44), (3.99, -2.44)]
# The slab: centre and size (world units), corner radius.
SLAB_C = (1.45, -1.83)
SLAB_W, SLAB_H, SLAB_R = 7.4, 2.5, 0.55
PAD = 0.2             # room around a picture for its outline and shadow
COLOURS = {"R": "#ee3b3b", "G": "#3cc24a", "W": "#f7f8fc"}


def slab_outline(steps=8):
    """The slab's outline in world units, counter-clockwise, corners rounded."""
    cx, cy = SLAB_C
    hw, hh, r = SLAB_W / 2, SLAB_H / 2, SLAB_R
    out = []
    for (qx, qy, a0) in ((hw - r, hh - r, 0), (-hw + r, hh - r, 90), (-hw + r, -hh + r, 180), (hw - r, -hh + r, 270)):
        for k in range(steps + 1):
            a = math.radians(a0 + 90 * k / steps)
            out.append((cx + qx + r * math.cos(a), cy + qy + r * math.sin(a)))
    return out


def clip(poly, a, b, c):
    """The part of poly where a*x + b*y <= c."""
    out = []
    for i in range(len(poly)):
        p, q = poly[i], poly[(i + 1) % len(poly)]
        fp, fq = a * p[0] + b * p[1] - c, a * q[0] + b * q[1] - c
        if fp <= 0:
            out.append(p)
        if (fp < 0) != (fq < 0) and fp != fq:
            t = fp / (fp - fq)
            out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
    return out


def piece_outline(i):
    """Piece i (0-based): the part of the slab nearer to mark i than to any other."""
    poly = slab_outline()
    m = MARKS[i]
    for j, o in enumerate(MARKS):
        if j == i:
            continue
        a, b = o[0] - m[0], o[1] - m[1]
        c = (o[0] ** 2 + o[1] ** 2 - m[0] ** 2 - m[1] ** 2) / 2
        poly = clip(poly, a, b, c)
    return poly


def box(poly):
    xs, ys = [p[0] for p in poly], [p[1] for p in poly]
    return min(xs) - PAD, min(ys) - PAD, max(xs) + PAD, max(ys) + PAD


def piece_centre(i):
    """Where piece i's picture is centred, world units."""
    x0, y0, x1, y1 = box(piece_outline(i))
    return ((x0 + x1) / 2, (y0 + y1) / 2)


def on_outline(p):
    """True for a point on the slab's own outline (not on a cut)."""
    cx, cy = SLAB_C
    hw, hh, r = SLAB_W / 2, SLAB_H / 2, SLAB_R
    dx, dy = abs(p[0] - cx), abs(p[1] - cy)
    if dx > hw - 1e-3 or dy > hh - 1e-3:
        return True
    if dx > hw - r and dy > hh - r:
        return math.hypot(dx - (hw - r), dy - (hh - r)) > r - 1e-2
    return False


def rubber_defs(a, colour, gid, top, bottom):
    white = colour == COLOURS["W"]
    lo = "#c3cbda" if white else a.shade(colour, 0.72)
    return (a.lin(gid, [(0, a.tint(colour, 0.35)), (0.45, colour), (1, lo)], 0, top, 0, bottom, units=True))


def rubber(a, poly, colour, gid, cut_edges=False, guides=False):
    """A rubber shape: the outline in pixels, filled with the colour's gradient,
    inked, with a soft shine and a few pores. Returns (svg, pivot)."""
    ppu = a.PPU
    x0, y0, x1, y1 = box(poly)
    w, h = round((x1 - x0) * ppu), round((y1 - y0) * ppu)
    # The gradient runs over the whole slab, so the pieces shade like their part of it.
    top = (y1 - (SLAB_C[1] + SLAB_H / 2)) * ppu
    bottom = (y1 - (SLAB_C[1] - SLAB_H / 2)) * ppu
    px = [((x - x0) * ppu, (y1 - y) * ppu) for x, y in poly]
    defs = rubber_defs(a, colour, gid, top, bottom)
    defs += '<clipPath id="%sc"><polygon points="%s"/></clipPath>' % (gid, a.pts(px))
    b = '<polygon points="%s" fill="url(#%s)"/>' % (a.pts(px), gid)
    inner = ""
    # Pores, scattered over the slab the same way for every picture, so the
    # pieces and the slab agree.
    seed = 7
    for k in range(34):
        seed = (seed * 1103515245 + 12345) % 2147483648
        u = seed / 2147483648.0
        seed = (seed * 1103515245 + 12345) % 2147483648
        v = seed / 2147483648.0
        wx = SLAB_C[0] - SLAB_W / 2 + 0.35 + u * (SLAB_W - 0.7)
        wy = SLAB_C[1] - SLAB_H / 2 + 0.3 + v * (SLAB_H - 0.85)
        r = 0.03 + 0.018 * (k % 3)
        inner += ('<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="0.18"/>'
                  % (a.n((wx - x0) * ppu), a.n((y1 - wy) * ppu), a.n(r * ppu), a.INK))
    # Shine along the slab's top.
    sy = (y1 - (SLAB_C[1] + SLAB_H / 2 - 0.22)) * ppu
    inner += ('<path d="M%s,%s H%s" stroke="#ffffff" stroke-width="%s" stroke-opacity="0.55" stroke-linecap="round"/>'
              % (a.n((SLAB_C[0] - SLAB_W / 2 + 0.5 - x0) * ppu), a.n(sy),
                 a.n((SLAB_C[0] + SLAB_W / 2 - 0.8 - x0) * ppu), a.n(0.1 * ppu)))
    if guides:  # the lines the knife will follow, scored into the whole slab
        for i in range(len(MARKS)):
            cell = piece_outline(i)
            for (p, q) in zip(cell, cell[1:] + cell[:1]):
                if on_outline(p) and on_outline(q):
                    continue
                seg = (a.n((p[0] - x0) * ppu), a.n((y1 - p[1]) * ppu), a.n((q[0] - x0) * ppu), a.n((y1 - q[1]) * ppu))
                inner += ('<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="%s" stroke-opacity="0.3" '
                          'stroke-linecap="round"/>' % (seg + (a.INK, a.n(0.3 * ppu))))
                inner += ('<path d="M%s,%s L%s,%s" stroke="#ffffff" stroke-width="5" stroke-opacity="0.7" '
                          'stroke-dasharray="14 12" stroke-linecap="round"/>' % seg)
    if cut_edges:
        for (p, q) in zip(poly, poly[1:] + poly[:1]):
            if on_outline(p) and on_outline(q):
                continue
            inner += ('<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="%s" stroke-opacity="0.5" '
                      'stroke-linecap="round"/>'
                      % (a.n((p[0] - x0) * ppu), a.n((y1 - p[1]) * ppu), a.n((q[0] - x0) * ppu),
                         a.n((y1 - q[1]) * ppu), "#ffffff", a.n(0.16 * ppu)))
    b += '<g clip-path="url(#%sc)">%s</g>' % (gid, inner)
    b += ('<polygon points="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
          % (a.pts(px), a.INK, 11 if cut_edges else 8))
    if cut_edges:  # a loose piece casts a soft shadow on what lies under it
        defs += a.drop_shadow("psh", 0, 7, 5, 0.4)
        b = '<g filter="url(#psh)">%s</g>' % b
    return a.doc(w, h, b, defs)


def knife(a):
    """A big kitchen knife, blade down; the tip is at the bottom centre."""
    ppu = a.PPU
    w, h = round(0.8 * ppu), round(2.1 * ppu)
    defs = (a.lin("bl", [(0, "#ffffff"), (0.5, "#dfe7ef"), (1, "#98a8ba")], 0, 0, 1, 0)
            + a.lin("hd", [(0, "#ff8a5c"), (1, "#c9471f")], 0, 0, 1, 0)
            + a.drop_shadow("sh", 3, 5, 4, 0.3))
    cx = w / 2
    blade_top, tip = 0.95 * ppu, h - 6
    b = ('<path d="M%s,%s L%s,%s Q%s,%s %s,%s Z" fill="url(#bl)" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
         % (a.n(cx - 30), a.n(blade_top), a.n(cx + 30), a.n(blade_top), a.n(cx + 30), a.n(tip - 50),
            a.n(cx - 4), a.n(tip), a.INK))
    b += ('<path d="M%s,%s L%s,%s" stroke="#ffffff" stroke-width="6" stroke-linecap="round" stroke-opacity="0.9"/>'
          % (a.n(cx - 18), a.n(blade_top + 14), a.n(cx - 14), a.n(tip - 50)))
    b += a.rrect(cx - 38, blade_top - 18, 76, 22, 8, 'fill="#c3cfdb" stroke="%s" stroke-width="6"' % a.INK)
    b += a.rrect(cx - 20, 8, 40, blade_top - 24, 18, 'fill="url(#hd)" stroke="%s" stroke-width="6"' % a.INK)
    for y in (0.3, 0.55):
        b += '<circle cx="%s" cy="%s" r="5" fill="#ffe0c8" stroke="%s" stroke-width="3"/>' % (a.n(cx), a.n(y * ppu), a.INK)
    return a.doc(w, h, '<g filter="url(#sh)">%s</g>' % b, defs), (0.5, 6 / h)


def ring(a):
    """The target where the knife comes down: a dashed ring round a dot."""
    s = 100
    b = ('<circle cx="50" cy="50" r="38" fill="#ffffff" fill-opacity="0.3" stroke="%s" stroke-width="12" '
         'stroke-opacity="0.55"/>'
         '<circle cx="50" cy="50" r="38" fill="none" stroke="#ffffff" stroke-width="7" '
         'stroke-dasharray="14 9" stroke-linecap="round"/>'
         '<circle cx="50" cy="50" r="9" fill="#ffffff" stroke="%s" stroke-width="4"/>' % (a.INK, a.INK))
    return a.doc(s, s, b)


def slash(a):
    """The flash of a chop."""
    defs = a.lin("s", [(0, "#ffffff", 0), (0.5, "#ffffff", 1), (1, "#ffffff", 0)], 0, 0, 1, 0)
    b = ('<path d="M6,40 Q64,18 122,40 Q64,30 6,40 Z" fill="url(#s)" stroke="#fff6b0" stroke-width="3"/>'
         '<circle cx="64" cy="30" r="8" fill="#fff6b0"/>')
    return a.doc(128, 56, b, defs)


def board(a):
    """The cutting board the slab lies on, standing on the floor."""
    ppu = a.PPU
    w, h = round(8.6 * ppu), round(0.5 * ppu)
    defs = a.lin("wd", [(0, "#f4c98a"), (1, "#d08f45")])
    b = a.rrect(4, 4, w - 8, h - 8, 20, 'fill="url(#wd)" stroke="%s" stroke-width="7"' % a.INK)
    for k in range(9):
        x = 60 + k * (w - 120) / 8
        b += ('<path d="M%s,16 q40,10 90,0" fill="none" stroke="%s" stroke-width="3" stroke-opacity="0.25" '
              'stroke-linecap="round"/>' % (a.n(x), a.shade("#d08f45", 0.6)))
    b += a.rrect(20, 10, w - 40, 7, 3.5, 'fill="#ffffff" fill-opacity="0.5"')
    return a.doc(w, h, b, defs)


def lamp(a):
    """A lamp hanging over the cutting board, with a soft cone of light."""
    ppu = a.PPU
    w, h = round(4.6 * ppu), round(5.2 * ppu)
    cx = w / 2
    shade_y = round(1.6 * ppu)
    defs = (a.lin("cone", [(0, "#fff6c8", 0.55), (1, "#fff6c8", 0)])
            + a.lin("sh", [(0, "#5ad1c2"), (1, "#1f9e8e")], 0, 0, 1, 0))
    b = ('<polygon points="%s" fill="url(#cone)"/>'
         % a.pts([(cx - 70, shade_y + 40), (cx + 70, shade_y + 40), (w, h), (0, h)]))
    b += '<path d="M%s,0 V%s" stroke="%s" stroke-width="7"/>' % (a.n(cx), shade_y - 50, a.INK)
    b += a.rrect(cx - 18, shade_y - 64, 36, 30, 8, 'fill="#c3cfdb" stroke="%s" stroke-width="5"' % a.INK)
    b += ('<path d="M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" fill="url(#sh)" stroke="%s" stroke-width="7" '
          'stroke-linejoin="round"/>'
          % (a.n(cx - 40), shade_y - 36, a.n(cx), shade_y - 56, a.n(cx + 40), shade_y - 36,
             a.n(cx + 96), shade_y + 34, a.n(cx), shade_y + 50, a.n(cx - 96), shade_y + 34, a.INK))
    b += '<ellipse cx="%s" cy="%s" rx="44" ry="12" fill="#fff8d0" stroke="%s" stroke-width="5"/>' % (
        a.n(cx), shade_y + 38, a.INK)
    b += ('<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="#ffffff" stroke-width="7" stroke-opacity="0.6" '
          'stroke-linecap="round"/>' % (a.n(cx - 60), shade_y + 14, a.n(cx - 40), shade_y - 22, a.n(cx - 16), shade_y - 36))
    return a.doc(w, h, b, defs), (0.5, 1.0)


def sprites(add, art):
    slab = slab_outline()
    for code, colour in COLOURS.items():
        add("l4_slab_" + code, rubber(art, slab, colour, "s", guides=True))
        for i in range(5):
            add("l4_piece%d_%s" % (i + 1, code), rubber(art, piece_outline(i), colour, "p", True))
    svg, pivot = knife(art)
    add("l4_knife", svg, pivot=pivot)
    add("l4_ring", ring(art))
    add("l4_slash", slash(art))
    add("l4_board", board(art))
    svg, pivot = lamp(art)
    add("l4_lamp", svg, pivot=pivot)
