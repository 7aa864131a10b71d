"""Level 3, releasing the balls: the unpolished ball, the gate flaps and their
posts and lamps, the polisher the balls roll through, the tray and the silo
the balls come from."""

import math

# Sizes in world units (128 pixels each); the scene places them to match.
FLAP_W, FLAP_LEN = 0.3, 0.94          # gate flap: width, hinge to tip
POST_H = 2.9                          # lamp head to well below the floor kerb
POLISHER_W, POLISHER_H = 2.4, 3.4
TRAY_W, TRAY_H = 5.25, 1.25           # outer box of the tray's back picture
TRAY_FRONT_H = 0.36
SILO_W, SILO_H = 2.8, 4.6


def ball_raw(a):
    """A ball straight from the moulds: matte, dusty, not yet shiny."""
    base = "#b9ad98"
    defs = a.rad("m", [(0, a.tint(base, 0.35)), (0.55, base), (1, a.shade(base, 0.7))],
                 cx=0.42, cy=0.38, r=0.66, fx=0.36, fy=0.3)
    b = '<circle cx="64" cy="64" r="59" fill="url(#m)" stroke="%s" stroke-width="8"/>' % a.INK
    # Mould seam round the middle and a few specks of dust.
    b += ('<path d="M9,66 Q64,84 119,66" fill="none" stroke="%s" stroke-width="4" stroke-opacity="0.35" '
          'stroke-linecap="round"/>' % a.shade(base, 0.5))
    for x, y, r in ((44, 40, 4), (80, 34, 3), (90, 78, 5), (52, 92, 3.5), (70, 58, 2.5), (32, 72, 3)):
        b += '<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="0.45"/>' % (x, y, r, a.shade(base, 0.55))
    b += ('<ellipse cx="44" cy="38" rx="14" ry="8" fill="#ffffff" fill-opacity="0.25" '
          'transform="rotate(-35 44 38)"/>')
    return a.doc(128, 128, b, defs)


def flap(a):
    """A hinged gate flap in hazard stripes, hanging from its hinge at the top."""
    ppu = a.PPU
    w, hinge = round(FLAP_W * ppu), 16
    h = hinge + round(FLAP_LEN * ppu)
    defs = (a.lin("y", [(0, "#ffe066"), (1, "#f5a614")], 0, 0, 1, 0)
            + '<clipPath id="c">%s</clipPath>' % a.rrect(5, hinge, w - 10, h - hinge - 4, 12))
    b = a.rrect(5, hinge, w - 10, h - hinge - 4, 12, 'fill="url(#y)"')
    stripes = ""
    for i in range(-2, 9):
        y0 = hinge + i * 28
        stripes += ('<polygon points="%s" fill="%s"/>'
                    % (a.pts([(0, y0), (w, y0 - 14), (w, y0), (0, y0 + 14)]), a.INK))
    b += '<g clip-path="url(#c)" fill-opacity="0.9">%s</g>' % stripes
    b += a.rrect(5, hinge, w - 10, h - hinge - 4, 12, 'fill="none" stroke="%s" stroke-width="6"' % a.INK)
    b += a.rrect(11, hinge + 8, 6, h - hinge - 28, 3, 'fill="#ffffff" fill-opacity="0.6"')
    b += ('<circle cx="%s" cy="%s" r="12" fill="#dfe6ee" stroke="%s" stroke-width="5"/>'
          '<circle cx="%s" cy="%s" r="4" fill="%s"/>' % (a.n(w / 2), hinge, a.INK, a.n(w / 2), hinge, a.INK))
    return a.doc(w, h, b, defs), (0.5, 1 - hinge / h)


def post(a):
    """The post a flap hangs from: a steel pole with a lamp head on top. Its
    pivot is the hinge; the red lamp shows the gate closed."""
    ppu = a.PPU
    w, h = 72, round(POST_H * ppu)
    hinge = 84
    defs = (a.lin("p", [(0, "#f2f6fa"), (0.5, "#c3cfdb"), (1, "#8797ab")], 0, 0, 1, 0)
            + a.rad("r", [(0, "#ffb3a8"), (0.5, "#e8402f"), (1, "#9c1f16")], cx=0.4, cy=0.35, r=0.7))
    b = a.rrect(27, 40, 18, h - 40, 8, 'fill="url(#p)" stroke="%s" stroke-width="5"' % a.INK)
    # Hinge bracket.
    b += a.rrect(18, hinge - 12, 36, 24, 8, 'fill="url(#p)" stroke="%s" stroke-width="5"' % a.INK)
    # Lamp head.
    b += a.rrect(6, 4, 60, 56, 20, 'fill="#5b6882" stroke="%s" stroke-width="6"' % a.INK)
    b += '<circle cx="36" cy="32" r="18" fill="url(#r)" stroke="%s" stroke-width="4"/>' % a.INK
    b += '<ellipse cx="30" cy="25" rx="6" ry="4" fill="#ffffff" fill-opacity="0.7"/>'
    return a.doc(w, h, b, defs), (0.5, 1 - hinge / h), (36 - w / 2, hinge - 32)


def lamp_green(a):
    """The lamp lit green: the gate is open."""
    defs = (a.rad("g", [(0, "#e9ffd9"), (0.45, "#5ee35a"), (1, "#1f8f2a")], cx=0.4, cy=0.35, r=0.7)
            + a.glow("h", 5, "#8dff7a", 0.9))
    b = ('<g filter="url(#h)"><circle cx="32" cy="32" r="18" fill="url(#g)" stroke="%s" stroke-width="4"/></g>'
         '<ellipse cx="26" cy="25" rx="6" ry="4" fill="#ffffff" fill-opacity="0.8"/>' % a.INK)
    return a.doc(64, 64, b, defs)


def polisher(a, tunnel_top, tunnel_bottom):
    """The cabinet the balls roll through: a glass tunnel with brushes and
    spray nozzles, on a base that stands on the floor. tunnel_top and
    tunnel_bottom are world heights above the cabinet's foot."""
    ppu = a.PPU
    w, h = round(POLISHER_W * ppu), round(POLISHER_H * ppu)
    col = "#2bb3c9"
    ty0 = h - round(tunnel_top * ppu)
    ty1 = h - round(tunnel_bottom * ppu)
    defs = (a.lin("body", [(0, a.tint(col, 0.3)), (1, a.shade(col, 0.78))], 0, 0, 1, 0)
            + a.lin("glass", [(0, "#e6fbff", 0.55), (1, "#8fe3f2", 0.35)])
            + a.lin("trim", [(0, "#ffe27a"), (1, "#f0a712")])
            + a.drop_shadow("sh", 0, 6, 5, 0.3))
    b = ""
    # Upper housing, down to the tunnel.
    b += a.rrect(14, 40, w - 28, ty0 - 28, 30, 'fill="url(#body)" stroke="%s" stroke-width="8"' % a.INK)
    b += a.rrect(28, 54, 12, ty0 - 100, 6, 'fill="#ffffff" fill-opacity="0.45"')
    # Sign: a sparkle on a round badge.
    cx, cy = w / 2, 40 + (ty0 - 40) * 0.42
    b += '<circle cx="%s" cy="%s" r="56" fill="#ffffff" stroke="%s" stroke-width="7"/>' % (a.n(cx), a.n(cy), a.INK)
    b += ('<polygon points="%s" fill="url(#trim)" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
          % (a.pts(a.star_points(cx, cy, 40, 13, 4, -90)), a.INK))
    b += ('<polygon points="%s" fill="#7fe3f2" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
          % (a.pts(a.star_points(cx + 36, cy - 34, 14, 5, 4, -90)), a.INK))
    # Cap on top with a little chimney of bubbles.
    b += a.rrect(40, 10, w - 80, 40, 18, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % a.INK)
    for bx, by, br in ((w * 0.3, 0, 0), ):
        pass
    # Nozzles pointing down into the tunnel.
    for nx in (w * 0.28, w * 0.5, w * 0.72):
        b += a.rrect(nx - 12, ty0 - 22, 24, 26, 6, 'fill="#dfe6ee" stroke="%s" stroke-width="5"' % a.INK)
    # The glass tunnel: the balls show through it as they pass.
    b += '<rect x="4" y="%s" width="%s" height="%s" fill="url(#glass)"/>' % (ty0, w - 8, ty1 - ty0)
    for i, (bx, by, br) in enumerate(((40, 0.3, 9), (92, 0.55, 6), (150, 0.25, 11), (206, 0.6, 7), (262, 0.35, 8))):
        y = ty0 + by * (ty1 - ty0)
        b += ('<circle cx="%s" cy="%s" r="%s" fill="#ffffff" fill-opacity="0.55" stroke="#ffffff" '
              'stroke-width="2"/>' % (bx, a.n(y), br))
    b += ('<path d="M4,%s H%s M4,%s H%s" stroke="%s" stroke-width="8" stroke-linecap="round"/>'
          % (ty0, w - 4, ty1, w - 4, a.INK))
    b += ('<path d="M30,%s L70,%s" stroke="#ffffff" stroke-width="8" stroke-linecap="round" stroke-opacity="0.8"/>'
          % (a.n(ty0 + 16), a.n(ty1 - 16)))
    # Curtains of brush strips at both mouths.
    for mx in (10, w - 34):
        for k in range(3):
            b += a.rrect(mx + k * 8, ty0 + 2, 6, (ty1 - ty0) * 0.55, 3,
                         'fill="#4d6fe0" fill-opacity="0.75" stroke="%s" stroke-width="2"' % a.INK)
    # Base under the tunnel, standing on the floor.
    b += a.rrect(14, ty1, w - 28, h - ty1 - 8, 18, 'fill="url(#body)" stroke="%s" stroke-width="8"' % a.INK)
    for i in range(5):
        b += a.rrect(60 + i * 40, ty1 + 26, 24, 8, 4, 'fill="%s" fill-opacity="0.4"' % a.INK)
    body = '<g filter="url(#sh)">%s</g>' % b
    return a.doc(w, h, body, defs)


def tray_back(a):
    """The back of the tray the balls land in (behind the balls): the entry
    apron at the near end that takes the balls off the rail, the long floor
    and the tall stop at the far end. Matches the tray's colliders."""
    ppu = a.PPU
    w, h = round(TRAY_W * ppu), round(TRAY_H * ppu)
    col = "#ff9f1c"

    def px(x, y):  # world offsets from the picture's bottom-left corner
        return (x * ppu, h - y * ppu)
    defs = (a.lin("in", [(0, a.shade(col, 0.62)), (1, a.shade(col, 0.78))])
            + a.lin("wall", [(0, a.tint(col, 0.25)), (1, a.shade(col, 0.85))], 0, 0, 1, 0))
    b = ""
    # Inner back face, a shade darker, behind the floor.
    b += ('<polygon points="%s" fill="url(#in)"/>'
          % a.pts([px(0.3, 0.85), px(5.0, 0.85), px(5.0, 0.1), px(1.25, 0.1), px(0.3, 0.85)]))
    for i in range(1, 8):
        x = 1.4 + i * 0.44
        b += ('<path d="M%s,%s V%s" stroke="%s" stroke-width="5" stroke-opacity="0.22" stroke-linecap="round"/>'
              % (a.n(x * ppu), a.n(h - 0.75 * ppu), a.n(h - 0.18 * ppu), a.INK))
    # The apron and the floor as one piece.
    b += ('<polygon points="%s" fill="url(#wall)" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
          % (a.pts([px(0.02, 0.92), px(0.12, 0.92), px(1.25, 0.14), px(5.0, 0.06), px(5.0, 0.02), px(0.02, 0.02)]), a.INK))
    b += ('<path d="M%s,%s L%s,%s" stroke="#ffffff" stroke-width="5" stroke-opacity="0.6" stroke-linecap="round"/>'
          % (a.n(0.2 * ppu), a.n(h - 0.8 * ppu), a.n(1.1 * ppu), a.n(h - 0.22 * ppu)))
    # The far stop with a soft bumper.
    x0 = 5.0 * ppu
    b += a.rrect(x0 - 2, h - 1.17 * ppu, 0.22 * ppu, 1.15 * ppu, 8, 'fill="url(#wall)" stroke="%s" stroke-width="6"' % a.INK)
    b += a.rrect(x0 - 12, h - 1.0 * ppu, 12, 0.75 * ppu, 6, 'fill="#3fa9f5" stroke="%s" stroke-width="4"' % a.INK)
    return a.doc(w, h, b, defs)


def tray_front(a):
    """The tray's low front lip, drawn over the lower part of the balls."""
    ppu = a.PPU
    w, h = round(TRAY_W * ppu), round(TRAY_FRONT_H * ppu)
    col = "#ff9f1c"
    defs = a.lin("f", [(0, a.tint(col, 0.25)), (1, a.shade(col, 0.85))])
    b = a.rrect(4, 4, w - 8, h - 8, 14, 'fill="url(#f)" stroke="%s" stroke-width="7"' % a.INK)
    b += a.rrect(18, 10, w - 36, 7, 3.5, 'fill="#ffffff" fill-opacity="0.6"')
    for i in range(6):
        x = 60 + i * (w - 120) / 5
        b += '<circle cx="%s" cy="%s" r="5" fill="%s" fill-opacity="0.55"/>' % (a.n(x), a.n(h * 0.6), a.INK)
    return a.doc(w, h, b, defs)


def silo(a):
    """The silo the balls come from: a tall tank with a funnel whose outlet
    (at the bottom right) feeds the rack."""
    ppu = a.PPU
    w, h = round(SILO_W * ppu), round(SILO_H * ppu)
    col = "#8a7cf0"
    defs = (a.lin("t", [(0, a.tint(col, 0.3)), (1, a.shade(col, 0.75))], 0, 0, 1, 0)
            + a.lin("trim", [(0, "#ffe27a"), (1, "#f0a712")])
            + a.drop_shadow("sh", 0, 6, 5, 0.3))
    b = ""
    tank_bottom = h * 0.62
    b += a.rrect(20, 40, w - 40, tank_bottom - 40, 40, 'fill="url(#t)" stroke="%s" stroke-width="8"' % a.INK)
    b += a.rrect(38, 70, 14, tank_bottom - 120, 7, 'fill="#ffffff" fill-opacity="0.45"')
    # Bands and a window showing the balls waiting inside.
    for y in (110, tank_bottom - 60):
        b += a.rrect(14, y, w - 28, 22, 11, 'fill="url(#trim)" stroke="%s" stroke-width="6"' % a.INK)
    wx, wy, ww, wh = w * 0.3, 160, w * 0.42, tank_bottom - 250
    b += a.rrect(wx, wy, ww, wh, 26, 'fill="#dff4ff" stroke="%s" stroke-width="6"' % a.INK)
    for i in range(3):
        for j in range(3):
            cx, cy = wx + ww * (0.22 + 0.28 * i), wy + wh * (0.25 + 0.26 * j)
            b += '<circle cx="%s" cy="%s" r="17" fill="#b9ad98" stroke="%s" stroke-width="4"/>' % (a.n(cx), a.n(cy), a.INK)
    # Lid.
    b += a.rrect(50, 12, w - 100, 40, 18, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % a.INK)
    # Funnel down to the outlet at the bottom right.
    ox, oy = w - 70, h - 40
    b += ('<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="url(#t)" stroke="%s" stroke-width="8" stroke-linejoin="round"/>'
          % (a.n(40), a.n(tank_bottom - 10), a.n(w - 30), a.n(tank_bottom - 10), a.n(ox + 40), a.n(oy - 30),
             a.n(ox - 40), a.n(oy - 30), a.INK))
    b += a.rrect(ox - 52, oy - 40, 104, 36, 12, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % a.INK)
    # (It stands on steel legs of its own in the scene, like the rail's.)
    body = '<g filter="url(#sh)">%s</g>' % b
    return a.doc(w, h, body, defs)


def pipe(a):
    """The supply pipe from the roof down into the polisher's cap."""
    ppu = a.PPU
    w, h = 60, round(7.8 * ppu)
    defs = a.lin("p", [(0, "#f2f6fa"), (0.5, "#c3cfdb"), (1, "#8797ab")], 0, 0, 1, 0)
    b = a.rrect(14, 0, 32, h, 8, 'fill="url(#p)" stroke="%s" stroke-width="5"' % a.INK)
    for y in (0.12, 0.4, 0.68, 0.95):
        b += a.rrect(6, y * h - 14, 48, 28, 8, 'fill="url(#p)" stroke="%s" stroke-width="5"' % a.INK)
    b += a.rrect(20, 8, 6, h - 16, 3, 'fill="#ffffff" fill-opacity="0.7"')
    return a.doc(w, h, b, defs)


def bubble(a):
    """A soap bubble from the polisher."""
    defs = a.rad("b", [(0, "#ffffff", 0.1), (0.7, "#bff3ff", 0.35), (1, "#ffffff", 0.9)])
    b = ('<circle cx="20" cy="20" r="17" fill="url(#b)" stroke="#ffffff" stroke-width="3"/>'
         '<ellipse cx="14" cy="13" rx="5" ry="3" fill="#ffffff" transform="rotate(-35 14 13)"/>')
    return a.doc(40, 40, b, defs)


def sprites(add, art):
    add("l3_ball_raw", ball_raw(art))
    svg, pivot = flap(art)
    add("l3_flap", svg, pivot=pivot)
    svg, pivot, _ = post(art)
    add("l3_post", svg, pivot=pivot)
    add("l3_lamp_green", lamp_green(art))
    add("l3_polisher", polisher(art, 1.8, 0.95))
    add("l3_tray", tray_back(art))
    add("l3_tray_front", tray_front(art))
    add("l3_silo", silo(art))
    add("l3_pipe", pipe(art))
    add("l3_bubble", bubble(art))
