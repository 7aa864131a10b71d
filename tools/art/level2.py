"""Level 2, freezing the balls: the freezer's body and its panel in three
states (idle, cold, done), the drop target, the freeze button and the tray,
plain, frosting over and frozen."""

import math

from art_kit.svg import FONT, INK, doc, drop_shadow, gear_path, glow, lin, n, pts, rad, rrect, shade, snowflake


STEEL_LIGHT = "#f5f8fb"
STEEL_MID = "#d3dde7"
STEEL_DARK = "#9fb0c2"


def art_freezer_body():
    w, h = 576, 512
    defs = (drop_shadow("sh", 0, 6, 6, 0.3)
            + lin("steel", [(0, "#ffffff"), (0.5, STEEL_LIGHT), (1, STEEL_MID)], 0, 0, 1, 0.3)
            + lin("rec", [(0, "#7e91a8"), (1, "#a9b9ca")]))
    b = ""
    # Feet.
    for fx in (70, 446):
        b += rrect(fx, 470, 60, 36, 10, 'fill="#5b6882" stroke="%s" stroke-width="6"' % INK)
    b += rrect(10, 8, w - 20, 470, 40, 'fill="url(#steel)" stroke="%s" stroke-width="8"' % INK)
    # Lid seam and top handle.
    b += '<path d="M24,48 H%d" stroke="%s" stroke-width="4" stroke-opacity="0.35" stroke-linecap="round"/>' % (w - 24, INK)
    b += rrect(228, 16, 120, 20, 10, 'fill="%s" stroke="%s" stroke-width="5"' % (STEEL_DARK, INK))
    # Recess where the front panel sits.
    b += rrect(40, 56, w - 80, 402, 28, 'fill="url(#rec)" stroke="%s" stroke-width="4" stroke-opacity="0.5"' % INK)
    # Vent slots on the kick plate.
    for i in range(6):
        b += rrect(188 + i * 36, 462, 22, 8, 4, 'fill="%s" fill-opacity="0.45"' % INK)
    # Shine along the left edge.
    b += rrect(20, 60, 12, 360, 6, 'fill="#ffffff" fill-opacity="0.8"')
    body = '<g filter="url(#sh)">%s</g>' % b
    return doc(w, h, body, defs)


def frost_corner(x, y, sx, sy, colour="#ffffff", op=0.85):
    """Scalloped frost creeping in from a window corner (sx, sy = +-1)."""
    p = [(x, y)]
    for i in range(9):
        t = i / 8.0
        r = 70 + 22 * math.sin(i * 2.3)
        a = t * math.pi / 2
        p.append((x + sx * r * math.cos(a) * 1.25, y + sy * r * math.sin(a)))
    return '<polygon points="%s" fill="%s" fill-opacity="%s" stroke-linejoin="round"/>' % (pts(p), colour, n(op))


def art_freezer_panel(state):
    w, h = 512, 410
    wx, wy, ww, wh = 46, 104, 420, 240
    defs = (lin("door", [(0, "#ffffff"), (1, "#dfe8f0")])
            + drop_shadow("sh", 0, 5, 4, 0.3)
            + '<clipPath id="win">%s</clipPath>' % rrect(wx, wy, ww, wh, 26))
    if state == "idle":
        defs += lin("glass", [(0, "#d9ecf7", 0.85), (1, "#a9c6da", 0.85)])
    elif state == "cold":
        defs += (lin("glass", [(0, "#aee6ff", 0.9), (1, "#3d97e3", 0.9)])
                 + rad("chill", [(0, "#e6f8ff", 0.9), (0.6, "#8fd6ff", 0.25), (1, "#8fd6ff", 0)], 0.5, 0.5, 0.6)
                 + glow("gl", 10, "#5cc8ff", 0.95))
    else:
        defs += lin("glass", [(0, "#e3f6ff", 0.9), (1, "#9fd3f2", 0.9)])
    b = rrect(6, 6, w - 12, h - 16, 30, 'fill="url(#door)" stroke="%s" stroke-width="8"' % INK)
    if state == "cold":
        b += rrect(14, 14, w - 28, h - 32, 24, 'fill="#c9ecff" fill-opacity="0.55"')
    # Status display.
    b += rrect(156, 26, 200, 58, 16, 'fill="#2d3550" stroke="%s" stroke-width="5"' % INK)
    if state == "idle":
        b += '<path d="M196,55 H226 M246,55 H276" stroke="#6b7894" stroke-width="10" stroke-linecap="round"/>'
        b += '<circle cx="320" cy="55" r="10" fill="#6b7894"/>'
    elif state == "cold":
        b += snowflake(196, 55, 19, "#7fdcff", 5)
        b += ('<text x="290" y="68" text-anchor="middle" font-family="%s" font-weight="bold" font-size="34" '
              'fill="#7fdcff">-18°</text>' % FONT)
    else:
        # Frozen and waiting for the player to switch it off: "ready" in ice blue,
        # a power light in orange, nothing that reads as the end of the level.
        b += snowflake(192, 55, 17, "#bff0ff", 5)
        b += ('<text x="282" y="67" text-anchor="middle" font-family="%s" font-weight="bold" font-size="30" '
              'fill="#bff0ff">READY</text>' % FONT)
    # Window.
    win = rrect(wx, wy, ww, wh, 26, 'fill="url(#glass)"')
    if state == "cold":
        win += '<ellipse cx="%d" cy="%d" rx="230" ry="140" fill="url(#chill)"/>' % (wx + ww / 2, wy + wh / 2)
        win += frost_corner(wx, wy, 1, 1) + frost_corner(wx + ww, wy, -1, 1)
        win += frost_corner(wx, wy + wh, 1, -1, op=0.7) + frost_corner(wx + ww, wy + wh, -1, -1, op=0.7)
        for sx, sy, r in ((120, 150, 16), (400, 160, 14), (300, 300, 12), (160, 300, 10), (250, 140, 9)):
            win += snowflake(sx, sy, r, "#ffffff", 3.5)
    elif state == "done":
        win += frost_corner(wx, wy, 1, 1, op=0.95) + frost_corner(wx + ww, wy + wh, -1, -1, op=0.9)
        for sx, sy, r in ((392, 146, 18), (98, 300, 16), (300, 126, 10)):
            win += snowflake(sx, sy, r, "#ffffff", 4)
    # Shine streaks.
    win += ('<path d="M%d,%d L%d,%d L%d,%d L%d,%d Z" fill="#ffffff" fill-opacity="0.35"/>'
            % (wx + 40, wy + wh, wx + 150, wy, wx + 200, wy, wx + 90, wy + wh))
    win += ('<path d="M%d,%d L%d,%d L%d,%d L%d,%d Z" fill="#ffffff" fill-opacity="0.25"/>'
            % (wx + 110, wy + wh, wx + 220, wy, wx + 240, wy, wx + 130, wy + wh))
    b += '<g clip-path="url(#win)">%s</g>' % win
    frame = rrect(wx, wy, ww, wh, 26, 'fill="none" stroke="%s" stroke-width="8"' % INK)
    if state == "cold":
        b += '<g filter="url(#gl)">%s</g>' % rrect(wx, wy, ww, wh, 26, 'fill="none" stroke="#bff0ff" stroke-width="8"')
    b += frame
    # Door handle.
    b += '<g filter="url(#sh)">%s</g>' % rrect(176, 358, 160, 24, 12, 'fill="%s" stroke="%s" stroke-width="5"' % (STEEL_DARK, INK))
    b += rrect(188, 362, 136, 6, 3, 'fill="#ffffff" fill-opacity="0.6"')
    if state == "done":
        # A power badge: the next thing to do is to switch the freezer off with
        # the dial, so it sits right under the dial (top left), where the hand
        # points, with a little arrow up to it.
        b += ('<g filter="url(#sh)"><circle cx="92" cy="60" r="32" fill="#ff9f1c" stroke="%s" stroke-width="6"/>'
              '<path d="M81,49 A16,16 0 1 0 103,49" fill="none" stroke="#ffffff" stroke-width="7" '
              'stroke-linecap="round"/><path d="M92,40 V59" stroke="#ffffff" stroke-width="7" '
              'stroke-linecap="round"/></g>' % INK)
        b += ('<path d="M134,44 L134,18 M124,28 L134,16 L144,28" fill="none" stroke="#ff9f1c" stroke-width="7" '
              'stroke-linecap="round" stroke-linejoin="round"/>')
    return doc(w, h, b, defs)


def art_drop_target():
    """Where a held piece must go: a soft glowing ring with a dashed edge."""
    size = 192
    c = size / 2
    defs = rad("dt", [(0, "#fff6b0", 0.0), (0.55, "#ffe14d", 0.25), (0.8, "#ffd23a", 0.55), (1, "#ffd23a", 0)])
    body = '<circle cx="%s" cy="%s" r="92" fill="url(#dt)"/>' % (n(c), n(c))
    body += ('<circle cx="%s" cy="%s" r="62" fill="#fff3a8" fill-opacity="0.35" stroke="%s" stroke-width="15" '
             'stroke-dasharray="24 14" stroke-linecap="round"/>' % (n(c), n(c), INK))
    body += ('<circle cx="%s" cy="%s" r="62" fill="none" stroke="#ffc21a" stroke-width="9" stroke-dasharray="24 14" '
             'stroke-linecap="round"/>' % (n(c), n(c)))
    return doc(size, size, body, defs)


def art_freeze_button():
    defs = (lin("rim", [(0, "#e9eef4"), (1, "#8d9db2")])
            + lin("cap", [(0, "#8fd6ff"), (1, "#2f8ee0")])
            + rad("halo", [(0.8, "#000000", 0.3), (1, "#000000", 0)]))
    b = '<circle cx="64" cy="64" r="64" fill="url(#halo)"/>'
    b += '<path d="%s" fill="url(#rim)" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % (
        gear_path(64, 64, 59, 54, 16), INK)
    b += '<circle cx="64" cy="64" r="43" fill="url(#cap)" stroke="%s" stroke-width="5"/>' % INK
    b += '<ellipse cx="52" cy="46" rx="20" ry="11" fill="#ffffff" fill-opacity="0.45" transform="rotate(-30 52 46)"/>'
    # Pointer: a bold bar from the centre to the rim, with a red tip.
    b += ('<path d="M64,64 V16" stroke="%s" stroke-width="18" stroke-linecap="round"/>'
          '<path d="M64,64 V16" stroke="#ffffff" stroke-width="10" stroke-linecap="round"/>' % INK)
    b += '<circle cx="64" cy="17" r="8" fill="#ff4d4d" stroke="%s" stroke-width="3.5"/>' % INK
    b += '<circle cx="64" cy="64" r="10" fill="#dfe7ef" stroke="%s" stroke-width="4"/>' % INK
    return doc(128, 128, b, defs)


def art_tray(frozen, frosting=False):
    w, h = 282, 102
    defs = (lin("metal", [(0, "#eef3f8"), (0.5, "#c5d1dd"), (1, "#93a3b6")])
            + lin("top", [(0, "#aebdcd"), (1, "#dce5ee")])
            + lin("water", [(0, "#bfeaff"), (1, "#56b4f0")])
            + lin("ice", [(0, "#ffffff"), (1, "#bfe6fb")]))
    # Top surface (seen slightly from above) and the front side.
    back_y, front_y, bottom_y = 12, 58, 94
    bl, br = 26, w - 26
    fl, fr = 6, w - 6
    b = ''
    b += ('<path d="M%d,%d L%d,%d L%d,%d Q%d,%d %d,%d L%d,%d Q%d,%d %d,%d Z" fill="url(#metal)" stroke="%s" '
          'stroke-width="5" stroke-linejoin="round"/>'
          % (fl, front_y, fr, front_y, fr - 14, bottom_y - 10, fr - 16, bottom_y, fr - 30, bottom_y,
             fl + 30, bottom_y, fl + 16, bottom_y, fl + 14, bottom_y - 10, INK))
    b += ('<polygon points="%s" fill="url(#top)" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
          % (pts([(bl, back_y), (br, back_y), (fr, front_y), (fl, front_y)]), INK))
    # Cells: 2 rows x 6 columns on the top surface.
    cols, rows = 6, 2
    cells = ""
    for r in range(rows):
        for c in range(cols):
            def at(u, v):
                y = back_y + 4 + v * (front_y - back_y - 8)
                l = bl + (fl - bl) * (y - back_y) / (front_y - back_y) + 6
                rr = br + (fr - br) * (y - back_y) / (front_y - back_y) - 6
                return l + (rr - l) * u, y
            u0, u1 = (c + 0.1) / cols, (c + 0.9) / cols
            v0, v1 = (r + 0.12) / rows, (r + 0.88) / rows
            quad = [at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)]
            cells += ('<polygon points="%s" fill="url(#water)" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>'
                      % (pts(quad), shade("#56b4f0", 0.6)))
            if frosting:
                # Frost creeping in from the cell's edges, the water still clear in the middle.
                cells += ('<polygon points="%s" fill="none" stroke="#ffffff" stroke-width="5" stroke-opacity="0.8" '
                          'stroke-linejoin="round"/>' % pts(quad))
            if frozen:
                # An ice cube standing up out of the cell.
                cx = (quad[0][0] + quad[1][0] + quad[2][0] + quad[3][0]) / 4
                cy = (quad[0][1] + quad[2][1]) / 2
                cw = (quad[1][0] - quad[0][0]) * 0.82
                ch = 20
                cells += rrect(cx - cw / 2, cy - ch + 4, cw, ch, 5,
                               'fill="url(#ice)" stroke="#5b8fb8" stroke-width="2.5"')
                cells += rrect(cx - cw / 2 + 4, cy - ch + 7, cw * 0.35, 4, 2, 'fill="#ffffff"')
            else:
                cells += ('<path d="M%s,%s h%s" stroke="#ffffff" stroke-width="2.5" stroke-linecap="round" stroke-opacity="0.8"/>'
                          % (n(quad[0][0] + 5), n(quad[0][1] + 4), n((quad[1][0] - quad[0][0]) * 0.45)))
    b += cells
    # Front lip shine.
    b += '<path d="M%d,%d H%d" stroke="#ffffff" stroke-width="4" stroke-linecap="round" stroke-opacity="0.8"/>' % (
        fl + 18, front_y + 8, fr - 18)
    if frosting:
        for sx, sy in ((44, 72), (236, 76)):
            b += snowflake(sx, sy, 6, "#ffffff", 2.5)
    if frozen:
        b += ('<path d="M%d,%d L%d,%d L%d,%d L%d,%d Z" fill="#d8f1ff" fill-opacity="0.45"/>'
              % (fl + 4, front_y + 3, fr - 4, front_y + 3, fr - 16, bottom_y - 4, fl + 16, bottom_y - 4))
        for sx, sy in ((40, 70), (230, 74), (140, 84)):
            b += snowflake(sx, sy, 7, "#ffffff", 2.5)
    return doc(w, h, b, defs)


def sprites(add, art):
    add("freezer_body", art_freezer_body())
    for st in ("idle", "cold", "done"):
        add("freezer_" + st, art_freezer_panel(st))
    add("freeze_button", art_freeze_button())
    add("tray", art_tray(False))
    add("tray_frosting", art_tray(False, frosting=True))
    add("tray_frozen", art_tray(True))
    add("drop_target", art_drop_target())
