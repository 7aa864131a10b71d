#!/usr/bin/env python3
"""Draws Ballworks' sprites.

    make_art.py SRC_ART_DIR OUT_SPRITES_DIR [--meta SPRITES_JSON]

Every sprite is an SVG picture built in Python and rasterised with
rsvg-convert into OUT_SPRITES_DIR/<name>.png.  A hand-drawn
SRC_ART_DIR/<name>.svg, when present, is used instead of the generated one.
Pictures whose SVG text has not changed since the last run are not drawn
again (the hashes are kept in OUT_SPRITES_DIR/.art-hashes.json).

--meta writes the sprite metadata table (pixels per world unit and pivot of
each sprite) to the given file; the content build makes sprites.json that way,
beside the pictures, every time the art is drawn.

This file gathers the sprite table and runs the pipeline; the pictures are
drawn elsewhere:
  art_kit/svg.py        colours, SVG helpers and the shapes pictures share
  art_kit/menu.py       buttons, badges, the panel and the logo title
  art_kit/world.py      balls, hint hands, star, sparkle, shadow, floor
  art_kit/backdrops.py  the level's and the menu's backdrops, the stage bands
  art/<level>.py        each level's own pictures (see LevelArt)
  art_kit/raster.py     sizes fitted to the screen, rsvg-convert, pngquant,
                        advpng and the colour families

House style: bright and friendly, rounded shapes, thick dark-ink outlines,
gentle gradients and soft drop shadows.  World sprites are drawn at 128
pixels per world unit; UI sprites at their size on a 1080-pixel-high screen.
Each is rasterised no bigger than a phone shows it (see SCREEN_PPU and ZOOM
in art_kit/raster.py), its ppu in the sprite table following.
"""

import concurrent.futures
import hashlib
import importlib.util
import json
import os
import shutil
import sys

import png_family
from art_kit import menu, svg as art
from art_kit.backdrops import STAGE_BAND_PPU, art_bg_level, art_bg_menu, art_stage_base, art_stage_roof
from art_kit.menu import (art_button, art_choice_title, art_level_badge, art_menu_cog, art_panel,
                          art_progress_mark, art_title, level_count)
from art_kit.raster import (ADVPNG, APART, FAMILY_RULES, HALF_DITHER, PIPELINE, PNGQUANT, metadata,
                            raster_size, rasterise, rasterise_family, zoom_of)
from art_kit.svg import PPU
from art_kit.world import art_ball, art_floor, art_hand, art_shadow, art_sparkle, art_star, art_white, hand_pivot

ART_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "art")


class LevelArt:
    """Each level draws its own pictures in tools/art/<level>.py, which has
    sprites(add, art): `add` as in build_table, `art` the SVG helpers
    (art_kit/svg.py: its helpers, colours and shared shapes).  Names must not
    clash with another file's.  Files starting with "_" are a level's helpers,
    not levels."""

    def __init__(self, add, names):
        self.add, self.names, self.done = add, names, set()

    @staticmethod
    def files():
        if not os.path.isdir(ART_DIR):
            return []
        return [f[:-3] for f in sorted(os.listdir(ART_DIR)) if f.endswith(".py") and not f.startswith("_")]

    def draw(self, level):
        """Adds the pictures of tools/art/<level>.py, once."""
        if level in self.done or level not in self.files():
            return
        self.done.add(level)
        if ART_DIR not in sys.path:  # a level file imports its own helpers (_NAME.py) by name
            sys.path.append(ART_DIR)
        fname = level + ".py"
        spec = importlib.util.spec_from_file_location("art_" + level, os.path.join(ART_DIR, fname))
        mod = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(mod)
        seen = set()

        def add_checked(name, svg, ppu=PPU, pivot=(0.5, 0.5)):
            if name in seen or name in self.names:
                sys.exit("make_art.py: tools/art/%s: sprite '%s' is drawn twice" % (fname, name))
            seen.add(name)
            self.names.add(name)
            self.add(name, svg, ppu, pivot)

        mod.sprites(add_checked, art)

    def draw_rest(self):
        for level in self.files():
            self.draw(level)


# --------------------------------------------------------------------------
# The sprite table


def build_table():
    """name -> (svg text, ppu, pivot)."""
    t = {}

    def add(name, svg, ppu=PPU, pivot=(0.5, 0.5)):
        TABLE_NAMES.add(name)
        t[name] = (svg, ppu, list(pivot))

    levels = LevelArt(add, TABLE_NAMES)

    add("bg_menu", art_bg_menu())
    ppu, svg = art_bg_level()
    add("bg_level", svg, ppu)
    add("title", art_title())
    add("btn_play", art_button(320, "#3cc24a", "play"))
    add("btn_music_on", art_button(200, "#3fa9f5", "music_on"))
    add("btn_music_off", art_button(200, "#95a3b8", "music_off"))
    add("btn_rate", art_button(200, "#ffb020", "star"))
    add("btn_share", art_button(200, "#9b6cf0", "share"))
    add("btn_back", art_button(200, "#ff7a3d", "back"))
    add("btn_home", art_button(200, "#1fb5a6", "home"))
    add("btn_retry", art_button(200, "#ff5c8a", "retry"))
    add("btn_next", art_button(260, "#3cc24a", "next", ring="#ffffff"))
    add("btn_close", art_button(120, "#39415a", "close"))
    add("panel", art_panel())
    add("title_choice", art_choice_title())
    add("menu_cog_orange", art_menu_cog("#ffb020"))
    add("menu_cog_blue", art_menu_cog("#3fa9f5"))
    for k in range(1, level_count() + 1):
        add("level_badge_%d" % k, art_level_badge(k))
    for state in ("done", "now", "todo"):
        add("progress_" + state, art_progress_mark(state))
    for code in ("R", "G", "W", "WR"):
        add("ball_" + code, art_ball(code))
    add("hand", art_hand("#dfe6f0"), pivot=hand_pivot())
    add("hand2", art_hand("#ffd95a"), pivot=hand_pivot())
    add("star", art_star())
    add("sparkle", art_sparkle())
    # Levels 2 and 5 keep their place in the table (and in sprites.json), before
    # the shared world pieces; the other levels follow those, by file name.
    levels.draw("level2")
    levels.draw("level5")
    add("shadow", art_shadow())
    add("white", art_white(), 16)
    add("floor", art_floor())
    add("stage_roof", art_stage_roof(), STAGE_BAND_PPU)
    add("stage_base", art_stage_base(), STAGE_BAND_PPU)
    levels.draw_rest()
    return t


TABLE_NAMES = set()



def main(argv):
    args = list(argv[1:])
    meta_path = None
    if "--meta" in args:
        i = args.index("--meta")
        if i + 1 >= len(args):
            sys.exit("make_art.py: --meta needs a file name")
        meta_path = args[i + 1]
        del args[i:i + 2]
    if len(args) != 2:
        sys.exit("usage: make_art.py SRC_ART_DIR OUT_SPRITES_DIR [--meta SPRITES_JSON]")
    src_dir, out_dir = args
    menu.CONTENT_DIR = os.path.dirname(os.path.abspath(src_dir))
    if not PNGQUANT:
        print("make_art.py: pngquant not found (Debian: pngquant); pictures are kept at full size", file=sys.stderr)
    if shutil.which("rsvg-convert") is None:
        sys.exit("make_art.py: rsvg-convert not found; install librsvg2-bin (Debian/Ubuntu) to draw the sprites")
    os.makedirs(out_dir, exist_ok=True)

    table = build_table()
    # Hand-drawn pictures in the art folder take the place of generated ones.
    if os.path.isdir(src_dir):
        for name in list(table):
            p = os.path.join(src_dir, name + ".svg")
            if os.path.isfile(p):
                with open(p, encoding="utf-8") as f:
                    svg, ppu, pivot = table[name]
                    table[name] = (f.read(), ppu, pivot)

    # Pictures no longer drawn go, so nothing stale ships with the game.
    for fname in os.listdir(out_dir):
        if fname.endswith(".png") and not fname.startswith(".") and fname[:-4] not in table:
            os.remove(os.path.join(out_dir, fname))

    hash_path = os.path.join(out_dir, ".art-hashes.json")
    try:
        with open(hash_path, encoding="utf-8") as f:
            old = json.load(f)
    except (OSError, ValueError):
        old = {}
    sizes = {name: raster_size(svg, zoom_of(name, ppu)) for name, (svg, ppu, _) in table.items()}
    tools = (" quantised" if PNGQUANT else "") + (" repacked" if ADVPNG else "")
    families = png_family.family_of(table)
    family_of = {name: stem for stem, members in families.items() for name in members.values()}
    hashes, todo = {}, []
    for name, (svg, _, _) in table.items():
        how = " %s%s " % (sizes[name], " half-dithered" if name in HALF_DITHER else "")
        if name in family_of:  # a family is drawn as one: any member's change draws them all
            how += " family %s %s apart %s" % (FAMILY_RULES, " ".join(sorted(families[family_of[name]].values())),
                                                " ".join(sorted(APART)))
            svg = "".join(table[m][0] for m in sorted(families[family_of[name]].values()))
        hsh = hashlib.sha1((PIPELINE + tools + how + svg).encode("utf-8")).hexdigest()
        hashes[name] = hsh
        if old.get(name) != hsh or not os.path.isfile(os.path.join(out_dir, name + ".png")):
            todo.append(family_of.get(name, name))
    todo = list(dict.fromkeys(todo))

    def draw(job):
        if job in families:
            return rasterise_family(job, families[job], table, out_dir, sizes)
        name, err = rasterise(job, table[job][0], out_dir, sizes[job])
        return [name], "%s: %s" % (name, err) if err else None, None

    def weight(job):
        return sum(len(table[m][0]) for m in families[job].values()) if job in families else len(table[job][0])

    failed, drawn = [], 0
    if todo:
        workers = max(2, min(len(todo), os.cpu_count() or 4))
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            # Biggest jobs first so they do not finish last.
            todo.sort(key=lambda k: -weight(k))
            for names, err, note in pool.map(draw, todo):
                drawn += len(names)
                if note:
                    print("make_art.py: family %s" % note)
                if err:
                    failed += names
                    for name in names:
                        hashes.pop(name, None)
                    print("make_art.py: %s" % err, file=sys.stderr)
    with open(hash_path + ".tmp", "w", encoding="utf-8") as f:
        json.dump(hashes, f, indent=0, sort_keys=True)
    os.replace(hash_path + ".tmp", hash_path)

    meta = metadata(table, sizes)
    text = "{\n" + ",\n".join("  %s: %s" % (json.dumps(k), json.dumps(v)) for k, v in meta.items()) + "\n}\n"
    if meta_path:
        with open(meta_path + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(meta_path + ".tmp", meta_path)
    if failed:
        sys.exit("make_art.py: %d sprite(s) failed: %s" % (len(failed), ", ".join(failed)))
    print("make_art.py: %d sprites, %d drawn" % (len(table), drawn))


if __name__ == "__main__":
    main(sys.argv)
