#!/usr/bin/env python3
"""Writes level 4's scene (content/scenes/level4.json), the "Cut" template, the
knife's chop and the five pieces' animations from the slab's geometry in
tools/art/level4.py, so each piece sits exactly on its part of the slab and
comes to rest a little apart from it. Run it after changing the slab or the marks:

    python3 tools/art/_level4_scene.py

(The art build skips files starting with "_".)"""
import os
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
import json, math, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level4 as L
r3 = lambda v: round(v, 3)
C = L.SLAB_C
pieces = []
for i in range(5):
    pc = L.piece_centre(i)
    p = (pc[0] - C[0], pc[1] - C[1])
    pieces.append({"name": "Piece%d" % (i + 1), "position": [r3(p[0]), r3(p[1]), 0], "components": [
        {"type": "SpriteRenderer", "sprite": "l4_piece%d_R" % (i + 1), "order": 1},
        {"type": "Animator", "controller": "l4_piece%d" % (i + 1), "enabled": False}],
        "children": [{"name": "Pop", "active": False, "components": [
            {"type": "AudioSource", "clip": "pop", "volume": 1, "loop": False, "playOnWake": False}, {"type": "StarScript"}]}]})
    # the piece comes loose: a hop away from the slab's middle and back into its place
    d = (p[0], p[1] + 0.6); n = math.hypot(*d); d = (d[0] / n, d[1] / n)
    k = lambda s, up: [r3(p[0] + d[0] * s), r3(p[1] + d[1] * s + up)]
    SPREAD = 0.14  # where a loose piece comes to rest: a little apart from its neighbours
    tilt = 7 if p[0] >= 0 else -7
    anim = {"default": "Loose", "states": {"Loose": {"length": 0.9, "loop": False, "tracks": [
        {"property": "position", "keys": [[0, [r3(p[0]), r3(p[1])]], [0.22, k(0.35, 0.35)], [0.5, k(0.16, 0.06)], [0.62, k(SPREAD, 0)]]},
        {"property": "rotation", "keys": [[0, 0], [0.22, tilt], [0.5, -tilt * 0.3], [0.62, 0]]},
        {"property": "active", "target": "Pop", "keys": [[0, True]]},
        {"property": "scale", "keys": [[0, [1, 1]], [0.22, [1.08, 1.08]], [0.62, [1.06, 0.94]], [0.9, [1, 1]]]}]}}}
    open(ROOT + "/content/animations/l4_piece%d.json" % (i + 1), "w").write(json.dumps(anim) + "\n")
fields = {"Next": "LevelMenu/Next"}
for code in "RGW":
    fields[code + "Main"] = "l4_slab_" + code
    for i in range(5): fields["%s%d" % (code, i + 1)] = "l4_piece%d_%s" % (i + 1, code)
slab = {"name": "Slab", "position": [C[0], C[1], 0], "components": [
    {"type": "SpriteRenderer", "sprite": "l4_slab_R", "order": 2}, dict({"type": "Scene4Script"}, **fields)],
    "children": pieces}
board = {"name": "Board", "position": [C[0], -3.25, 0], "components": [{"type": "SpriteRenderer", "sprite": "l4_board", "order": 0}]}
lamp = {"name": "Lamp", "position": [1.45, 5.6, 0], "components": [{"type": "SpriteRenderer", "sprite": "l4_lamp", "order": -80}]}
scene = {"objects": [{"template": "Stage"}, lamp, board, slab, {"template": "LevelMenu"}]}
def dump(o, ind=0):
    s = json.dumps(o)
    if len(s) + ind < 150 or not isinstance(o, (dict, list)): return s
    pad = " " * (ind + 2)
    if isinstance(o, list):
        return "[\n" + ",\n".join(pad + dump(v, ind + 2) for v in o) + "\n" + " " * ind + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + dump(v, ind + 2) for k, v in o.items()) + "\n" + " " * ind + "}"
open(ROOT + "/content/scenes/level4.json", "w").write(dump(scene) + "\n")
cut = {"name": "Cut", "components": [{"type": "BoxCollider", "offset": [0, 1.15], "size": [0.9, 2.9]},
                                     {"type": "Animator", "controller": "l4_mark"}],
       "children": [{"name": "Chop", "components": [{"type": "Animator", "controller": "l4_chop", "enabled": False}], "children": [
           {"name": "Ring", "components": [{"type": "SpriteRenderer", "sprite": "l4_ring", "order": 11}]},
           {"name": "Knife", "position": [0, 0.45, 0], "components": [{"type": "SpriteRenderer", "sprite": "l4_knife", "order": 12}]},
           {"name": "Slash", "active": False, "position": [0, 0.05, 0], "components": [{"type": "SpriteRenderer", "sprite": "l4_slash", "order": 13}]}]
           + [{"name": "Thud%d" % k, "active": False, "components": [
               {"type": "AudioSource", "clip": "l4_chop", "volume": 1, "loop": False, "playOnWake": False}, {"type": "StarScript"}]} for k in (1, 2, 3)]}]}
open(ROOT + "/content/templates/Cut.json", "w").write(dump(cut) + "\n")
up, down = 0.5, -0.2
pos = [[0, [0, 0.45]], [0.15, [0, 0.65]], [0.3, [0, down]], [0.55, [0, down]], [0.8, [0, up]],
       [1.05, [0, down]], [1.3, [0, down]], [1.55, [0, up]], [1.8, [0, down]], [2.2, [0, down]], [2.7, [0, 1.3]]]
chop = {"default": "Chop", "states": {"Chop": {"length": 3.0, "loop": False, "tracks": [
    {"property": "position", "target": "Knife", "keys": pos},
    {"property": "color", "target": "Knife", "keys": [[0, [1, 1, 1, 1]], [2.4, [1, 1, 1, 1]], [2.9, [1, 1, 1, 0]]]},
    {"property": "color", "target": "Ring", "keys": [[0, [1, 1, 1, 1]], [0.3, [1, 1, 1, 1]], [0.6, [1, 1, 1, 0]]]},
    {"property": "active", "target": "Slash", "keys": [[0, False], [0.3, True], [0.45, False], [1.05, True], [1.2, False], [1.8, True], [1.95, False]]},
    {"property": "active", "target": "Thud1", "keys": [[0, False], [0.25, True]]},
    {"property": "active", "target": "Thud2", "keys": [[0, False], [1.0, True]]},
    {"property": "active", "target": "Thud3", "keys": [[0, False], [1.75, True]]},
    {"property": "scale", "target": "Slash", "keys": [[0.3, [0.6, 0.6]], [0.45, [1.3, 1.1]], [1.05, [0.6, 0.6]], [1.2, [1.3, 1.1]], [1.8, [0.6, 0.6]], [1.95, [1.4, 1.2]]]}]}}}
open(ROOT + "/content/animations/l4_chop.json", "w").write(json.dumps(chop) + "\n")

# the waiting mark: its target ring breathes until the knife comes down
mark = {"default": "Wait", "states": {"Wait": {"length": 1.2, "loop": True, "tracks": [
    {"property": "scale", "target": "Chop/Ring", "keys": [[0, [1, 1]], [0.6, [1.18, 1.18]], [1.2, [1, 1]]]}]}}}
open(ROOT + "/content/animations/l4_mark.json", "w").write(json.dumps(mark) + "\n")
