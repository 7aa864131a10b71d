"""The car level: the toy truck (body, wheel, the rail in front of its load),
the boxes in the three ball colours, the stop sign, the loading dock and the
exhaust puff.

The truck is drawn in its own units: x from -2.75 to 2.75 and y from -1.25 to
2.25 around the truck's origin, the cab on the left (it drives to the left).
"""

TRUCK = "#2f8ee0"
TRUCK_TRIM = "#ffc629"
BOX_BODY = {"R": "#ee3b3b", "G": "#3cc24a", "W": "#f4f6fb"}

# The truck's picture box, in world units around its origin.
X0, X1, Y0, Y1 = -2.75, 2.75, -1.25, 2.25


def sprites(add, art):
    add("car_body", truck_body(art), pivot=(-X0 / (X1 - X0), -Y0 / (Y1 - Y0)))
    add("car_rail", truck_rail(art))
    add("car_wheel", wheel(art))
    for code in ("R", "G", "W"):
        add("car_box_" + code, box(art, code))
    add("car_stop", stop_sign(art), pivot=(0.5, 0.0))
    add("car_dock", dock(art))
    add("car_puff", puff(art))


def truck_body(art):
    u = art.PPU
    n = art.n
    w, h = round((X1 - X0) * u), round((Y1 - Y0) * u)

    def X(x):
        return (x - X0) * u

    def Y(y):
        return (Y1 - y) * u

    def box_at(x0, y0, x1, y1, r, extra):
        return art.rrect(X(x0), Y(y1), (x1 - x0) * u, (y1 - y0) * u, r * u, extra)

    ink = art.INK
    ow = 7
    defs = (art.lin("paint", [(0, art.tint(TRUCK, 0.3)), (0.55, TRUCK), (1, art.shade(TRUCK, 0.78))])
            + art.lin("trim", [(0, "#ffe27a"), (1, "#f0a712")])
            + art.lin("glass", [(0, "#e8f8ff"), (0.6, "#a9dcf7"), (1, "#7cc0e8")])
            + art.lin("frame", [(0, "#56607c"), (1, "#2f3650")])
            + art.drop_shadow("sh", 0, 6, 5, 0.3))
    b = ""
    # Wheel arches: dark hollows the wheels sit in.
    for wx in (-1.7, 1.6):
        b += ('<circle cx="%s" cy="%s" r="%s" fill="#262b3f"/>' % (n(X(wx)), n(Y(-1.35)), n(1.08 * u)))
    # Chassis: a dark frame under cab and bed, with a bumper at each end.
    b += box_at(-2.62, -1.08, 2.62, -0.42, 0.18, 'fill="url(#frame)" stroke="%s" stroke-width="%s"' % (ink, ow))
    b += box_at(-2.72, -0.98, -2.3, -0.6, 0.12, 'fill="url(#trim)" stroke="%s" stroke-width="5"' % ink)
    b += box_at(2.3, -0.98, 2.72, -0.6, 0.12, 'fill="url(#trim)" stroke="%s" stroke-width="5"' % ink)
    # The bed behind the load: floor, front wall and tail post.
    b += box_at(-0.5, -0.6, 2.62, -0.32, 0.08, 'fill="url(#trim)" stroke="%s" stroke-width="%s"' % (ink, ow))
    b += box_at(-0.5, -0.5, -0.22, 1.15, 0.1, 'fill="url(#paint)" stroke="%s" stroke-width="%s"' % (ink, ow))
    b += box_at(2.34, -0.5, 2.62, 1.15, 0.1, 'fill="url(#paint)" stroke="%s" stroke-width="%s"' % (ink, ow))
    for px in (-0.36, 2.48):
        b += ('<circle cx="%s" cy="%s" r="%s" fill="url(#trim)" stroke="%s" stroke-width="4"/>'
              % (n(X(px)), n(Y(1.15)), n(0.16 * u), ink))
    # Cab: a rounded toy cab with a big window and a headlight.
    cab = ("M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z"
           % (n(X(-0.3)), n(Y(-0.45)),
              n(X(-0.3)), n(Y(1.75)), n(X(-0.3)), n(Y(2.1)), n(X(-0.65)), n(Y(2.1)),
              n(X(-1.75)), n(Y(2.1)), n(X(-2.15)), n(Y(2.1)), n(X(-2.3)), n(Y(1.55)),
              n(X(-2.62)), n(Y(0.45)), n(X(-2.7)), n(Y(0.2)), n(X(-2.62)), n(Y(-0.45))))
    b += '<path d="%s" fill="url(#paint)" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (cab, ink, ow)
    window = ("M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s L%s,%s Z"
              % (n(X(-0.6)), n(Y(0.75)), n(X(-0.6)), n(Y(1.62)), n(X(-0.6)), n(Y(1.82)), n(X(-0.8)), n(Y(1.82)),
                 n(X(-1.6)), n(Y(1.82)), n(X(-1.9)), n(Y(1.82)), n(X(-2.05)), n(Y(1.35)),
                 n(X(-2.2)), n(Y(0.75))))
    b += '<path d="%s" fill="url(#glass)" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (window, ink)
    b += ('<path d="M%s,%s L%s,%s" stroke="#ffffff" stroke-opacity="0.8" stroke-width="12" stroke-linecap="round"/>'
          % (n(X(-1.75)), n(Y(1.0)), n(X(-1.35)), n(Y(1.62))))
    # Door seam and handle, a shine along the roof.
    b += ('<path d="M%s,%s L%s,%s" stroke="%s" stroke-opacity="0.55" stroke-width="5" stroke-linecap="round"/>'
          % (n(X(-0.62)), n(Y(0.55)), n(X(-0.62)), n(Y(-0.3)), ink))
    b += box_at(-1.05, 0.28, -0.72, 0.4, 0.06, 'fill="%s"' % ink)
    b += ('<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="#ffffff" stroke-opacity="0.55" stroke-width="9" '
          'stroke-linecap="round"/>' % (n(X(-1.9)), n(Y(1.95)), n(X(-1.3)), n(Y(2.02)), n(X(-0.55)), n(Y(1.98))))
    b += ('<circle cx="%s" cy="%s" r="%s" fill="#fff6c2" stroke="%s" stroke-width="5"/>'
          % (n(X(-2.45)), n(Y(0.05)), n(0.15 * u), ink))
    # A yellow stripe along the cab.
    b += box_at(-2.2, -0.05, -0.35, 0.1, 0.05, 'fill="url(#trim)"')
    # The exhaust pipe under the tail, where the puffs come out.
    b += box_at(2.4, -0.95, 2.75, -0.76, 0.08, 'fill="#aab7c9" stroke="%s" stroke-width="5"' % ink)
    body = '<g filter="url(#sh)">%s</g>' % b
    return art.doc(w, h, body, defs)


def truck_rail(art):
    """The low side of the bed, drawn in front of the boxes."""
    u = art.PPU
    w, h = round(3.14 * u), round(0.62 * u)
    defs = art.lin("paint", [(0, art.tint(TRUCK, 0.25)), (1, art.shade(TRUCK, 0.8))])
    b = art.rrect(4, 4, w - 8, h - 8, 14, 'fill="url(#paint)" stroke="%s" stroke-width="7"' % art.INK)
    b += art.rrect(4, 4, w - 8, 16, 8, 'fill="%s" stroke="%s" stroke-width="5"' % (TRUCK_TRIM, art.INK))
    for i in range(1, 6):
        x = 4 + i * (w - 8) / 6
        b += ('<path d="M%s,28 L%s,%s" stroke="%s" stroke-opacity="0.45" stroke-width="6" stroke-linecap="round"/>'
              % (art.n(x), art.n(x), art.n(h - 14), art.INK))
    return art.doc(w, h, b, defs)


def wheel(art):
    u = art.PPU
    r = 0.95 * u
    s = round(2 * r) + 4
    c = s / 2
    n = art.n
    ink = art.INK
    defs = (art.rad("tyre", [(0, "#4a5068"), (0.8, "#30354a"), (1, "#1f2333")])
            + art.lin("hub", [(0, "#f5f8fb"), (1, "#9fb0c2")]))
    b = '<circle cx="%s" cy="%s" r="%s" fill="url(#tyre)" stroke="%s" stroke-width="7"/>' % (n(c), n(c), n(r - 4), ink)
    # Tread blocks round the rim, so a turning wheel shows it turns.
    for i in range(14):
        b += ('<rect x="%s" y="%s" width="%s" height="%s" rx="4" fill="#5d6580" transform="rotate(%s %s %s)"/>'
              % (n(c - 9), n(c - r + 9), 18, 12, n(i * 360 / 14), n(c), n(c)))
    b += '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="6"/>' % (n(c), n(c), n(r * 0.55), TRUCK_TRIM, ink)
    b += '<circle cx="%s" cy="%s" r="%s" fill="url(#hub)" stroke="%s" stroke-width="5"/>' % (n(c), n(c), n(r * 0.36), ink)
    for i in range(5):
        import math
        a = math.radians(i * 72 - 90)
        b += ('<circle cx="%s" cy="%s" r="6" fill="%s"/>'
              % (n(c + r * 0.24 * math.cos(a)), n(c + r * 0.24 * math.sin(a)), ink))
    # One bright spoke mark on the rim.
    b += ('<path d="M%s,%s L%s,%s" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>'
          % (n(c), n(c - r * 0.4), n(c), n(c - r * 0.52)))
    b += ('<path d="M%s,%s A%s,%s 0 0 1 %s,%s" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="8" '
          'stroke-linecap="round"/>' % (n(c - r * 0.62), n(c - r * 0.42), n(r * 0.75), n(r * 0.75), n(c - r * 0.1),
                                        n(c - r * 0.74)))
    return art.doc(s, s, b, defs)


def box(art, code):
    """A toy box in the ball colour, taped shut, with a ball on its label."""
    u = art.PPU
    size = round(1.25 * u)
    n = art.n
    ink = art.INK
    base = BOX_BODY[code]
    white = code == "W"
    dark = "#c9d2e0" if white else art.shade(base, 0.72)
    light = "#ffffff" if white else art.tint(base, 0.3)
    ball = {"R": art.BALL_RED, "G": art.BALL_GREEN, "W": art.BALL_WHITE}[code]
    defs = art.lin("side", [(0, light), (0.6, base), (1, dark)])
    ow = 7
    b = art.rrect(ow / 2 + 1, ow / 2 + 1, size - ow - 2, size - ow - 2, 16,
                  'fill="url(#side)" stroke="%s" stroke-width="%s"' % (ink, ow))
    # Lid band and the tape down the middle.
    b += art.rrect(ow, ow, size - 2 * ow, size * 0.2, 10, 'fill="#ffffff" fill-opacity="%s"' % ("0.5" if white else "0.28"))
    b += ('<path d="M%s,%s L%s,%s" stroke="%s" stroke-opacity="0.5" stroke-width="4"/>'
          % (n(ow), n(size * 0.24), n(size - ow), n(size * 0.24), ink))
    b += art.rrect(size * 0.44, ow - 1, size * 0.12, size * 0.32, 3, 'fill="#e9c98a" stroke="%s" stroke-width="3"' % ink)
    # Label: a white disc with a ball of the colour on it.
    cx, cy, lr = size / 2, size * 0.62, size * 0.25
    b += ('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="5"/>'
          % (n(cx), n(cy), n(lr), "#dfe7f2" if white else "#ffffff", ink))
    d, bb = art.ball_group(cx, cy, lr * 0.68, ball, None, gid="bx")
    defs += d
    b += bb
    return art.doc(size, size, b, defs)


def stop_sign(art):
    """A stop sign on a post with a heavy foot; pivot at the foot."""
    u = art.PPU
    w, h = round(1.2 * u), round(2.9 * u)
    n = art.n
    ink = art.INK
    import math
    cx, cy, r = w / 2, 0.6 * u, 0.55 * u
    defs = (art.lin("post", [(0, "#f5f8fb"), (0.5, "#c3cfdb"), (1, "#8797ab")], 0, 0, 1, 0)
            + art.lin("red", [(0, "#ff6b5e"), (1, "#d62828")]))
    b = art.rrect(cx - 10, cy, 20, h - cy - 22, 6, 'fill="url(#post)" stroke="%s" stroke-width="5"' % ink)
    b += art.rrect(cx - 0.36 * u, h - 30, 0.72 * u, 26, 10, 'fill="%s" stroke="%s" stroke-width="5"' % (TRUCK_TRIM, ink))
    octo = [(cx + r * math.cos(math.radians(22.5 + 45 * i)), cy + r * math.sin(math.radians(22.5 + 45 * i)))
            for i in range(8)]
    b += '<polygon points="%s" fill="url(#red)" stroke="%s" stroke-width="7" stroke-linejoin="round"/>' % (art.pts(octo), ink)
    inner = [(cx + (r - 12) * math.cos(math.radians(22.5 + 45 * i)), cy + (r - 12) * math.sin(math.radians(22.5 + 45 * i)))
             for i in range(8)]
    b += '<polygon points="%s" fill="none" stroke="#ffffff" stroke-width="5" stroke-linejoin="round"/>' % art.pts(inner)
    b += ('<text x="%s" y="%s" font-family="%s" font-weight="bold" font-size="30" fill="#ffffff" '
          'text-anchor="middle" letter-spacing="1">STOP</text>' % (n(cx), n(cy + 11), art.FONT))
    return art.doc(w, h, b, defs)


def dock(art):
    """A low wooden loading dock the boxes wait on."""
    u = art.PPU
    w, h = round(4.6 * u), round(0.45 * u)
    n = art.n
    ink = art.INK
    defs = art.lin("wood", [(0, "#f2c27b"), (1, "#c98a3e")])
    b = art.rrect(3, 3, w - 6, 26, 8, 'fill="url(#wood)" stroke="%s" stroke-width="6"' % ink)
    b += art.rrect(10, 7, w - 20, 5, 2.5, 'fill="#ffffff" fill-opacity="0.5"')
    for i in range(5):
        x = 18 + i * (w - 36 - 60) / 4
        b += art.rrect(x, 26, 60, h - 29, 6, 'fill="#b8793a" stroke="%s" stroke-width="5"' % ink)
    for i in range(1, 8):
        x = i * w / 8
        b += '<path d="M%s,8 L%s,24" stroke="%s" stroke-opacity="0.35" stroke-width="4"/>' % (n(x), n(x), ink)
    return art.doc(w, h, b, defs)


def puff(art):
    """A soft round puff of exhaust."""
    s = 64
    defs = art.rad("p", [(0, "#eef1f6", 1), (0.55, "#c4ccd9", 0.95), (0.85, "#8e9ab0", 0.8), (1, "#8e9ab0", 0)])
    b = ('<circle cx="32" cy="33" r="30" fill="url(#p)"/>'
         '<circle cx="23" cy="26" r="11" fill="#ffffff" fill-opacity="0.7"/>')
    return art.doc(s, s, b, defs)
