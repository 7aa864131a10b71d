"""Level 6: the ball machine, its feed pipe and hopper, the pull handle, and
the three carts that take the balls away (a back and a front lip each, so the
balls sit in the cart between them), with their wheels.

Sizes are in world units at art.PPU pixels per unit; the scene places each
picture at its centre unless a pivot is given.
"""

MACHINE_BODY = "#ff7a3d"
MACHINE_TRIM = "#ffc629"
PIPE = "#8fa3bd"
CART_COLOURS = {"1": "#ff9f1c", "2": "#1fb5a6", "3": "#9b6cf0"}

# Cart geometry, in world units from the cart's centre (x right, y up).
CART_TOP_W, CART_BOTTOM_W = 3.7, 3.3
CART_TOP, CART_BOTTOM = 0.55, -0.75
CART_LIP_TOP = -0.38


def px(art, units):
    return units * art.PPU


def art_machine(art, code=None):
    """The cabinet: 4.4 x 5.6 units, a window with balls, lights and a plate for the handle.
    With a colour code the window holds balls of that colour only (the player's, as the
    machine makes them); without one, a mix."""
    u = art.PPU
    w, h = int(4.4 * u), int(5.6 * u)
    n = art.n
    defs = (art.drop_shadow("sh", 0, 8, 6, 0.3)
            + art.lin("body", [(0, art.tint(MACHINE_BODY, 0.2)), (1, art.shade(MACHINE_BODY, 0.8))], 0, 0, 1, 0)
            + art.lin("trim", [(0, "#ffe27a"), (1, "#f0a712")])
            + art.rad("glass", [(0, "#ffffff", 0.35), (0.8, "#bfe8ff", 0.5), (1, "#7cc6f0", 0.75)], 0.4, 0.35, 0.7)
            + art.lin("panel", [(0, "#f4f7fa"), (1, "#b7c4d2")]))
    b = ""
    # Feet and plinth.
    b += art.rrect(28, h - 56, w - 56, 48, 18, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % art.INK)
    # Cabinet.
    b += art.rrect(40, 70, w - 80, h - 120, 40, 'fill="url(#body)" stroke="%s" stroke-width="8"' % art.INK)
    b += art.rrect(62, 92, 18, h - 190, 9, 'fill="#ffffff" fill-opacity="0.4"')
    # Roof cap where the feed pipe leaves.
    b += art.rrect(70, 26, w - 140, 62, 24, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % art.INK)
    b += art.rrect(92, 36, w - 184, 10, 5, 'fill="#ffffff" fill-opacity="0.6"')
    # Window full of waiting balls.
    wx, wy, ww, wh = 86, 110, w - 172, 170
    b += art.rrect(wx, wy, ww, wh, 30, 'fill="#dff3ff" stroke="%s" stroke-width="7"' % art.INK)
    ball_defs = ""
    k = 0
    for row, y in enumerate((wy + wh - 40, wy + wh - 92)):
        for i in range(6 - row):
            cx = wx + 46 + i * 68 + row * 34
            col = (art.BALL_RED, art.BALL_GREEN, art.BALL_WHITE)[(i + row) % 3]
            stripe = None
            if code:
                col, stripe = art.BALLS[code]
            d, bb = art.ball_group(cx, y, 30, col, stripe, gid="wb%d" % k)
            ball_defs += d
            b += bb
            k += 1
    b += art.rrect(wx, wy, ww, wh, 30, 'fill="url(#glass)" stroke="%s" stroke-width="7"' % art.INK)
    b += ('<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="#ffffff" stroke-width="12" stroke-linecap="round" '
          'stroke-opacity="0.8"/>' % (n(wx + 30), n(wy + 60), n(wx + 40), n(wy + 26), n(wx + 90), n(wy + 22)))
    # Lights.
    for i, col in enumerate(("#3cc24a", "#ffd21f", "#ee3b3b")):
        cx = 120 + i * 60
        b += '<circle cx="%s" cy="%s" r="17" fill="%s" stroke="%s" stroke-width="5"/>' % (n(cx), n(350), col, art.INK)
        b += '<circle cx="%s" cy="%s" r="5" fill="#ffffff" fill-opacity="0.8"/>' % (n(cx - 5), n(344))
    # Gauge.
    gx, gy = w - 112, 480
    b += '<circle cx="%s" cy="%s" r="34" fill="url(#panel)" stroke="%s" stroke-width="6"/>' % (n(gx), n(gy), art.INK)
    b += ('<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
          % (n(gx), n(gy), n(gx + 18), n(gy - 16), "#ee3b3b"))
    b += '<circle cx="%s" cy="%s" r="6" fill="%s"/>' % (n(gx), n(gy), art.INK)
    # Plate for the handle (centred on the handle's pivot: 0.6 units right of the
    # cabinet's centre, 0.1 units up).
    hx, hy = w / 2 + 0.6 * u, h / 2 - 0.1 * u
    b += art.rrect(hx - 70, hy - 40, 140, 130, 30, 'fill="url(#panel)" stroke="%s" stroke-width="6"' % art.INK)
    b += ('<path d="M%s,%s A58,58 0 0 1 %s,%s" fill="none" stroke="%s" stroke-width="8" stroke-opacity="0.35" '
          'stroke-linecap="round"/>' % (n(hx - 50), n(hy + 10), n(hx + 50), n(hy + 10), art.INK))
    # Vents low on the front.
    for i in range(4):
        y = h - 190 + i * 26
        b += art.rrect(100, y, w - 200, 12, 6, 'fill="%s" fill-opacity="0.45"' % art.shade(MACHINE_BODY, 0.5))
    body = '<g filter="url(#sh)">%s</g>' % b
    return art.doc(w, h, body, defs + ball_defs)


def art_handle(art):
    """The pull handle: a bar with a red knob, pivot at its foot. 0.7 x 2 units."""
    u = art.PPU
    w, h = int(0.7 * u), int(2.0 * u)
    n = art.n
    defs = (art.lin("bar", [(0, "#f2f6fa"), (0.5, "#c3cfdb"), (1, "#8797ab")], 0, 0, 1, 0)
            + art.rad("knob", [(0, "#ffb3a8"), (0.5, "#ee3b3b"), (1, "#b32222")], 0.4, 0.35, 0.65)
            + art.drop_shadow("sh", 0, 4, 3, 0.3))
    cx = w / 2
    b = art.rrect(cx - 12, 36, 24, h - 60, 12, 'fill="url(#bar)" stroke="%s" stroke-width="5"' % art.INK)
    b += '<circle cx="%s" cy="%s" r="34" fill="url(#knob)" stroke="%s" stroke-width="6"/>' % (n(cx), n(40), art.INK)
    b += '<ellipse cx="%s" cy="%s" rx="12" ry="7" fill="#ffffff" fill-opacity="0.75"/>' % (n(cx - 10), n(28))
    b += '<circle cx="%s" cy="%s" r="20" fill="url(#bar)" stroke="%s" stroke-width="5"/>' % (n(cx), n(h - 24), art.INK)
    b += '<circle cx="%s" cy="%s" r="6" fill="%s"/>' % (n(cx), n(h - 24), art.INK)
    return art.doc(w, h, '<g filter="url(#sh)">%s</g>' % b, defs)


def art_pipe(art):
    """The feed pipe from the cabinet's roof up and across to the hopper:
    7.6 x 3.1 units; it rises at 0.6 units from the left edge, runs across 0.5
    units below the top and ends at the right edge."""
    u = art.PPU
    w, h = int(7.6 * u), int(3.1 * u)
    n = art.n
    r = 0.32 * u
    x0, y_top = 0.6 * u, 0.5 * u
    defs = art.lin("metal", [(0, "#f4f7fa"), (0.45, "#c8d3de"), (1, "#8394a8")])
    d = "M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s" % (n(x0), n(h), n(x0), n(y_top + 0.6 * u), n(x0), n(y_top),
                                               n(x0 + 0.6 * u), n(y_top), n(w - 6), n(y_top))
    b = ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (d, art.INK, n(2 * r + 12)))
    b += ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (d, PIPE, n(2 * r)))
    b += ('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.55" stroke-width="%s" '
          'transform="translate(%s %s)"/>' % (d, n(r * 0.45), n(-r * 0.4), n(-r * 0.4)))
    # Collars along the way.
    for cx in (2.4 * u, 4.4 * u, 6.4 * u):
        b += art.rrect(cx - 16, y_top - r - 12, 32, 2 * r + 24, 10, 'fill="url(#metal)" stroke="%s" stroke-width="5"' % art.INK)
    b += art.rrect(x0 - r - 12, h - 1.0 * u, 2 * r + 24, 32, 10, 'fill="url(#metal)" stroke="%s" stroke-width="5"' % art.INK)
    return art.doc(w, h, b, defs)


def art_hopper(art):
    """The head over the carts that lets the balls go: 4 x 1.7 units; its mouth,
    3 units wide, is the bottom edge."""
    u = art.PPU
    w, h = int(4.0 * u), int(1.7 * u)
    n = art.n
    defs = (art.lin("head", [(0, art.tint(MACHINE_BODY, 0.25)), (1, art.shade(MACHINE_BODY, 0.8))])
            + art.lin("trim", [(0, "#ffe27a"), (1, "#f0a712")])
            + art.drop_shadow("sh", 0, 6, 5, 0.3))
    b = ""
    # Funnel.
    b += ('<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="url(#head)" stroke="%s" stroke-width="8" '
          'stroke-linejoin="round"/>' % (n(14), n(0.55 * u), n(w - 14), n(0.55 * u), n(w / 2 + 1.5 * u), n(h - 26),
                                         n(w / 2 - 1.5 * u), n(h - 26), art.INK))
    b += art.rrect(6, 0.3 * u, w - 12, 0.42 * u, 22, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % art.INK)
    b += art.rrect(26, 0.3 * u + 8, w - 52, 9, 4.5, 'fill="#ffffff" fill-opacity="0.6"')
    # Mouth: a dark slot with a trim lip.
    b += art.rrect(w / 2 - 1.55 * u, h - 36, 3.1 * u, 30, 14, 'fill="url(#trim)" stroke="%s" stroke-width="6"' % art.INK)
    b += art.rrect(w / 2 - 1.4 * u, h - 24, 2.8 * u, 10, 5, 'fill="%s"' % art.INK)
    # Arrows pointing down.
    for cx in (w / 2 - 0.8 * u, w / 2, w / 2 + 0.8 * u):
        y = 0.95 * u
        b += ('<path d="M%s,%s L%s,%s L%s,%s Z" fill="#ffffff" fill-opacity="0.75"/>'
              % (n(cx - 16), n(y), n(cx + 16), n(y), n(cx), n(y + 22)))
    return art.doc(w, h, '<g filter="url(#sh)">%s</g>' % b, defs)


def cart_canvas(art):
    u = art.PPU
    return int(4.0 * u), int(1.6 * u)  # centred on the cart: x -2..2, y -0.8..0.8


def cart_xy(art, x, y):
    """World units from the cart's centre to canvas pixels."""
    w, h = cart_canvas(art)
    return w / 2 + x * art.PPU, h / 2 - y * art.PPU


def art_cart_back(art, colour):
    """The cart's tub and inside; the balls are drawn over it."""
    w, h = cart_canvas(art)
    n = art.n
    defs = (art.lin("tub", [(0, art.tint(colour, 0.25)), (1, art.shade(colour, 0.8))])
            + art.drop_shadow("sh", 0, 6, 5, 0.3))
    tl, tr = cart_xy(art, -CART_TOP_W / 2, CART_TOP), cart_xy(art, CART_TOP_W / 2, CART_TOP)
    br, bl = cart_xy(art, CART_BOTTOM_W / 2, CART_BOTTOM), cart_xy(art, -CART_BOTTOM_W / 2, CART_BOTTOM)
    b = ('<path d="M%s,%s L%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" fill="url(#tub)" stroke="%s" '
         'stroke-width="8" stroke-linejoin="round"/>'
         % (n(tl[0]), n(tl[1]), n(tr[0]), n(tr[1]), n(br[0]), n(br[1] - 20), n(br[0]), n(br[1]), n(br[0] - 20), n(br[1]),
            n(bl[0] + 20), n(bl[1]), n(bl[0]), n(bl[1]), n(bl[0]), n(bl[1] - 20), art.INK))
    # The inside: a darker back wall under the rim.
    il, ir = cart_xy(art, -CART_TOP_W / 2 + 0.22, CART_TOP - 0.14), cart_xy(art, CART_TOP_W / 2 - 0.22, CART_TOP - 0.14)
    ib = cart_xy(art, 0, CART_BOTTOM + 0.3)[1]
    b += art.rrect(il[0], il[1], ir[0] - il[0], ib - il[1], 18, 'fill="%s"' % art.shade(colour, 0.55))
    b += art.rrect(il[0] + 10, il[1] + 8, ir[0] - il[0] - 20, 10, 5, 'fill="#000000" fill-opacity="0.12"')
    # Rim.
    b += art.rrect(tl[0] - 6, tl[1] - 14, tr[0] - tl[0] + 12, 26, 13,
                   'fill="%s" stroke="%s" stroke-width="6"' % (art.tint(colour, 0.35), art.INK))
    return art.doc(w, h, '<g filter="url(#sh)">%s</g>' % b, defs)


def art_cart_front(art, colour):
    """The cart's low front wall, drawn over the lower half of its balls."""
    w, h = cart_canvas(art)
    n = art.n
    defs = art.lin("front", [(0, art.tint(colour, 0.15)), (1, art.shade(colour, 0.78))])
    top = CART_LIP_TOP
    frac = (top - CART_BOTTOM) / (CART_TOP - CART_BOTTOM)
    half_top = CART_BOTTOM_W / 2 + (CART_TOP_W - CART_BOTTOM_W) / 2 * frac
    tl, tr = cart_xy(art, -half_top, top), cart_xy(art, half_top, top)
    br, bl = cart_xy(art, CART_BOTTOM_W / 2, CART_BOTTOM), cart_xy(art, -CART_BOTTOM_W / 2, CART_BOTTOM)
    b = ('<path d="M%s,%s L%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" fill="url(#front)" stroke="%s" '
         'stroke-width="8" stroke-linejoin="round"/>'
         % (n(tl[0]), n(tl[1]), n(tr[0]), n(tr[1]), n(br[0]), n(br[1] - 20), n(br[0]), n(br[1]), n(br[0] - 20), n(br[1]),
            n(bl[0] + 20), n(bl[1]), n(bl[0]), n(bl[1]), n(bl[0]), n(bl[1] - 20), art.INK))
    b += art.rrect(tl[0] - 4, tl[1] - 12, tr[0] - tl[0] + 8, 24, 12,
                   'fill="%s" stroke="%s" stroke-width="6"' % (art.tint(colour, 0.4), art.INK))
    b += art.rrect(tl[0] + 20, tl[1] - 6, tr[0] - tl[0] - 40, 6, 3, 'fill="#ffffff" fill-opacity="0.7"')
    # Bolts and a stripe.
    yb = (tl[1] + bl[1]) / 2 + 8
    for i in range(5):
        x = bl[0] + 40 + i * (br[0] - bl[0] - 80) / 4
        b += '<circle cx="%s" cy="%s" r="7" fill="%s" stroke="%s" stroke-width="2.5"/>' % (
            n(x), n(yb), art.tint(colour, 0.5), art.INK)
    return art.doc(w, h, b, defs)


def art_wheel(art):
    """A cart wheel, 0.75 units across, with spokes that show it turning."""
    u = art.PPU
    s = int(0.75 * u)
    c = s / 2
    n = art.n
    defs = art.rad("hub", [(0, "#f4f7fa"), (1, "#93a3b7")], 0.4, 0.35, 0.7)
    b = '<circle cx="%s" cy="%s" r="%s" fill="#39415a" stroke="%s" stroke-width="6"/>' % (n(c), n(c), n(c - 4), art.INK)
    b += '<circle cx="%s" cy="%s" r="%s" fill="url(#hub)" stroke="%s" stroke-width="5"/>' % (n(c), n(c), n(c * 0.58), art.INK)
    for i in range(3):
        b += ('<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="6" stroke-linecap="round" transform="rotate(%d %s %s)"/>'
              % (n(c), n(c - c * 0.5), n(c), n(c + c * 0.5), art.INK, i * 60, n(c), n(c)))
    b += '<circle cx="%s" cy="%s" r="8" fill="%s"/>' % (n(c), n(c), art.INK)
    return art.doc(s, s, b, defs)


def sprites(add, art):
    # One per colour type (a colour family, so no plain "l6_machine" beside them).
    for code in ("R", "G", "W", "WR"):
        add("l6_machine_" + code, art_machine(art, code))
    add("l6_handle", art_handle(art), pivot=(0.5, 24 / (2.0 * art.PPU)))
    add("l6_pipe", art_pipe(art))
    add("l6_hopper", art_hopper(art))
    for k, colour in CART_COLOURS.items():
        add("l6_cart_back_" + k, art_cart_back(art, colour))
        add("l6_cart_front_" + k, art_cart_front(art, colour))
    add("l6_wheel", art_wheel(art))
