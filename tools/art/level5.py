"""Level 5, sorting the balls: the dispenser, the handle (base, lever and the
coloured dot on it), the bin and the ramp."""

import math

from art_kit.svg import BALLS, BALL_WHITE, INK, doc, drop_shadow, lin, n, rad, rrect, shade, tint


DISP_BODY = "#2f8ee0"
TRIM = "#ffc629"


def art_dispenser():
    w, h = 384, 640
    defs = (drop_shadow("sh", 0, 8, 6, 0.3)
            + lin("body", [(0, tint(DISP_BODY, 0.25)), (1, shade(DISP_BODY, 0.8))], 0, 0, 1, 0)
            + lin("trim", [(0, "#ffe27a"), (1, "#f0a712")])
            + rad("glass", [(0, "#ffffff", 0.3), (0.75, "#bfe8ff", 0.4), (1, "#7cc6f0", 0.65)], 0.45, 0.42, 0.6))
    b = ""
    # Foot.
    b += rrect(50, 596, 300, 36, 16, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % INK)
    # Body: tapering block.
    b += ('<path d="M104,360 L296,360 Q312,360 316,376 L344,576 Q346,600 322,600 L78,600 Q54,600 56,576 L84,376 '
          'Q88,360 104,360 Z" fill="url(#body)" stroke="%s" stroke-width="8" stroke-linejoin="round"/>' % INK)
    b += '<path d="M100,380 L80,570" stroke="#ffffff" stroke-opacity="0.45" stroke-width="10" stroke-linecap="round"/>'
    # Plate where the crank sits.
    b += ('<circle cx="212" cy="470" r="84" fill="%s" stroke="%s" stroke-width="6"/>'
          % (shade(DISP_BODY, 0.78), INK))
    b += '<circle cx="212" cy="470" r="70" fill="none" stroke="#ffffff" stroke-opacity="0.3" stroke-width="5"/>'
    # Chute at the lower left: a short tube sticking out with a dark mouth.
    b += rrect(10, 516, 100, 72, 22, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % INK)
    b += rrect(28, 524, 70, 10, 5, 'fill="#ffffff" fill-opacity="0.6"')
    b += ('<ellipse cx="28" cy="552" rx="15" ry="28" fill="%s" stroke="%s" stroke-width="6"/>'
          % (shade(TRIM, 0.8), INK))
    b += '<ellipse cx="29" cy="553" rx="8" ry="20" fill="%s"/>' % INK
    # Collar.
    b += rrect(70, 330, 244, 44, 20, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % INK)
    b += rrect(86, 337, 212, 8, 4, 'fill="#ffffff" fill-opacity="0.6"')
    # Glass globe.
    b += ('<circle cx="192" cy="196" r="150" fill="url(#glass)" stroke="%s" stroke-width="8"/>' % INK)
    b += ('<path d="M96,140 A112,112 0 0 1 170,76" fill="none" stroke="#ffffff" stroke-width="16" '
          'stroke-linecap="round" stroke-opacity="0.85"/>')
    b += '<circle cx="88" cy="176" r="8" fill="#ffffff" fill-opacity="0.85"/>'
    b += ('<path d="M292,250 A110,110 0 0 1 250,296" fill="none" stroke="#ffffff" stroke-width="8" '
          'stroke-linecap="round" stroke-opacity="0.5"/>')
    # Cap and knob on top.
    b += ('<path d="M116,80 C116,30 268,30 268,80 Z" fill="url(#body)" stroke="%s" stroke-width="7" '
          'stroke-linejoin="round"/>' % INK)
    b += rrect(104, 68, 176, 24, 12, 'fill="url(#trim)" stroke="%s" stroke-width="7"' % INK)
    b += '<path d="M140,56 Q160,42 184,40" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="7" stroke-linecap="round"/>'
    b += '<circle cx="192" cy="24" r="17" fill="url(#trim)" stroke="%s" stroke-width="6"/>' % INK
    body = '<g filter="url(#sh)">%s</g>' % b
    return doc(w, h, body, defs)


def art_handle_base():
    s = 205
    c = s / 2
    defs = (lin("plate", [(0, "#ffe68a"), (1, "#e89a10")])
            + lin("boss", [(0, "#f2f6fa"), (1, "#95a6ba")])
            + drop_shadow("sh", 0, 5, 4, 0.35))
    b = '<circle cx="%s" cy="%s" r="92" fill="url(#plate)" stroke="%s" stroke-width="8"/>' % (n(c), n(c - 3), INK)
    b += '<circle cx="%s" cy="%s" r="72" fill="none" stroke="%s" stroke-opacity="0.35" stroke-width="5"/>' % (n(c), n(c - 3), INK)
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        b += ('<circle cx="%s" cy="%s" r="6" fill="#fff2c4" stroke="%s" stroke-width="3"/>'
              % (n(c + 82 * math.cos(a)), n(c - 3 + 82 * math.sin(a)), INK))
    b += '<circle cx="%s" cy="%s" r="30" fill="url(#boss)" stroke="%s" stroke-width="6"/>' % (n(c), n(c - 3), INK)
    b += '<ellipse cx="%s" cy="%s" rx="44" ry="22" fill="#ffffff" fill-opacity="0.35" transform="rotate(-30 %s %s)"/>' % (
        n(c - 28), n(c - 44), n(c - 28), n(c - 44))
    body = '<g filter="url(#sh)">%s</g>' % b
    return doc(s, s, body, defs)


def art_handle_lever():
    w, h = 307, 64
    defs = (lin("bar", [(0, "#f2f6fa"), (0.5, "#c3cfdb"), (1, "#8797ab")])
            + lin("grip", [(0, "#ff8a7a"), (1, "#d93636")]))
    cy = h / 2
    b = rrect(30, cy - 14, w - 60, 28, 14, 'fill="url(#bar)" stroke="%s" stroke-width="5"' % INK)
    b += rrect(40, cy - 9, w - 80, 5, 2.5, 'fill="#ffffff" fill-opacity="0.8"')
    # A grip at each end so the bar reads the same from either side of its turn.
    for gx in (30, w - 30):
        b += '<circle cx="%s" cy="%s" r="27" fill="url(#grip)" stroke="%s" stroke-width="5"/>' % (n(gx), n(cy), INK)
        b += '<ellipse cx="%s" cy="%s" rx="10" ry="6" fill="#ffffff" fill-opacity="0.7"/>' % (n(gx - 7), n(cy - 10))
    b += '<circle cx="%s" cy="%s" r="17" fill="url(#bar)" stroke="%s" stroke-width="5"/>' % (n(w / 2), n(cy), INK)
    b += '<circle cx="%s" cy="%s" r="6" fill="%s"/>' % (n(w / 2), n(cy), INK)
    return doc(w, h, b, defs)


def art_bin():
    w, h = 384, 230
    col = "#ff9f1c"
    defs = (lin("front", [(0, tint(col, 0.2)), (1, shade(col, 0.85))])
            + lin("rim", [(0, "#ffd27a"), (1, "#f08a12")])
            + drop_shadow("sh", 0, 6, 5, 0.3))
    b = ""
    # Inside back wall (visible through the open top).
    b += ('<path d="M30,30 L354,30 L330,60 L54,60 Z" fill="%s"/>' % shade(col, 0.55))
    b += ('<path d="M22,36 L362,36 L334,212 Q332,222 320,222 L64,222 Q52,222 50,212 Z" fill="url(#front)" '
          'stroke="%s" stroke-width="8" stroke-linejoin="round"/>' % INK)
    # Slots.
    for i in range(7):
        t = (i + 0.5) / 7
        xt = 50 + t * 284
        xb = 74 + t * 236
        b += ('<path d="M%s,78 L%s,190" stroke="%s" stroke-width="16" stroke-linecap="round" stroke-opacity="0.35"/>'
              % (n(xt), n(xb), shade(col, 0.45)))
    b += rrect(8, 14, w - 16, 40, 20, 'fill="url(#rim)" stroke="%s" stroke-width="8"' % INK)
    b += rrect(26, 21, w - 52, 9, 4.5, 'fill="#ffffff" fill-opacity="0.6"')
    body = '<g filter="url(#sh)">%s</g>' % b
    return doc(w, h, body, defs)


def art_ramp():
    w, h = 512, 38
    defs = lin("m", [(0, "#f4f7fa"), (0.45, "#c8d3de"), (1, "#8394a8")])
    b = rrect(3, 3, w - 6, h - 6, 12, 'fill="url(#m)" stroke="%s" stroke-width="5"' % INK)
    b += rrect(14, 7, w - 28, 5, 2.5, 'fill="#ffffff" fill-opacity="0.9"')
    for i in range(6):
        x = 30 + i * (w - 60) / 5
        b += '<circle cx="%s" cy="23" r="4" fill="#7a8aa0" stroke="%s" stroke-width="1.5"/>' % (n(x), INK)
    return doc(w, h, b, defs)


def art_handle_dot(code):
    base = BALLS[code][0]
    ow = 3.5
    defs = rad("g", [(0, tint(base, 0.55)), (0.5, base), (1, shade(base, 0.62) if base != BALL_WHITE else "#b9c3d6")],
               cx=0.42, cy=0.38, r=0.62, fx=0.36, fy=0.3)
    body = ('<circle cx="22.5" cy="22.5" r="%s" fill="url(#g)" stroke="%s" stroke-width="%s"/>'
            '<ellipse cx="17" cy="15.5" rx="6" ry="3.6" fill="#fff" fill-opacity="0.85" transform="rotate(-35 17 15.5)"/>'
            % (n(22.5 - ow / 2 - 0.5), INK, n(ow)))
    return doc(45, 45, body, defs)


def sprites(add, art):
    add("dispenser", art_dispenser())
    add("handle_base", art_handle_base())
    add("handle_lever", art_handle_lever())
    for code in ("R", "G", "W"):
        add("handle_dot_" + code, art_handle_dot(code))
    add("bin", art_bin())
    add("ramp", art_ramp())
