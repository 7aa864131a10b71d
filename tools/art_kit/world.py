"""Pictures every level shares: the balls, the hint hands, the celebration's
star and sparkle, the soft shadow, the plain white square and the floor."""

import math

from art_kit.svg import BALLS, INK, PPU, ball_group, doc, drop_shadow, lin, n, pts, rad, rrect, shade, star_points


# --------------------------------------------------------------------------
# Balls


def art_ball(code):
    base, stripe = BALLS[code]
    d, b = ball_group(64, 64, 63, base, stripe)
    return doc(128, 128, b, d)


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
