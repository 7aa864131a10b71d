"""Level 1's own helpers, shared by its two picture files (level1.py, the
cooker's side, and level1_press.py, the press's): the level's colours, world
units to pixels, outlines, gradients, bolts and shine.

World sprites at 128 pixels per unit (art.PPU); sizes are in world units
unless they say px.
"""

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
