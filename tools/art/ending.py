"""The end of the factory: the medal the main menu shows once every level is
done in this run ("Factory complete!"), the big sign of the last level's
celebration, and the confetti that rains with it.

UI pictures are drawn at the size the layout gives them (the medal 300 UI
units, the sign 900 x 240); the confetti is a world sprite.
"""

GOLD = "#ffc629"
GOLD_DARK = "#f0a712"
RIBBON_A = "#ff5c8a"
RIBBON_B = "#3fa9f5"
CONFETTI = {"r": "#ff5c8a", "b": "#3fa9f5", "g": "#3cc24a", "y": "#ffc629", "p": "#9b6cf0"}


def art_medal(art):
    """A gold rosette on two ribbons, a ball at its heart, a banner across: "Factory complete!"."""
    w, h = 340, 360
    n = art.n
    cx, cy = w / 2, 150
    defs = (art.drop_shadow("sh", 0, 6, 5, 0.3)
            + art.rad("gold", [(0, "#fff2b0"), (0.6, GOLD), (1, GOLD_DARK)], 0.4, 0.35, 0.7))
    b = '<g filter="url(#sh)">'
    # Ribbons behind the rosette.
    for sx, colour in ((-1, RIBBON_A), (1, RIBBON_B)):
        x0 = cx + sx * 18
        x1 = cx + sx * 78
        b += ('<polygon points="%s" fill="%s" stroke="%s" stroke-width="7" stroke-linejoin="round"/>'
              % (art.pts([(x0 - 26 * sx, cy + 40), (x0 + 30 * sx, cy + 40), (x1 + 22 * sx, h - 40),
                          (x1 - 6 * sx, h - 64), (x1 - 30 * sx, h - 36)]), colour, art.INK))
    # The rosette: a scalloped edge, then the medal.
    b += '<polygon points="%s" fill="url(#gold)" stroke="%s" stroke-width="8" stroke-linejoin="round"/>' % (
        art.pts(art.star_points(cx, cy, 118, 100, count=18)), art.INK)
    b += '<circle cx="%s" cy="%s" r="82" fill="%s" stroke="%s" stroke-width="6"/>' % (n(cx), n(cy), GOLD, art.INK)
    b += '<circle cx="%s" cy="%s" r="70" fill="none" stroke="#ffffff" stroke-opacity="0.55" stroke-width="6"/>' % (
        n(cx), n(cy))
    ball_defs, ball = art.ball_group(cx, cy - 8, 44, art.BALL_RED, gid="mb")
    defs += ball_defs
    b += ball
    # The banner across the bottom of the medal.
    b += art.rrect(14, cy + 52, w - 28, 74, 24, 'fill="#ffffff" stroke="%s" stroke-width="8"' % art.INK)
    b += ('<text x="%s" y="%s" text-anchor="middle" font-family="%s" font-weight="bold" font-size="27" '
          'fill="%s">Factory complete!</text>' % (n(cx), n(cy + 100), art.FONT, art.INK))
    b += '</g>'
    return art.doc(w, h, b, defs)


def art_sign(art):
    """The last level's sign: "Factory complete!" on a wide gold board with stars."""
    w, h = 900, 240
    n = art.n
    defs = art.drop_shadow("sh", 0, 8, 6, 0.3) + art.lin("board", [(0, "#ffe07a"), (1, GOLD_DARK)])
    b = '<g filter="url(#sh)">'
    b += art.rrect(20, 30, w - 40, h - 70, 60, 'fill="url(#board)" stroke="%s" stroke-width="10"' % art.INK)
    b += art.rrect(60, 46, w - 120, 26, 13, 'fill="#ffffff" fill-opacity="0.45"')
    for x in (78, w - 78):
        b += '<polygon points="%s" fill="#ffffff" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (
            art.pts(art.star_points(x, h / 2 - 5, 38, 16)), art.INK)
    b += ('<text x="%s" y="%s" text-anchor="middle" font-family="%s" font-weight="bold" font-size="64" '
          'fill="#ffffff" stroke="%s" stroke-width="14" paint-order="stroke" stroke-linejoin="round">'
          'Factory complete!</text>' % (n(w / 2), n(h / 2 + 17), art.FONT, art.INK))
    b += '</g>'
    return art.doc(w, h, b, defs)


def art_confetti(art, colour):
    """One paper scrap, 0.2 x 0.12 units, with a lighter fold."""
    u = art.PPU
    w, h = int(0.22 * u), int(0.14 * u)
    b = art.rrect(1, 1, w - 2, h - 2, 3, 'fill="%s"' % colour)
    b += '<rect x="1" y="1" width="%s" height="%s" fill="#ffffff" fill-opacity="0.35"/>' % (art.n(w / 2 - 1), h - 2)
    return art.doc(w, h, b)


def sprites(add, art):
    add("factory_medal", art_medal(art))
    add("factory_sign", art_sign(art))
    for k, colour in CONFETTI.items():
        add("confetti_" + k, art_confetti(art, colour))
