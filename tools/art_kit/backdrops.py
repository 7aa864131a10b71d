"""Backdrops: the level's factory wall and floor, the stage bands a long
level pans over, and the main menu's factory with its conveyor."""

import math

from art_kit.svg import BALLS, INK, ball_group, doc, drop_shadow, gear_path, lin, n, rad, rrect
from art_kit.world import floor_body


# --------------------------------------------------------------------------
# Backdrops


def wall_window(x, y, w, h, u):
    """A factory skylight: rounded frame with four panes and a sky glow."""
    out = rrect(x, y, w, h, 18 * u, 'fill="#fff6d6" stroke="#9bb3c8" stroke-width="%s"' % n(10 * u))
    out += rrect(x + 14 * u, y + 14 * u, w - 28 * u, h - 28 * u, 10 * u, 'fill="url(#sky)"')
    out += ('<path d="M%s,%s V%s M%s,%s H%s" stroke="#9bb3c8" stroke-width="%s"/>'
            % (n(x + w / 2), n(y + 10 * u), n(y + h - 10 * u), n(x + 10 * u), n(y + h / 2), n(x + w - 10 * u), n(8 * u)))
    out += ('<path d="M%s,%s L%s,%s" stroke="#ffffff" stroke-opacity="0.55" stroke-width="%s" stroke-linecap="round"/>'
            % (n(x + 30 * u), n(y + h * 0.38), n(x + w * 0.28), n(y + 28 * u), n(9 * u)))
    return out


def art_bg_level():
    ppu = 108
    w, h = 24 * ppu, 10 * ppu
    u = ppu / 128.0
    floor_y = round(h * 0.85)
    fd, fb = floor_body(0, floor_y, w, h - floor_y, ppu)
    defs = (lin("wall", [(0, "#bfe3f4"), (0.7, "#d8eff8"), (1, "#cfe6f0")])
            + lin("sky", [(0, "#9fdcff"), (1, "#e3f6ff")])
            + lin("wain", [(0, "#a9cfe2"), (1, "#94bdd3")])
            + fd)
    body = '<rect width="%d" height="%d" fill="url(#wall)"/>' % (w, h)
    # Big wall panels with a soft edge, like painted steel sheets.
    pw = w / 10.0
    i = 0
    x = 0.0
    while x < w:
        body += rrect(x + 10 * u, 170 * u, pw - 20 * u, floor_y - 420 * u, 26 * u,
                      'fill="#ffffff" fill-opacity="%s" stroke="#ffffff" stroke-opacity="0.55" stroke-width="%s"'
                      % ("0.30" if i % 2 else "0.18", n(5 * u)))
        for rx in (x + 34 * u, x + pw - 34 * u):
            for ry in (196 * u, floor_y - 276 * u):
                body += '<circle cx="%s" cy="%s" r="%s" fill="#9cc3d8"/>' % (n(rx), n(ry), n(7 * u))
        x += pw
        i += 1
    # Skylights along the top.
    for k in range(8):
        cx = (k + 0.5) * w / 8
        body += wall_window(cx - 120 * u, 28 * u, 240 * u, 118 * u, u)
    # Faint gears painted on the wall.
    for gx, gy, r, t in ((300, 560, 150, 12), (470, 700, 90, 9), (2320, 520, 170, 14), (2110, 690, 85, 9),
                         (1300, 430, 110, 10)):
        body += ('<path d="%s" fill="#ffffff" fill-opacity="0.28" fill-rule="evenodd"/>'
                 % gear_path(gx, gy, r * u, r * u * 0.82, t, r * u * 0.32))
    # Wainscot band just above the floor.
    body += '<rect x="0" y="%s" width="%d" height="%s" fill="url(#wain)"/>' % (n(floor_y - 150 * u), w, n(150 * u))
    body += ('<rect x="0" y="%s" width="%d" height="%s" fill="#ffffff" fill-opacity="0.5"/>'
             % (n(floor_y - 150 * u), w, n(8 * u)))
    rivets = "".join('<circle cx="%s" cy="%s" r="%s"/>' % (n(xx), n(floor_y - 75 * u), n(7 * u))
                     for xx in [(j + 0.5) * w / 40 for j in range(40)])
    body += '<g fill="#ffffff" fill-opacity="0.35">%s</g>' % rivets
    body += ('<rect x="0" y="%s" width="%d" height="%s" fill="%s" fill-opacity="0.12"/>'
             % (n(floor_y - 20 * u), w, n(20 * u), INK))
    body += fb
    return ppu, doc(w, h, body, defs)


STAGE_BAND_PPU = 64    # soft, repeating bands: half the density of the level art
STAGE_BAND_WIDTH = 40  # world units: wider than a 21:9 screen sees, the panned camera of a long level included


def art_stage_roof():
    """The roof above a level, seen on screens taller than 16:9: steel trusses
    under a strip of skylights, running the whole width of the stage."""
    u = STAGE_BAND_PPU / 128.0
    w, h = int(STAGE_BAND_WIDTH * STAGE_BAND_PPU), int(2.3 * STAGE_BAND_PPU)
    defs = (lin("rf", [(0, "#5aaee0"), (1, "#7fc2ea")])
            + lin("rs", [(0, "#e3f6ff"), (1, "#a7dcfa")]))
    body = '<rect width="%d" height="%d" fill="url(#rf)"/>' % (w, h)
    # Skylights along the top, then a truss with its diagonal struts.
    step = 208 * u
    k = 0
    x = 8 * u
    while x < w:
        body += rrect(x, 10 * u, step - 16 * u, 54 * u, 10 * u,
                      'fill="url(#rs)" stroke="#4a93c4" stroke-width="%s"' % n(5 * u))
        body += '<path d="M%s,%s L%s,%s" stroke="#ffffff" stroke-opacity="0.7" stroke-width="%s"/>' % (
            n(x + 20 * u), n(56 * u), n(x + 60 * u), n(18 * u), n(6 * u))
        x += step
        k += 1
    top, bot = 84 * u, h - 34 * u
    body += '<rect x="0" y="%s" width="%d" height="%s" fill="#4a93c4"/>' % (n(top), w, n(12 * u))
    body += '<rect x="0" y="%s" width="%d" height="%s" fill="#3f84b3"/>' % (n(bot), w, n(14 * u))
    struts = ""
    x, flip = 0.0, False
    while x < w:
        x2 = x + 96 * u
        struts += "M%s,%s L%s,%s " % (n(x), n(bot if flip else top + 12 * u), n(x2), n(top + 12 * u if flip else bot))
        x, flip = x2, not flip
    body += '<path d="%s" fill="none" stroke="#3f84b3" stroke-width="%s" stroke-linecap="round"/>' % (struts, n(10 * u))
    # A shadow where the roof meets the wall below.
    body += '<rect x="0" y="%s" width="%d" height="%s" fill="%s" fill-opacity="0.25"/>' % (
        n(h - 20 * u), w, n(20 * u), INK)
    return doc(w, h, body, defs)


def art_stage_base():
    """What lies under the factory floor, seen on screens taller than 16:9:
    a dark foundation of big stone blocks with a pipe running through."""
    u = STAGE_BAND_PPU / 128.0
    w, h = int(STAGE_BAND_WIDTH * STAGE_BAND_PPU), int(2.3 * STAGE_BAND_PPU)
    defs = lin("bb", [(0, "#4b5369"), (1, "#363c4f")]) + lin("bp", [(0, "#9aa8bd"), (0.5, "#c9d3e0"), (1, "#7d8ea8")])
    body = '<rect width="%d" height="%d" fill="url(#bb)"/>' % (w, h)
    bw, bh = 230 * u, 70 * u
    row = 0
    y = 6 * u
    while y < h:
        x = -(bw / 2 if row % 2 else 0)
        while x < w:
            body += rrect(x + 5 * u, y, bw - 10 * u, bh - 10 * u, 12 * u,
                          'fill="#ffffff" fill-opacity="%s"' % ("0.06" if (row + int(x / bw)) % 2 else "0.10"))
            x += bw
        y += bh
        row += 1
    py = 86 * u
    body += '<rect x="0" y="%s" width="%d" height="%s" fill="url(#bp)" stroke="%s" stroke-width="%s"/>' % (
        n(py), w, n(30 * u), INK, n(5 * u))
    for jx in range(int(140 * u), w, int(420 * u)):
        body += rrect(jx, py - 8 * u, 30 * u, 46 * u, 6 * u, 'fill="#7d8ea8" stroke="%s" stroke-width="%s"'
                      % (INK, n(4 * u)))
    return doc(w, h, body, defs)


def conveyor(x, y, w, u):
    """A belt on rollers with legs, top surface at y."""
    bh = 34 * u
    out = ""
    # Legs.
    for lx in range(int(x + 60 * u), int(x + w), int(260 * u)):
        out += rrect(lx, y + bh, 26 * u, 120 * u, 6 * u, 'fill="#7d8ea8" stroke="%s" stroke-width="%s"' % (INK, n(5 * u)))
    out += rrect(x, y, w, bh, bh / 2, 'fill="#3b4461" stroke="%s" stroke-width="%s"' % (INK, n(6 * u)))
    rr = 11 * u
    cx = x + bh / 2 + 6 * u
    while cx < x + w - bh / 2:
        out += ('<circle cx="%s" cy="%s" r="%s" fill="#aab7c9" stroke="%s" stroke-width="%s"/>'
                % (n(cx), n(y + bh / 2), n(rr), INK, n(3 * u)))
        cx += 46 * u
    out += ('<rect x="%s" y="%s" width="%s" height="%s" fill="#ffffff" fill-opacity="0.18" rx="%s"/>'
            % (n(x + 10 * u), n(y + 3 * u), n(w - 20 * u), n(6 * u), n(3 * u)))
    return out


def box_shape(x, y, w, h, colour, u):
    """A cardboard-ish toy box with tape and a ball badge."""
    out = rrect(x, y, w, h, 12 * u, 'fill="%s" stroke="%s" stroke-width="%s"' % (colour, INK, n(6 * u)))
    out += rrect(x + w * 0.42, y, w * 0.16, h, 0, 'fill="#ffffff" fill-opacity="0.35"')
    out += rrect(x + 8 * u, y + 8 * u, w - 16 * u, 14 * u, 7 * u, 'fill="#ffffff" fill-opacity="0.25"')
    out += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" fill-opacity="0.8"/>' % (n(x + w / 2), n(y + h * 0.6), n(h * 0.16))
    return out


def art_bg_menu():
    # 2600 wide, so 21:9 phones see the factory run on at the sides; the
    # picture was laid out 2340 wide and is drawn 130 in from the left edge.
    w, h = 2600, 1080
    ox = 130
    defs = (lin("wall", [(0, "#6cc8f5"), (0.55, "#a9e2fb"), (1, "#d4f2ff")])
            + lin("sky", [(0, "#b9ecff"), (1, "#f4fcff")])
            + rad("sun", [(0, "#ffffff", 0.75), (0.5, "#ffffff", 0.25), (1, "#ffffff", 0)], 0.5, 0.42, 0.55)
            + lin("pipe", [(0, "#ffe07a"), (0.5, "#ffc53a"), (1, "#e69b12")])
            + drop_shadow("sh", 0, 8, 6, 0.28))
    fd, fb = floor_body(-ox, 980, w, 100, 128, "mf")
    defs += fd
    body = '<rect x="%d" width="%d" height="%d" fill="url(#wall)"/>' % (-ox, w, h)
    # Rays of light behind the logo area.
    rays = ""
    for i in range(18):
        a0 = math.radians(i * 20)
        a1 = math.radians(i * 20 + 9)
        R = 1500
        rays += ('<path d="M1170,380 L%s,%s L%s,%s Z"/>'
                 % (n(1170 + R * math.cos(a0)), n(380 + R * math.sin(a0)),
                    n(1170 + R * math.cos(a1)), n(380 + R * math.sin(a1))))
    body += '<g fill="#ffffff" fill-opacity="0.13">%s</g>' % rays
    body += '<ellipse cx="1170" cy="420" rx="900" ry="600" fill="url(#sun)"/>'
    # Sawtooth roof with skylights.
    for k in range(-1, 10):
        x = k * 260 + 40
        body += ('<path d="M%s,0 L%s,0 L%s,120 L%s,120 Z" fill="#5aaee0"/>' % (n(x), n(x + 260), n(x + 260), n(x)))
        body += ('<path d="M%s,120 L%s,30 L%s,120 Z" fill="url(#sky)" stroke="#4a93c4" stroke-width="8" '
                 'stroke-linejoin="round"/>' % (n(x + 20), n(x + 240), n(x + 240)))
    body += '<rect x="%d" y="112" width="%d" height="22" fill="#4a93c4"/>' % (-ox, w)
    # Big soft gears at the sides.
    for gx, gy, r, t, op in ((150, 430, 230, 14, 0.30), (420, 690, 130, 10, 0.25), (2190, 430, 230, 14, 0.30),
                             (1920, 690, 130, 10, 0.25), (640, 300, 90, 9, 0.18), (1700, 300, 90, 9, 0.18)):
        body += ('<path d="%s" fill="#ffffff" fill-opacity="%s" fill-rule="evenodd"/>'
                 % (gear_path(gx, gy, r, r * 0.82, t, r * 0.34, 0.1), n(op)))
    # Pipes running along the upper wall.
    body += ('<path d="M-150,210 H560 Q600,210 600,250 V330 M1740,330 V250 Q1740,210 1780,210 H2490" '
             'fill="none" stroke="%s" stroke-width="46" stroke-linecap="round" stroke-linejoin="round"/>' % INK)
    body += ('<path d="M-150,210 H560 Q600,210 600,250 V330 M1740,330 V250 Q1740,210 1780,210 H2490" '
             'fill="none" stroke="#ffc53a" stroke-width="34" stroke-linecap="round" stroke-linejoin="round"/>')
    body += ('<path d="M-20,203 H560 M1780,203 H2490" fill="none" stroke="#fff0b0" stroke-width="8" '
             'stroke-linecap="round"/>')
    for jx in (-100, 120, 340, 2000, 2220, 2440):
        body += rrect(jx - 14, 186, 28, 48, 8, 'fill="#e69b12" stroke="%s" stroke-width="5"' % INK)
    for jx in (600, 1740):
        body += rrect(jx - 30, 322, 60, 34, 10, 'fill="#7d8ea8" stroke="%s" stroke-width="5"' % INK)
    # Conveyor carrying balls and boxes across the bottom.
    belt_y = 850
    body += '<g filter="url(#sh)">%s</g>' % conveyor(-ox - 40, belt_y, w + 80, 1.0)
    items = ""
    idx = 0
    codes = ["R", "G", "W", "WR"]
    for bx in (-50, 90, 230, 570, 710, 960, 1380, 1630, 1770, 2120, 2260, 2400):
        code = codes[idx % 4]
        base, stripe = BALLS[code]
        d1, b1 = ball_group(bx, belt_y - 58, 58, base, stripe, gid="mb%d" % idx)
        defs += d1
        items += b1
        idx += 1
    for bx, col in ((-200, "#8ad67a"), (330, "#ffb84d"), (1100, "#ff8fa3"), (1880, "#8ad67a"), (2400, "#ffb84d")):
        items += box_shape(bx, belt_y - 150, 150, 150, col, 1.0)
    body += '<g filter="url(#sh)">%s</g>' % items
    body += fb
    return doc(w, h, '<g transform="translate(%d,0)">%s</g>' % (ox, body), defs)
