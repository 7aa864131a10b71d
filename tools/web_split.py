#!/usr/bin/env python3
"""Splits the built content into the browser game's two downloads.

    web_split.py CONTENT_DIR OUT_DIR

OUT_DIR/menu gets what the main menu needs to be tappable: every data file
(scenes, templates, animations, demo scripts, build.json, sprites.json: small)
and the pictures and sounds the first scene of the build list reaches through
its objects, templates and animations, with the banner's house ads (the banner
shows on the menu half a second in). The other pictures and sounds come in
parts, in the order play needs them, fetched one after the other while the
menu plays (the page takes them in the order of PARTS):

  OUT_DIR/choice  what the second scene (the ball choice) reaches,
  OUT_DIR/first   what the third (the first level) reaches, and the sounds no
                  scene reaches (what the game's code names), which any level
                  may play,
  OUT_DIR/more    the pictures no scene reaches (the hint hands, the stars,
                  the end of a level's medal and sign, the level badges...):
                  any level may show them, none on its first frame, so the
                  first level does not wait for them; they come while it plays
                  and are drawn once here,
  OUT_DIR/rest    what the later levels reach, and the full-screen house ads.

OUT_DIR/menu/later.json names each file still to come with what the game
reads from its header (a picture's size, a sound's length), so the start-up
content check finds them, lists the scenes that can play before any of it is
here (the first one), and for each other scene the files on their way it may
need ("needs"): it waits for those only. It gives the same facts of the
menu's own pictures and sounds ("here"), which spares the phone opening each
of them at start-up.

Colour families (tools/png_family.py: ball_R, ball_G, ... drawn as one index
image with a palette each) come as one whole picture, the family's base (in
the earliest part any of them is in), and each other member as its palette only, sprites/NAME.pal (its PLTE
and tRNS chunks as they stand in its file). later.json's "composed" names each
such picture with the two files it is put together from; the game puts it
together when they arrive (src/platform/core/png_compose.*), and "files" gives
its size as for any other.
"""

import gzip
import json
import os
import re
import shutil
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png_family  # noqa: E402

DATA_DIRS = ("scenes", "templates", "animations", "demo")
# Pictures the game's code names rather than the scenes: the banner's house
# ads (ad_banner_1, ad_banner_2, ...) are on screen from the menu on.
MENU_PREFIXES = ("ad_banner",)
# The full-screen house ads: shown as a player leaves a screen once one has
# loaded, drawn once their picture is here. They come last, with the later
# levels, so the first level's part stays small, and no scene waits for them.
LAST_PREFIXES = ("ad_full",)
# The parts after the menu's share, in the order the page fetches them.
PARTS = ("choice", "first", "more", "rest")


def fail(message):
    sys.exit("web_split.py: " + message)


def load_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        fail("%s: %s" % (path, e))


def strings(value):
    """Every string in a JSON value, keys included."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)


def reach(content, scene):
    """The pictures and sounds (paths relative to the content) a scene reaches."""
    found, seen = set(), set()
    todo = [os.path.join("scenes", scene + ".json")]
    while todo:
        rel = todo.pop()
        if rel in seen:
            continue
        seen.add(rel)
        for s in strings(load_json(os.path.join(content, rel))):
            if not s or "/" in s or s.startswith("."):
                continue
            for kind in ("templates", "animations"):
                candidate = os.path.join(kind, s + ".json")
                if os.path.isfile(os.path.join(content, candidate)):
                    todo.append(candidate)
            for candidate in (os.path.join("sprites", s + ".png"), os.path.join("sounds", s + ".ogg"),
                              os.path.join("sounds", s + ".wav")):
                if os.path.isfile(os.path.join(content, candidate)):
                    found.add(candidate)
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        fail("%s: not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def ogg_length(data, path):
    at = data.find(b"\x01vorbis")
    if at < 0 or at + 16 > len(data):
        fail("%s: not an Ogg Vorbis sound" % path)
    rate = struct.unpack("<I", data[at + 12:at + 16])[0]
    last = data.rfind(b"OggS")
    if not rate or last < 0 or last + 14 > len(data):
        fail("%s: cannot read its length" % path)
    return struct.unpack("<Q", data[last + 6:last + 14])[0] / rate


def wav_length(data, path):
    pos, rate = 12, 0
    while pos + 8 <= len(data):
        kind, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if kind == b"fmt " and pos + 20 <= len(data):
            rate = struct.unpack("<I", data[pos + 16:pos + 20])[0]
        if kind == b"data" and rate:
            return size / rate
        pos += 8 + size + (size & 1)
    fail("%s: cannot read its length" % path)


def header_facts(content, rel):
    path = os.path.join(content, rel)
    if rel.endswith(".png"):
        w, h = png_size(path)
        return {"width": w, "height": h}
    with open(path, "rb") as f:
        data = f.read()
    length = ogg_length(data, path) if rel.endswith(".ogg") else wav_length(data, path)
    return {"length": round(length, 6)}


def media_files(content):
    out = []
    for kind, exts in (("sprites", (".png",)), ("sounds", (".ogg", ".wav"))):
        folder = os.path.join(content, kind)
        if os.path.isdir(folder):
            out += [os.path.join(kind, n) for n in sorted(os.listdir(folder))
                    if n.endswith(exts) and not n.startswith(".")]
    return out


def place(content, rel, root):
    dest = os.path.join(root, rel)
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    shutil.copy2(os.path.join(content, rel), dest)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def compose(base, palette):
    """The picture the game puts together: the base's chunks with its PLTE and
    tRNS replaced by the palette file's (src/platform/core/png_compose.cpp)."""
    out, done = png_family.SIGNATURE, False
    for kind, body in png_family.chunks(base):
        if kind in (b"PLTE", b"tRNS"):
            if not done:
                out += palette
                done = True
            continue
        out += png_family.chunk(kind, body)
    return out


def families(content, pictures):
    """{member: base} of the pictures (paths) that share their index image
    with another of them: same IHDR and IDAT, differing in the palette only.
    The base is the first by name; a member whose picture the palette does
    not give back byte for byte stays whole."""
    groups = {}
    for rel in sorted(pictures):
        try:
            key = png_family.image_key(read(os.path.join(content, rel)))
        except png_family.PngError as e:
            fail("%s: %s" % (os.path.join(content, rel), e))
        if key is not None:
            groups.setdefault(key, []).append(rel)
    out = {}
    for members in groups.values():
        base = read(os.path.join(content, members[0]))
        for rel in members[1:]:
            data = read(os.path.join(content, rel))
            if compose(base, png_family.palette_chunks(data)) == data:
                out[rel] = members[0]
    return out


def palette_name(rel):
    return rel[:-len(".png")] + ".pal"


def gz_size(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9, mtime=0))


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: web_split.py CONTENT_DIR OUT_DIR")
    content, out = argv[1], argv[2]
    build = load_json(os.path.join(content, "build.json"))
    scenes = build.get("scenes") if isinstance(build, dict) else None
    if not scenes or not all(isinstance(s, str) for s in scenes):
        fail("%s/build.json: no list of scenes" % content)
    first = scenes[0]

    media = media_files(content)
    menu_media = reach(content, first)
    menu_media |= {m for m in media if os.path.basename(m).startswith(MENU_PREFIXES)}
    rest_media = [m for m in media if m not in menu_media]

    # Each picture and sound in the part of the first scene that reaches it.
    # What no scene reaches, the game's code names: a level's own by its
    # number ("l4_knife", "level_badge_4": the fourth level's), the rest (the
    # hint hands, the stars, the house ads) any level may show.
    reached = {s: set(r) for s, r in ((s, reach(content, s)) for s in scenes)}
    by_code = set()
    for m in rest_media:
        if any(m in r for r in reached.values()):
            continue
        number = re.match(r"(?:l|level_badge_)(\d+)_?", os.path.basename(m))
        index = int(number.group(1)) + 1 if number else -1
        if 2 <= index < len(scenes):
            reached[scenes[index]].add(m)
        elif not os.path.basename(m).startswith(LAST_PREFIXES):
            by_code.add(m)
    def part_of(m):
        for i, s in enumerate(scenes[1:], 1):
            if m in reached[s]:
                return ("choice", "first")[i - 1] if i <= 2 else "rest"
        if m in by_code:
            return "first" if m.endswith((".ogg", ".wav")) else "more"
        return PARTS[-1]
    part = {m: part_of(m) for m in rest_media}

    roots = {name: os.path.join(out, name) for name in ("menu",) + PARTS}
    for root in roots.values():
        shutil.rmtree(root, ignore_errors=True)
        os.makedirs(root)
    menu_root = roots["menu"]
    for d in DATA_DIRS:
        if os.path.isdir(os.path.join(content, d)):
            shutil.copytree(os.path.join(content, d), os.path.join(menu_root, d),
                            ignore=shutil.ignore_patterns(".*"))
    for f in ("build.json", "sprites.json"):
        if os.path.isfile(os.path.join(content, f)):
            place(content, f, menu_root)
    for m in sorted(menu_media):
        place(content, m, menu_root)
    # Only the later parts' pictures make families: the menu's share has no
    # step that puts pictures together. A family's base comes in the earliest
    # part any of its members is in.
    composed = families(content, [m for m in rest_media if m.endswith(".png")])
    for m, base in composed.items():
        if PARTS.index(part[m]) < PARTS.index(part[base]):
            part[base] = part[m]
    shipped = {name: [] for name in PARTS}
    for m in rest_media:
        root = roots[part[m]]
        if m in composed:
            dest = os.path.join(root, palette_name(m))
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            with open(dest, "wb") as f:
                f.write(png_family.palette_chunks(read(os.path.join(content, m))))
            shipped[part[m]].append(palette_name(m))
        else:
            place(content, m, root)
            shipped[part[m]].append(m)
    for name in PARTS:
        if not shipped[name]:
            fail("%s: the part %s would be empty" % (content, name))
    coming = set(rest_media)
    # What each scene but the first may need of what is still to come: what it
    # reaches, and what the game's code names (on the levels, not the ball
    # choice; the first level waits for its sounds, not its pictures).
    needs = {}
    for i, s in enumerate(scenes[1:], 1):
        code = {m for m in by_code if i >= 3 or (i == 2 and part[m] == "first")}
        own = (reached[s] | code) & coming
        needs[s] = sorted(own)
    later = {"ready": [first], "files": {m: header_facts(content, m) for m in rest_media},
             "here": {m: header_facts(content, m) for m in sorted(menu_media)}, "needs": needs}
    if composed:
        later["composed"] = {m: {"from": base, "palette": palette_name(m)} for m, base in sorted(composed.items())}
    with open(os.path.join(menu_root, "later.json"), "w", encoding="utf-8") as f:
        json.dump(later, f, sort_keys=True, separators=(",", ":"))
        f.write("\n")

    def figures(root, files):
        return len(files), sum(gz_size(os.path.join(root, m)) for m in files)

    n, size = figures(menu_root, sorted(menu_media))
    print("web: the menu's share: %d pictures and sounds, %d bytes gzipped (%s)"
          % (n, size, ", ".join(os.path.basename(m) for m in sorted(menu_media))))
    for name in PARTS:
        n, size = figures(roots[name], shipped[name])
        print("web: the part %s: %d pictures and sounds, %d bytes gzipped" % (name, n, size))
    if composed:
        pal = [palette_name(m) for m in composed]
        size = sum(gz_size(os.path.join(roots[part[m]], palette_name(m))) for m in composed)
        print("web: of them %d pictures as their palettes (%d bytes gzipped), put together in the browser"
              % (len(pal), size))


if __name__ == "__main__":
    main(sys.argv)
