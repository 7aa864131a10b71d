#!/usr/bin/env python3
"""tools/new_level.py NAME [--before SCENE] [--root DIR] [--title TEXT]: writes a new
level's files from a small working level, and adds NAME to content/build.json
(last, or before the level SCENE).

The level: a ball waits on a shelf behind a gate; a tap on the gate lets it roll
off into a cup, which finishes the level. It passes its own test, the content
check and the autoplay as it is; change it into the level you mean, keeping its
shape (required fields, CheckLevel, Celebrate). Files written (none is
overwritten; NAME is a scene name such as "seesaw" or "level8"):

    src/levels/<Class>.h, src/levels/<Class>.cpp   the level's script
    content/scenes/NAME.json                       its scene
    tools/art/NAME.py                              its pictures
    tools/sounds/NAME.sh                           its sounds
    content/demo/NAME.txt                          the demo the autoplay plays
    tests/test_NAME.cpp                            its test

<Class> is NAME in CamelCase with "Script" after it (seesaw: SeesawScript).

A piece the player drags needs no class: give its object a trigger collider and
one of the four piece kinds (BattleDragScript or StraydragScript, movable from
the start; BoxDragScript or RubberDragScript, movable once the script sets
IsDrag), and name in "HandAt" the marker its second hand points at, an object
of the scene at the drop zone, e.g. a last child of the cup:
    {"type": "StraydragScript", "HandAt": "Cup/cup hand"}
    {"name": "cup hand", "position": [0, 0.6, 0]}
Rebuild (the build finds the new files by itself), then `build/ballworks --check`
and `build/ballworks --autoplay --headless`.
"""
import argparse
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def die(message):
    """A bad command line or tree: one line, exit code 2."""
    print("new_level.py: " + message, file=sys.stderr)
    sys.exit(2)


def class_name(name):
    return "".join(part[:1].upper() + part[1:] for part in re.split(r"[_]+", name) if part) + "Script"


HEADER = """\
// {title}: a ball waits on a shelf behind a gate; a tap on the gate lets it
// roll off into the cup, and the ball in the cup finishes the level. Sits on
// the cup, whose trigger collider takes the ball. (Made by tools/new_level.py.)
// Hint points come from the scene's objects (the gate's place): a draggable
// piece added to the scene names its second hand's marker in "HandAt".
#pragma once

#include "behaviours/LevelScript.h"

namespace bw {{

class AudioSource;

class {cls} : public LevelScript {{
    BW_BEHAVIOUR({cls})
public:
    GameObject* Ball = nullptr;    // the ball on the shelf
    GameObject* Gate = nullptr;    // holds the ball until tapped; the hint hand points at it
    AudioSource* Latch = nullptr;  // the gate's sound as it opens
    bool Open = false;             // the gate is open
    bool Done = false;             // the ball is in the cup

    void Fields(FieldBinder& f) override;
    void CheckLevel(ContentCheck& c) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerBegin(Collider& other) override;
}};

}}  // namespace bw
"""

SOURCE = """\
#include "levels/{cls}.h"

#include "frame/GlobalValue.h"
#include "platform/components.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {{

BW_REGISTER_BEHAVIOUR({cls});

void {cls}::Fields(FieldBinder& f) {{
    f("Ball", Ball, required);
    f("Gate", Gate, required);
    f("Latch", Latch, required);
    f("Open", Open);
    f("Done", Done);
    f("Next", Next);
}}

void {cls}::CheckLevel(ContentCheck& c) const {{
    bool trigger = false;
    for (Collider* col : gameObject().GetAll<Collider>()) trigger = trigger || col->trigger;
    Require(c, trigger, ": the cup needs a trigger collider for the ball to fall into");
    RequireSound(c, "the ball landing in the cup");
}}

void {cls}::OnStart() {{
    // The ball in the colour the player chose (the shared pictures ball_R ... ball_WR).
    SpriteRenderer* look = Ball->Get<SpriteRenderer>();
    if (const SpriteAsset* own = engine().assets().FindSprite("ball_" + GlobalValue::Btype); look && own)
        look->sprite.asset = own;
    ShowHand(Gate->position().xy());
}}

void {cls}::OnUpdate() {{
    GameObject* hit = Tapped();
    if (!hit || hit != Gate || Open) return;
    Open = true;
    ClearHand();
    level::PlayIfOn(Latch);
    Gate->SetActive(false);
}}

void {cls}::OnTriggerBegin(Collider& other) {{
    if (&other.gameObject() != Ball || Done) return;
    Done = true;
    level::PlayIfOn(Sound());
    Celebrate(gameObject().position().xy() + Vec2{{0, 1.5f}});
}}

}}  // namespace bw
"""


def scene(name, cls):
    s = lambda n: name + "_" + n  # the level's own pictures and sounds
    return {"objects": [
        {"template": "Stage"},
        {"name": "Shelf", "position": [-2, 0.6, 0], "rotation": -12, "components": [
            {"type": "SpriteRenderer", "sprite": s("shelf"), "order": 2},
            {"type": "BoxCollider", "size": [6, 0.3]}]},
        {"name": "Gate", "position": [0.95, 0.55, 0], "components": [
            {"type": "SpriteRenderer", "sprite": s("gate"), "order": 3},
            {"type": "BoxCollider", "size": [0.3, 1.1]}]},
        {"name": "Latch", "components": [{"type": "AudioSource", "clip": s("latch")}]},
        {"name": "Ball", "position": [0.25, 0.85, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "ball_WR", "order": 4},
            {"type": "CircleCollider", "radius": 0.5},
            {"type": "RigidBody"}]},
        {"name": "Cup", "position": [1.6, -2.9, 0], "components": [
            {"type": "SpriteRenderer", "sprite": s("cup"), "order": 5},
            {"type": "BoxCollider", "trigger": True, "size": [1.9, 0.9]},
            {"type": "AudioSource", "clip": s("plop")},
            {"type": cls, "Ball": "Ball", "Gate": "Gate", "Latch": "Latch", "Next": "LevelMenu/Next"}],
         "children": [
            {"name": "CupLeft", "position": [-1.1, 0, 0], "components": [{"type": "BoxCollider", "size": [0.2, 1.2]}]},
            {"name": "CupRight", "position": [1.1, 0, 0], "components": [{"type": "BoxCollider", "size": [0.2, 1.2]}]}]},
        {"template": "LevelMenu"},
    ]}


def scene_text(name, cls):
    lines = ['{\n  "objects": [']
    objs = scene(name, cls)["objects"]
    for i, o in enumerate(objs):
        lines.append("    " + json.dumps(o) + ("," if i + 1 < len(objs) else ""))
    lines.append("  ]\n}\n")
    return "\n".join(lines)


ART = '''\
"""{title}: the shelf the ball waits on, the gate that holds it, and the cup it
falls into. Sizes in world units at art.PPU pixels per unit; each picture is
placed at its centre (a pivot is measured from the picture's bottom left:
pivot=(0.5, 0) would stand it on its bottom edge)."""


def sprites(add, art):
    u = art.PPU
    n = art.n
    # The shelf: 6 x 0.3 units.
    w, h = int(6 * u), int(0.3 * u)
    add("{name}_shelf", art.doc(w, h, art.rrect(3, 3, w - 6, h - 6, 10,
                                                'fill="#8fa3b8" stroke="%s" stroke-width="6"' % art.INK)))
    # The gate: 0.3 x 1.1 units, red with a white band to say "tap me".
    w, h = int(0.3 * u), int(1.1 * u)
    body = art.rrect(3, 3, w - 6, h - 6, 12, 'fill="#ee3b3b" stroke="%s" stroke-width="6"' % art.INK)
    body += art.rrect(8, h * 0.45, w - 16, h * 0.1, 4, 'fill="#ffffff"')
    add("{name}_gate", art.doc(w, h, body))
    # The cup: 2.4 x 1.2 units, open at the top.
    w, h = int(2.4 * u), int(1.2 * u)
    d = "M%s,6 L%s,%s L%s,%s L%s,6" % (n(0.08 * u), n(0.08 * u), n(h - 6), n(w - 0.08 * u), n(h - 6), n(w - 0.08 * u))
    body = '<path d="%s" fill="#ffd95a" fill-opacity="0.55" stroke="%s" stroke-width="14" ' \\
           'stroke-linejoin="round" stroke-linecap="round"/>' % (d, art.INK)
    add("{name}_cup", art.doc(w, h, body))
'''

SOUNDS = """\
# {title}: the gate's latch (a short click) and the ball landing in the cup (a soft plop).
{name}_latch() {{
  local d="$tmp/{name}_latch"; mkdir -p "$d"
  gen "$d/a.wav" synth 0.05 sine 1400 fade 0.001 0.05 0.045
  finish "$d/a.wav" {name}_latch
}}
LEVEL_DB[{name}_latch]=-10  # its level in the mix: a level is held within 2 LU of the others
level_jobs+=({name}_latch)

{name}_plop() {{
  local d="$tmp/{name}_plop"; mkdir -p "$d"
  gen "$d/a.wav" synth 0.18 sine 220 fade l 0.002 0.18 0.16
  finish "$d/a.wav" {name}_plop
}}
LEVEL_DB[{name}_plop]=-8
level_jobs+=({name}_plop)
"""

DEMO = """\
# {title}: tap the gate, and the ball rolls into the cup. (It waits a while
# first: a level played in four seconds is mostly its celebration, too loud
# beside the others in the mix.)
wait 3
tap Gate
wait 4
"""

TEST = """\
// {title} on the real scene, driven through the automation layer on the fixed
// clock: the hand points at the gate, a tap opens it and the ball rolls into the cup.
#include <gtest/gtest.h>

#include "level_session.h"
#include "levels/{cls}.h"

namespace bw {{
namespace {{

TEST({cls}Level, ATapOnTheGateRollsTheBallIntoTheCup) {{
    for (const char* btype : {{"R", "G", "W", "WR"}}) {{
        SCOPED_TRACE(btype);
        test::LevelSession s;
        ASSERT_NO_FATAL_FAILURE(s.Arrive("{name}", test::LevelSession::NameOf(btype), btype));
        auto* level = s.Find("Cup")->Get<{cls}>();
        ASSERT_TRUE(level);
        s.Play("wait 1");
        s.ExpectHand(true, level->Gate->position().xy());
        EXPECT_EQ(test::LevelSession::SpriteOf(level->Ball), std::string("ball_") + btype);
        EXPECT_FALSE(s.Find("Next")) << "not before the ball is in";
        s.Play("tap Gate");
        EXPECT_TRUE(level->Open);
        s.ExpectHand(false);
        const int frames = s.FramesUntil([&] {{ return level->Done; }}, 60 * 5);
        EXPECT_LE(frames, 60 * 5) << "the ball is in the cup within 5 s";
        s.Play("wait 0.5");
        EXPECT_TRUE(s.Find("Next"));
    }}
}}

}}  // namespace
}}  // namespace bw
"""


def main():
    p = argparse.ArgumentParser(description="Write a new level's files from a small working level.")
    p.add_argument("name", help="the scene's name: lower-case letters, digits and _, starting with a letter")
    p.add_argument("--root", default=ROOT, help="the source tree to write into (default: this one)")
    p.add_argument("--title", help='how comments call the level (default: "The NAME level")')
    p.add_argument("--before", metavar="SCENE", help="place it before this level of the build list (default: last)")
    a = p.parse_args()
    name = a.name
    if not re.fullmatch(r"[a-z][a-z0-9_]{0,39}", name):
        die("'%s' is not a scene name: lower-case letters, digits and _, "
                 "starting with a letter, at most 40" % name[:60])
    root = a.root
    build = os.path.join(root, "content", "build.json")
    try:
        with open(build, encoding="utf-8") as f:
            listed = json.load(f)
        scenes = listed["scenes"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        die("%s: cannot read the build list (%s)" % (build, e))
    if name in scenes:
        die("%s: '%s' is in the build list already" % (build, name))
    at = len(scenes)
    if a.before is not None:
        if a.before not in scenes[2:]:
            die("--before %s: no such level in %s (%s)" % (a.before[:60], build, ", ".join(scenes[2:])))
        at = scenes.index(a.before)
    cls = class_name(name)
    title = a.title or "The %s level" % name
    files = {
        os.path.join("src", "levels", cls + ".h"): HEADER.format(cls=cls, title=title),
        os.path.join("src", "levels", cls + ".cpp"): SOURCE.format(cls=cls),
        os.path.join("content", "scenes", name + ".json"): scene_text(name, cls),
        os.path.join("tools", "art", name + ".py"): ART.format(name=name, title=title),
        os.path.join("tools", "sounds", name + ".sh"): SOUNDS.format(name=name, title=title),
        os.path.join("content", "demo", name + ".txt"): DEMO.format(title=title),
        os.path.join("tests", "test_%s.cpp" % name): TEST.format(cls=cls, name=name, title=title),
    }
    there = [f for f in files if os.path.exists(os.path.join(root, f))]
    if there:
        die("%s is there already; nothing written" % os.path.join(root, there[0]))
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote " + rel)
    listed["scenes"] = scenes[:at] + [name] + scenes[at:]
    tmp = build + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(json.dumps(listed) + "\n")
    os.replace(tmp, build)
    print("added %s to content/build.json: level %d of %d" % (name, at - 1, len(scenes) - 1))


if __name__ == "__main__":
    main()
