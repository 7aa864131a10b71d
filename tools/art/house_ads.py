"""House ads: three banners and three full-screen pages about the game itself
(its colours, its machines, where the balls end up), served in turn by the
local ad client.  None of them has a button to press (a banner with a dead
button would be a lie), and none reads as an ending.

Full-screen pages are laid out on a 1920x1080 canvas and drawn at 1280x720:
they are shown fitted to the screen, and a phone shows them at about that size.
"""

import math

FULL_W, FULL_H = 1920, 1080
FULL_PIXELS = (1280, 720)
BANNER_W, BANNER_H = 640, 100


def scaled_doc(art, w, h, out_w, out_h, body, defs):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d"><defs>%s</defs>%s</svg>\n'
            % (out_w, out_h, w, h, defs, body))


def rays(art, cx, cy, count, width_deg, opacity):
    out = ""
    step = 360.0 / count
    for i in range(count):
        a0, a1 = math.radians(i * step), math.radians(i * step + width_deg)
        R = 1700
        out += ('<path d="M%s,%s L%s,%s L%s,%s Z"/>'
                % (art.n(cx), art.n(cy), art.n(cx + R * math.cos(a0)), art.n(cy + R * math.sin(a0)),
                   art.n(cx + R * math.cos(a1)), art.n(cy + R * math.sin(a1))))
    return '<g fill="#ffffff" fill-opacity="%s">%s</g>' % (art.n(opacity), out)


def headline(art, x, y, size, text, fill="#ffffff", anchor="middle"):
    return ('<text x="%s" y="%s" text-anchor="%s" font-family="%s" font-weight="bold" font-size="%s" '
            'fill="%s" stroke="%s" stroke-width="%s" paint-order="stroke" stroke-linejoin="round">%s</text>'
            % (art.n(x), art.n(y), anchor, art.FONT, art.n(size), fill, art.INK, art.n(size * 0.2), text))


def subline(art, x, y, size, text, anchor="middle", opacity=0.85):
    return ('<text x="%s" y="%s" text-anchor="%s" font-family="%s" font-weight="bold" font-size="%s" '
            'fill="%s" fill-opacity="%s">%s</text>'
            % (art.n(x), art.n(y), anchor, art.FONT, art.n(size), art.INK, art.n(opacity), text))


def ad_tag(art, x, y):
    """The small 'AD' mark every ad carries."""
    return (art.rrect(x, y, 76, 40, 10, 'fill="#ffffff" fill-opacity="0.85" stroke="%s" stroke-width="4"' % art.INK)
            + '<text x="%s" y="%s" text-anchor="middle" font-family="%s" font-weight="bold" font-size="24" '
              'fill="%s">AD</text>' % (art.n(x + 38), art.n(y + 29), art.FONT, art.INK))


def logo(art, y, k):
    _, _, lw = art.logo_group(0, 0, 1.0, gid="HL")
    return art.logo_group((FULL_W - lw * k) / 2, y, k, gid="HL")


# ---------------------------------------------------------------- full-screen


def full_colours(art):
    """Pick your colour: the four balls, big and happy, on a sunny stage."""
    defs = (art.rad("bg", [(0, "#fff5c2"), (0.55, "#ffd36b"), (1, "#ff9f45")], 0.5, 0.45, 0.75)
            + art.drop_shadow("sh", 0, 12, 10, 0.3))
    body = '<rect width="%d" height="%d" fill="url(#bg)"/>' % (FULL_W, FULL_H)
    body += rays(art, 960, 600, 24, 7, 0.22)
    ld, lb, _ = logo(art, 250, 0.85)
    defs += ld
    body += lb
    items = ""
    for i, (code, bx) in enumerate((("R", 450), ("G", 790), ("W", 1130), ("WR", 1470))):
        base, stripe = art.BALLS[code]
        d1, b1 = art.ball_group(bx, 560 + (24 if i % 2 else 0), 140, base, stripe, gid="hc%d" % i, face=True,
                                band_at=-0.62)
        defs += d1
        items += '<ellipse cx="%s" cy="760" rx="120" ry="22" fill="#000000" fill-opacity="0.12"/>' % art.n(bx)
        items += b1
    body += '<g filter="url(#sh)">%s</g>' % items
    body += headline(art, 960, 920, 96, "Pick your colour!")
    body += subline(art, 960, 1010, 46, "Red, green, white or striped: the whole factory follows you")
    body += ad_tag(art, 40, 36)
    return scaled_doc(art, FULL_W, FULL_H, *FULL_PIXELS, body, defs)


def machine_tile(art, x, y, kind, gid):
    """A rounded tile with a little picture of one of the factory's jobs."""
    u = 1.0
    out = art.rrect(x, y, 300, 300, 40, 'fill="#ffffff" stroke="%s" stroke-width="10"' % art.INK)
    cx, cy = x + 150, y + 150
    defs = ""
    if kind == "freeze":
        out += art.rrect(cx - 80, cy - 95, 160, 190, 22, 'fill="#d3e9f7" stroke="%s" stroke-width="8"' % art.INK)
        out += art.rrect(cx - 58, cy - 70, 116, 90, 12, 'fill="#9fd8ff" stroke="%s" stroke-width="6"' % art.INK)
        out += art.snowflake(cx, cy - 25, 30, "#ffffff", 7)
        out += '<circle cx="%s" cy="%s" r="16" fill="#3fa9f5" stroke="%s" stroke-width="6"/>' % (
            art.n(cx), art.n(cy + 55), art.INK)
    elif kind == "cut":
        out += '<circle cx="%s" cy="%s" r="95" fill="%s" stroke="%s" stroke-width="9"/>' % (
            art.n(cx), art.n(cy), art.BALL_GREEN, art.INK)
        for a in range(0, 360, 72):
            r = math.radians(a - 90)
            out += '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="#ffffff" stroke-width="12" stroke-dasharray="18 12"/>' % (
                art.n(cx), art.n(cy), art.n(cx + 92 * math.cos(r)), art.n(cy + 92 * math.sin(r)))
    elif kind == "catch":
        out += ('<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="#ffb84d" stroke="%s" stroke-width="9" '
                'stroke-linejoin="round"/>' % (art.n(cx - 100), art.n(cy), art.n(cx + 100), art.n(cy),
                                               art.n(cx + 75), art.n(cy + 95), art.n(cx - 75), art.n(cy + 95), art.INK))
        for i, (bx, by) in enumerate(((cx - 50, cy - 40), (cx + 8, cy - 80), (cx + 55, cy - 30))):
            d1, b1 = art.ball_group(bx, by, 36, art.BALL_RED, None, gid="%s%d" % (gid, i))
            defs += d1
            out += b1
    else:  # box onto the car
        out += art.rrect(cx - 110, cy - 10, 220, 70, 18, 'fill="#ff5c8a" stroke="%s" stroke-width="9"' % art.INK)
        out += art.rrect(cx - 60, cy - 90, 120, 80, 10, 'fill="#c98b4f" stroke="%s" stroke-width="8"' % art.INK)
        for wx in (cx - 65, cx + 65):
            out += '<circle cx="%s" cy="%s" r="32" fill="#39415a" stroke="%s" stroke-width="8"/>' % (
                art.n(wx), art.n(cy + 65), art.INK)
            out += '<circle cx="%s" cy="%s" r="11" fill="#d3dde7"/>' % (art.n(wx), art.n(cy + 65))
    return defs, out


def full_machines(art):
    """Every level a new little machine: freeze, cut, catch, box."""
    defs = (art.lin("bg", [(0, "#7fd0ff"), (1, "#3e9be8")]) + art.drop_shadow("sh", 0, 12, 10, 0.3))
    body = '<rect width="%d" height="%d" fill="url(#bg)"/>' % (FULL_W, FULL_H)
    body += rays(art, 960, 520, 20, 8, 0.12)
    body += headline(art, 960, 200, 100, "A new machine every level")
    tiles = ""
    for i, kind in enumerate(("freeze", "cut", "catch", "box")):
        d1, t = machine_tile(art, 150 + i * 420, 340, kind, "hm%d" % i)
        defs += d1
        tiles += t
    body += '<g filter="url(#sh)">%s</g>' % tiles
    for i, word in enumerate(("Freeze", "Cut", "Catch", "Box")):
        body += headline(art, 300 + i * 420, 760, 64, word)
    body += subline(art, 960, 900, 50, "Tap, drag and watch the factory come alive", opacity=0.9)
    ld, lb, _ = logo(art, 1030, 0.4)
    defs += ld
    body += lb
    body += ad_tag(art, 40, 36)
    return scaled_doc(art, FULL_W, FULL_H, *FULL_PIXELS, body, defs)


def full_car(art):
    """Where the balls go: boxed and driven away on the little car."""
    defs = (art.lin("bg", [(0, "#c9f0c4"), (1, "#7fd37a")]) + art.lin("road", [(0, "#5b637a"), (1, "#3b4461")])
            + art.drop_shadow("sh", 0, 12, 10, 0.3))
    body = '<rect width="%d" height="%d" fill="url(#bg)"/>' % (FULL_W, FULL_H)
    body += rays(art, 960, 420, 18, 8, 0.18)
    body += '<rect y="800" width="%d" height="280" fill="url(#road)"/>' % FULL_W
    for x in range(40, FULL_W, 240):
        body += '<rect x="%d" y="930" width="130" height="18" rx="9" fill="#ffe14d"/>' % x
    car = art.rrect(560, 540, 800, 200, 40, 'fill="#ff5c8a" stroke="%s" stroke-width="12"' % art.INK)
    car += art.rrect(1160, 400, 200, 160, 30, 'fill="#ff8fa3" stroke="%s" stroke-width="12"' % art.INK)
    car += art.rrect(1190, 430, 140, 90, 16, 'fill="#bfe8ff" stroke="%s" stroke-width="8"' % art.INK)
    for i, (bx, col) in enumerate(((600, "#ffb84d"), (790, "#8ad67a"), (980, "#8fc3ff"))):
        car += art.rrect(bx, 380, 170, 160, 14, 'fill="%s" stroke="%s" stroke-width="10"' % (col, art.INK))
        car += art.rrect(bx + 70, 380, 30, 160, 0, 'fill="#ffffff" fill-opacity="0.4"')
        base, stripe = art.BALLS[("R", "G", "WR")[i]]
        d1, b1 = art.ball_group(bx + 85, 350, 44, base, stripe, gid="hk%d" % i)
        defs += d1
        car += b1
    for wx in (720, 1200):
        car += '<circle cx="%d" cy="750" r="82" fill="#39415a" stroke="%s" stroke-width="12"/>' % (wx, art.INK)
        car += '<circle cx="%d" cy="750" r="30" fill="#d3dde7" stroke="%s" stroke-width="6"/>' % (wx, art.INK)
    body += '<g filter="url(#sh)">%s</g>' % car
    body += headline(art, 960, 200, 100, "Box them. Load them. Go!")
    body += subline(art, 960, 290, 48, "Every ball you make rides off on the little car", opacity=0.9)
    body += ad_tag(art, 40, 36)
    return scaled_doc(art, FULL_W, FULL_H, *FULL_PIXELS, body, defs)


# ---------------------------------------------------------------- banners


def banner(art, colours, title, line, gid, bg=("#ffcf3a", "#ff9f1c")):
    defs = art.lin(gid + "bg", [(0, bg[0]), (1, bg[1])], 0, 0, 1, 0)
    body = '<rect width="%d" height="%d" fill="url(#%sbg)"/>' % (BANNER_W, BANNER_H, gid)
    body += '<rect width="%d" height="6" fill="#ffffff" fill-opacity="0.45"/>' % BANNER_W
    body += '<rect width="%d" height="6" y="%d" fill="%s" fill-opacity="0.25"/>' % (BANNER_W, BANNER_H - 6, art.INK)
    for i, code in enumerate(colours):
        base, stripe = art.BALLS[code]
        d1, b1 = art.ball_group(56 + i * 30, 50 + (8 if i == 1 else -4), 27, base, stripe, gid="%s%d" % (gid, i))
        defs += d1
        body += b1
    body += headline(art, 150, 44, 34, title, anchor="start")
    body += subline(art, 152, 82, 24, line, anchor="start", opacity=1)
    body += ('<text x="620" y="30" text-anchor="end" font-family="%s" font-weight="bold" font-size="16" '
             'fill="%s" fill-opacity="0.6">AD</text>' % (art.FONT, art.INK))
    return art.doc(BANNER_W, BANNER_H, body, defs)


def sprites(add, art):
    add("ad_full_1", full_colours(art))
    add("ad_full_2", full_machines(art))
    add("ad_full_3", full_car(art))
    add("ad_banner_1", banner(art, ("R", "G", "WR"), "Ballworks", "Pick your colour, fill the factory", "hb1"), 256)
    add("ad_banner_2", banner(art, ("W", "R", "G"), "Freeze it, cut it, box it!", "Eight little machines to run", "hb2",
                              ("#8fd3ff", "#3fa9f5")), 256)
    add("ad_banner_3", banner(art, ("G", "WR", "W"), "Stuck? Follow the hand", "It points at what to tap or drag next",
                              "hb3", ("#b4ec8a", "#5fc94f")), 256)
