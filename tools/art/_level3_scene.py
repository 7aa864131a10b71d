#!/usr/bin/env python3
"""Writes level 3's scene, content/scenes/level3.json, from its layout: the
rail's surface (a straight rack from the silo, a smooth bend, a gentle run past
the gates and through the polisher), the six balls set down on it one after
another behind the far gate, the gates, the polisher's trigger on the balls'
path and the tray's apron, floor and stop matching its picture
(tools/art/level3.py). Run it after changing the layout:

    python3 tools/art/_level3_scene.py

(The art build skips files starting with "_".)"""
import os
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
import json, math
R = 0.3            # ball radius
def y_run(x): return -2.2 - math.tan(math.radians(3.0)) * (x + 4.8)
T18 = math.tan(math.radians(24))
K = (-5.4, y_run(-5.4))
def y_rack(x): return K[1] + (K[0] - x) * T18
S = (-6.3, y_rack(-6.3)); E = (-4.5, y_run(-4.5))
# rail surface: straight rack, a bezier blend, straight run
pts = [(-9.0, y_rack(-9.0)), S]
for i in range(1, 8):
    t = i / 8
    x = (1-t)**2*S[0] + 2*(1-t)*t*K[0] + t*t*E[0]
    y = (1-t)**2*S[1] + 2*(1-t)*t*K[1] + t*t*E[1]
    pts.append((x, y))
RAIL_END = 2.5
pts += [E, (RAIL_END, y_run(RAIL_END))]
def surf(x):
    for (x0,y0),(x1,y1) in zip(pts, pts[1:]):
        if x0 <= x <= x1: return y0 + (y1-y0)*(x-x0)/(x1-x0)
def dist_to_rail(p):
    best = 1e9
    for (x0,y0),(x1,y1) in zip(pts, pts[1:]):
        dx,dy = x1-x0,y1-y0; t = max(0,min(1,((p[0]-x0)*dx+(p[1]-y0)*dy)/(dx*dx+dy*dy)))
        best = min(best, math.hypot(p[0]-x0-t*dx, p[1]-y0-t*dy))
    return best
def place(x):   # ball centre at x, resting (with a hair of air) on the rail
    lo, hi = surf(x), surf(x) + 1
    for _ in range(60):
        mid = (lo+hi)/2
        if dist_to_rail((x, mid)) < R + 0.004: lo = mid
        else: hi = mid
    return (x, hi)
balls = [place(-4.8 - FLAP_HALF - R - 0.03) for FLAP_HALF in [0.15]]
while len(balls) < 6:   # next one up the rack, 0.03 apart
    px, py = balls[-1]
    x = px - 0.3
    while True:
        c = place(x)
        if math.hypot(c[0]-px, c[1]-py) >= 2*R + 0.03: break
        x -= 0.005
    balls.append(c)
r2 = lambda v: round(v, 3)
def obj(name, pos, comps, **kw):
    o = {"name": name, "position": [r2(pos[0]), r2(pos[1]), 0]}
    o.update(kw); o["components"] = comps; return o
def bar(name, a, b, order=4):
    # the ramp picture (4 x 0.3 units) laid under a stretch of rail surface a..b
    ang = math.degrees(math.atan2(b[1]-a[1], b[0]-a[0])); L = math.hypot(b[0]-a[0], b[1]-a[1])
    nx, ny = -math.sin(math.radians(ang)), math.cos(math.radians(ang))
    c = ((a[0]+b[0])/2 - nx*0.15, (a[1]+b[1])/2 - ny*0.15)
    return obj(name, c, [{"type": "SpriteRenderer", "sprite": "ramp", "order": order}], rotation=r2(ang), scale=[r2(L/4), 1])
def leg(name, x, order=2):
    top = surf(x) - 0.25; bottom = -3.6
    return obj(name, (x, (top+bottom)/2), [{"type": "SpriteRenderer", "sprite": "ramp", "order": order}], rotation=90, scale=[r2((top-bottom)/4), 1])
hinge1 = (-2.4, surf(-2.4) + 1.0); hinge2 = (-4.8, surf(-4.8) + 1.0)
POST_LAMP = (0, (84-32)/128)
def chock(name, h):
    return obj(name, h, [{"type": "SpriteRenderer", "sprite": "l3_flap", "order": 7},
                         {"type": "BoxCollider", "offset": [0, -0.5], "size": [0.5, 1.15]}])
gates = {"name": "Gates", "position": [0, 0, 0], "children": [
    chock("chock1", hinge1), chock("chock2", hinge2),
    obj("Lamp1", (hinge1[0], hinge1[1] + POST_LAMP[1]), [{"type": "SpriteRenderer", "sprite": "l3_lamp_green", "order": -49},
        {"type": "AudioSource", "clip": "l3_clack", "volume": 1, "loop": False, "playOnWake": False}], active=False),
    obj("Lamp2", (hinge2[0], hinge2[1] + POST_LAMP[1]), [{"type": "SpriteRenderer", "sprite": "l3_lamp_green", "order": -49}], active=False),
    obj("Post1", hinge1, [{"type": "SpriteRenderer", "sprite": "l3_post", "order": -50}]),
    obj("Post2", hinge2, [{"type": "SpriteRenderer", "sprite": "l3_post", "order": -50}]),
]}
ball_objs = [obj("ball%d" % (i+1), b, [
    {"type": "SpriteRenderer", "sprite": "l3_ball_raw", "order": 6},
    {"type": "CircleCollider", "radius": 0.5, "density": 1, "friction": 0.6, "bounciness": 0},
    {"type": "RigidBody", "bodyType": "kinematic", "constraints": "all", "angularDamping": 0.05}], scale=[0.6, 0.6])
    for i, b in enumerate(balls)]
rail_pts = [[r2(x), r2(y)] for x, y in reversed(pts)]  # right to left: the solid side faces up
tray_x0, TW, TH = 2.4, 5.25, 1.25
tcx, tcy = tray_x0 + TW/2, -3.5 + TH/2
def loc(p): return [r2(p[0]-tcx), r2(p[1]-tcy)]
ya = y_run(RAIL_END - 0.05) - 0.012
apron = [(RAIL_END - 0.05, ya), (3.65, -3.36), (3.65, -3.5), (RAIL_END - 0.05, -3.5)]
floor = [(3.6, -3.36), (7.4, -3.44), (7.4, -3.5), (3.6, -3.5)]
tray = obj("tray", (tcx, tcy), [
    {"type": "SpriteRenderer", "sprite": "l3_tray", "order": 5},
    # the entry apron from the rail's end, the floor leaning a little towards the
    # far stop (so the balls pack against it) and the stop, in the tray's space
    {"type": "PolygonCollider", "points": [loc(p) for p in apron], "friction": 0.6},
    {"type": "PolygonCollider", "points": [loc(p) for p in floor], "friction": 0.6},
    {"type": "BoxCollider", "offset": loc((7.5, -2.925)), "size": [0.2, 1.15], "friction": 0.4},
    {"type": "StrayS3Script", "Next": "LevelMenu/Next"}])
tray_front = obj("TrayFront", (tray_x0 + TW/2, -3.5 + 0.36/2 - 0.02), [{"type": "SpriteRenderer", "sprite": "l3_tray_front", "order": 9}])
polisher = obj("Polisher", (0, -3.5 + 3.4/2), [
    {"type": "SpriteRenderer", "sprite": "l3_polisher", "order": 8},
    {"type": "BoxCollider", "trigger": True, "offset": [0, surf(0) + R - (-3.5 + 1.7)], "size": [0.4, 0.7]},
    {"type": "Scene3Script", "Wball": "ball_W", "B1": "ball1", "B2": "ball2", "B3": "ball3", "B4": "ball4", "B5": "ball5", "B6": "ball6"}])
rail = obj("Rail", (0, 0), [{"type": "EdgeCollider", "points": rail_pts, "friction": 0.6}])
bars = [bar("RackBar", (-9.3, y_rack(-9.3)), K), bar("RunBar", K, (RAIL_END + 0.05, y_run(RAIL_END + 0.05)))]
legs = [leg("Leg%d" % i, x) for i, x in enumerate([-7.6, -5.6, -3.3, 1.8], 1)]
silo = obj("Silo", (-8.3 - 2.8/2 + 70/128, -0.55 + 4.6/2 - 40/128 + 0.05), [{"type": "SpriteRenderer", "sprite": "l3_silo", "order": 8}])
party = obj("Party", (hinge2[0] + 0.4, hinge2[1] - 0.5), [{"type": "ParticleEmitter", "sprite": "sparkle", "playOnWake": False, "loop": False,
    "duration": 0.1, "rate": 0, "burst": 30, "lifetime": 0.9, "lifetimeRandom": 0.4, "speed": 3.5, "speedRandom": 0.6,
    "direction": 60, "spread": 150, "gravity": 4, "sizeStart": 0.45, "sizeEnd": 0.1, "colorStart": [1, 1, 1, 1],
    "colorEnd": [1, 1, 0.6, 0], "spin": 180, "order": 50, "seed": 3}])
def post_leg(name, x, top):
    bottom = -3.6
    return obj(name, (x, (top + bottom) / 2), [{"type": "SpriteRenderer", "sprite": "ramp", "order": 7}], rotation=90, scale=[r2((top - bottom) / 4), 1.2])
silo_legs = [post_leg("SiloLegBack", -10.1, 0.9), post_leg("SiloLegFront", -9.15, 0.9)]
pipe = obj("PolisherPipe", (0.35, -0.2 + 3.9), [{"type": "SpriteRenderer", "sprite": "l3_pipe", "order": -100}])
bubbles = obj("Bubbles", (0, -2.15), [{"type": "ParticleEmitter", "sprite": "l3_bubble", "playOnWake": True, "loop": True,
    "duration": 2, "rate": 4, "burst": 0, "lifetime": 1.6, "lifetimeRandom": 0.3, "speed": 0.9, "speedRandom": 0.4,
    "direction": 90, "spread": 50, "gravity": -0.3, "sizeStart": 0.16, "sizeEnd": 0.3, "colorStart": [1, 1, 1, 0.9],
    "colorEnd": [1, 1, 1, 0], "spin": 0, "order": 9, "seed": 5, "radius": 0.7}])
# The stage (its camera with it) sits 1.1 to the left: the view then holds the
# whole silo at the left and the tray's stop at the right, at 16:9 and narrower.
scene = {"objects": [{"template": "Stage", "position": [-1.1, 0, 0]}] + silo_legs + [silo, pipe, bubbles, rail] + bars + legs + [gates] + ball_objs + [polisher, tray, tray_front, party, {"template": "LevelMenu"}]}
# compact writer: one object per line where it fits
def dump(o, ind=0):
    s = json.dumps(o)
    if len(s) + ind < 150 or not isinstance(o, (dict, list)): return s
    pad = " " * (ind + 2)
    if isinstance(o, list):
        return "[\n" + ",\n".join(pad + dump(v, ind + 2) for v in o) + "\n" + " " * ind + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + dump(v, ind + 2) for k, v in o.items()) + "\n" + " " * ind + "}"
open(ROOT + "/content/scenes/level3.json", "w").write(dump(scene) + "\n")
