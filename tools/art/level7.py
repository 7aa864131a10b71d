"""Level 7: the rack the four balls wait on, and the ball box: its body, its
open top (back and side flaps, the dark inside), its front lip that the balls
sit behind, and the closed box in each ball colour.

Sizes are in world units at art.PPU pixels per unit; pictures are placed at
their centre.
"""

CARTON = "#e2a76a"
RACK = "#3fa9f5"
BAND = {"R": ("#ee3b3b", None), "G": ("#3cc24a", None), "W": ("#f7f8fc", None), "WR": ("#f7f8fc", "#ee3b3b")}

# The box, in world units from its centre (x right, y up).
BOX_W = 4.4                    # canvas
BOX_H = 4.0
BODY_TOP_W, BODY_BOTTOM_W = 3.8, 3.6
BODY_TOP, BODY_BOTTOM = 1.0, -2.0
LID_TOP = 1.55                 # the closed box's top face reaches this high

# The open top, from its own centre (the box's mouth).
OPEN_W, OPEN_H = 5.6, 2.6


def xy(art, x, y, w, h):
    return w / 2 + x * art.PPU, h / 2 - y * art.PPU


def art_rack(art):
    """A shelf with four cups, 1.2 units apart, on two legs: 5.6 x 3.6 units.
    The shelf's top edge is 0.05 units below the top of the picture."""
    u = art.PPU
    w, h = int(5.6 * u), int(3.6 * u)
    n = art.n
    defs = (art.lin("shelf", [(0, art.tint(RACK, 0.3)), (1, art.shade(RACK, 0.75))])
            + art.lin("leg", [(0, "#f4f7fa"), (0.5, "#c8d3de"), (1, "#8394a8")], 0, 0, 1, 0)
            + art.drop_shadow("sh", 0, 6, 5, 0.3))
    b = ""
    for lx in (0.7 * u, w - 0.7 * u):
        b += art.rrect(lx - 18, 0.3 * u, 36, h - 0.3 * u - 40, 14, 'fill="url(#leg)" stroke="%s" stroke-width="6"' % art.INK)
        b += art.rrect(lx - 50, h - 46, 100, 36, 14, 'fill="%s" stroke="%s" stroke-width="6"' % (art.shade(RACK, 0.7), art.INK))
    # Cross bar.
    b += art.rrect(0.7 * u, h * 0.62, w - 1.4 * u, 26, 13, 'fill="url(#leg)" stroke="%s" stroke-width="5"' % art.INK)
    # Shelf board with four cups, their floors at the top edge.
    top = 0.05 * u
    d = "M14,%s" % n(top)
    for i in range(4):
        cx = w / 2 + (i - 1.5) * 1.2 * u
        d += " L%s,%s Q%s,%s %s,%s Q%s,%s %s,%s" % (n(cx - 0.55 * u), n(top), n(cx - 0.5 * u), n(top + 0.24 * u),
                                                    n(cx), n(top + 0.24 * u), n(cx + 0.5 * u), n(top + 0.24 * u),
                                                    n(cx + 0.55 * u), n(top))
    d += " L%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
        n(w - 14), n(top), n(w - 14), n(top + 0.4 * u), n(w - 14), n(top + 0.5 * u), n(w - 30), n(top + 0.5 * u),
        n(30), n(top + 0.5 * u), n(14), n(top + 0.5 * u), n(14), n(top + 0.4 * u))
    b += '<path d="%s" fill="url(#shelf)" stroke="%s" stroke-width="7" stroke-linejoin="round"/>' % (d, art.INK)
    b += art.rrect(30, top + 0.32 * u, w - 60, 8, 4, 'fill="#ffffff" fill-opacity="0.45"')
    return art.doc(w, h, '<g filter="url(#sh)">%s</g>' % b, defs)


def body_path(art, w, h, top):
    n = art.n
    tl, tr = xy(art, -BODY_TOP_W / 2, top, w, h), xy(art, BODY_TOP_W / 2, top, w, h)
    br, bl = xy(art, BODY_BOTTOM_W / 2, BODY_BOTTOM, w, h), xy(art, -BODY_BOTTOM_W / 2, BODY_BOTTOM, w, h)
    return ("M%s,%s L%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z"
            % (n(tl[0]), n(tl[1]), n(tr[0]), n(tr[1]), n(br[0]), n(br[1] - 18), n(br[0]), n(br[1]), n(br[0] - 18),
               n(br[1]), n(bl[0] + 18), n(bl[1]), n(bl[0]), n(bl[1]), n(bl[0]), n(bl[1] - 18)))


def box_front(art, w, h, band=None, stripe=None):
    """The carton's front, with a colour band and a ball emblem when closed."""
    n = art.n
    u = art.PPU
    b = '<path d="%s" fill="url(#carton)" stroke="%s" stroke-width="8" stroke-linejoin="round"/>' % (
        body_path(art, w, h, BODY_TOP), art.INK)
    cx, cy = xy(art, 0, -0.55, w, h)
    if band:
        b += art.rrect(cx - 1.78 * u, cy - 0.32 * u, 3.56 * u, 0.64 * u, 0, 'fill="%s" stroke="%s" stroke-width="5"' % (
            band, art.INK))
        if stripe:
            b += art.rrect(cx - 1.78 * u, cy - 0.08 * u, 3.56 * u, 0.16 * u, 0, 'fill="%s"' % stripe)
        d, bb = art.ball_group(cx, cy, 0.52 * u, band, stripe, gid="em")
        b += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" stroke="%s" stroke-width="6"/>' % (
            n(cx), n(cy), n(0.62 * u), art.INK)
        return b + bb, d
    # Open box: a printed ball outline and "this way up" arrows.
    b += '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="7" stroke-opacity="0.35"/>' % (
        n(cx), n(cy), n(0.5 * u), art.INK)
    for ax in (cx - 1.2 * u, cx + 1.2 * u):
        ay = cy - 0.25 * u
        b += ('<path d="M%s,%s L%s,%s M%s,%s L%s,%s L%s,%s" fill="none" stroke="%s" stroke-width="7" '
              'stroke-linecap="round" stroke-linejoin="round" stroke-opacity="0.35"/>'
              % (n(ax), n(ay + 0.55 * u), n(ax), n(ay), n(ax - 0.18 * u), n(ay + 0.18 * u), n(ax), n(ay),
                 n(ax + 0.18 * u), n(ay + 0.18 * u), art.INK))
    return b, ""


def carton_defs(art):
    return (art.lin("carton", [(0, art.tint(CARTON, 0.25)), (1, art.shade(CARTON, 0.82))], 0, 0, 1, 0)
            + art.lin("top", [(0, art.tint(CARTON, 0.45)), (1, art.tint(CARTON, 0.1))])
            + art.drop_shadow("sh", 0, 7, 5, 0.3))


def art_box_body(art):
    u = art.PPU
    w, h = int(BOX_W * u), int(BOX_H * u)
    b, d = box_front(art, w, h)
    return art.doc(w, h, '<g filter="url(#sh)">%s</g>' % b, carton_defs(art) + d)


def art_box_closed(art, code):
    u = art.PPU
    n = art.n
    w, h = int(BOX_W * u), int(BOX_H * u)
    band, stripe = BAND[code]
    b, d = box_front(art, w, h, band, stripe)
    # The closed top face, seen from a little above, with a strip of tape.
    tl, tr = xy(art, -BODY_TOP_W / 2, BODY_TOP, w, h), xy(art, BODY_TOP_W / 2, BODY_TOP, w, h)
    bl, br = xy(art, -BODY_TOP_W / 2 + 0.3, LID_TOP, w, h), xy(art, BODY_TOP_W / 2 - 0.3, LID_TOP, w, h)
    top = ('<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="url(#top)" stroke="%s" stroke-width="8" '
           'stroke-linejoin="round"/>' % (n(tl[0]), n(tl[1]), n(bl[0]), n(bl[1]), n(br[0]), n(br[1]), n(tr[0]),
                                          n(tr[1]), art.INK))
    mx = w / 2
    top += ('<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="5" stroke-opacity="0.4"/>'
            % (n(mx), n(bl[1] + 4), n(mx), n(tl[1] - 4), art.INK))
    tape = band if band != art.BALL_WHITE else "#ffd21f"
    top += ('<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="%s" fill-opacity="0.9" stroke="%s" stroke-width="4"/>'
            % (n(mx - 0.22 * u), n(bl[1]), n(mx + 0.22 * u), n(bl[1]), n(mx + 0.26 * u), n(tl[1] + 0.5 * u),
               n(mx - 0.26 * u), n(tl[1] + 0.5 * u), tape, art.INK))
    return art.doc(w, h, '<g filter="url(#sh)">%s%s</g>' % (top, b), carton_defs(art) + d)


def art_box_open(art):
    """The open top: back flap up, side flaps out, the dark inside. Centred on the mouth."""
    u = art.PPU
    n = art.n
    w, h = int(OPEN_W * u), int(OPEN_H * u)
    half = BODY_TOP_W / 2

    def p(x, y):
        return xy(art, x, y, w, h)

    b = ""
    # Back flap, standing up behind the mouth.
    pts = [p(-half + 0.3, 0.42), p(-half + 0.45, 1.2), p(half - 0.45, 1.2), p(half - 0.3, 0.42)]
    b += '<path d="M%s Z" fill="%s" stroke="%s" stroke-width="7" stroke-linejoin="round"/>' % (
        " L".join("%s,%s" % (n(x), n(y)) for x, y in pts), art.shade(CARTON, 0.88), art.INK)
    # Side flaps, folded out.
    for s in (-1, 1):
        pts = [p(s * half, 0.0), p(s * (half + 0.85), 0.55), p(s * (half + 0.6), 0.95), p(s * (half - 0.35), 0.42)]
        b += '<path d="M%s Z" fill="url(#top)" stroke="%s" stroke-width="7" stroke-linejoin="round"/>' % (
            " L".join("%s,%s" % (n(x), n(y)) for x, y in pts), art.INK)
    # The mouth: the inside, dark at the back.
    pts = [p(-half, 0.0), p(-half + 0.3, 0.42), p(half - 0.3, 0.42), p(half, 0.0)]
    b += '<path d="M%s Z" fill="url(#inside)" stroke="%s" stroke-width="7" stroke-linejoin="round"/>' % (
        " L".join("%s,%s" % (n(x), n(y)) for x, y in pts), art.INK)
    defs = (carton_defs(art)
            + art.lin("inside", [(0, art.shade(CARTON, 0.35)), (1, art.shade(CARTON, 0.55))]))
    return art.doc(w, h, '<g filter="url(#sh)">%s</g>' % b, defs)


def art_box_lip(art):
    """The front edge of the mouth with the front flap folded down over the box's
    front; the balls inside sit behind it. Same canvas as the open top."""
    u = art.PPU
    n = art.n
    w, h = int(OPEN_W * u), int(OPEN_H * u)
    half = BODY_TOP_W / 2

    def p(x, y):
        return xy(art, x, y, w, h)

    pts = [p(-half - 0.02, 0.04), p(half + 0.02, 0.04), p(half - 0.1, -0.5), p(-half + 0.1, -0.5)]
    b = '<path d="M%s Z" fill="url(#top)" stroke="%s" stroke-width="7" stroke-linejoin="round"/>' % (
        " L".join("%s,%s" % (n(x), n(y)) for x, y in pts), art.INK)
    a, c = p(-half + 0.2, -0.06), p(half - 0.2, -0.06)
    b += '<path d="M%s,%s L%s,%s" stroke="#ffffff" stroke-opacity="0.55" stroke-width="8" stroke-linecap="round"/>' % (
        n(a[0]), n(a[1]), n(c[0]), n(c[1]))
    return art.doc(w, h, b, carton_defs(art))


def sprites(add, art):
    add("l7_rack", art_rack(art))
    add("l7_box_body", art_box_body(art))
    add("l7_box_open", art_box_open(art))
    add("l7_box_lip", art_box_lip(art))
    for code in ("R", "G", "W", "WR"):
        add("l7_box_closed_" + code, art_box_closed(art, code))
