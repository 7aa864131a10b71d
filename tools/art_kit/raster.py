"""The art tool's raster pipeline: the size each picture is drawn at (fitted
to a phone's screen), rsvg-convert, the palette (pngquant), the lossless
repack (advpng) and the colour families (png_family)."""

import concurrent.futures
import hashlib
import os
import re
import shutil
import subprocess

import png_family
from art_kit.svg import PPU


# --------------------------------------------------------------------------
# Sizes fitted to the screen
#
# Pictures are drawn (as SVG) at 128 pixels per world unit and at their size on
# a 1080-high screen, then rasterised no bigger than a phone ever shows them.
# The largest phone screens, held sideways, are about 2532x1170 pixels and see
# 10.8 world units top to bottom (a 4:3 tablet sees 19.2 across its 2048), so
# about 108 pixels to a unit; UI sizes are 1080 units to the screen's height,
# 1.083 pixels each there.  A picture rasterised smaller gets its ppu smaller
# by the same factor, so it keeps its size on screen.

SCREEN_PPU = 108

# Zoom for pictures that are not plain world sprites, or that their scenes draw
# bigger or smaller than 1:1 (object scale times 108 over 128, or the largest
# UI size times 1.083 over the picture's size); none is drawn bigger than this.
ZOOM = {
    # Soft backdrops: a blurred glow, flat panels and faint gears keep their look
    # well under the screen's density (the menu's is drawn at 1.11, the level's
    # at 1.0: these are 0.63 and 0.75 of that).
    "bg_menu": 0.7, "bg_level": 0.75,
    # Menu pictures, at the largest size the layout draws them.
    "title": 0.97, "btn_music_on": 0.93, "btn_music_off": 0.93, "btn_rate": 0.93, "btn_share": 0.93,
    "btn_back": 0.76, "btn_home": 0.76, "btn_retry": 0.76, "menu_cog_orange": 0.98, "menu_cog_blue": 0.85,
    "factory_medal": 0.95, "factory_sign": 0.8,
    # Drawn at least as big as they are: kept.
    "btn_play": 1, "btn_next": 1, "btn_close": 1, "panel": 1, "ball_R": 1, "ball_G": 1, "ball_W": 1,
    "ball_WR": 1, "freezer_body": 1, "freezer_idle": 1, "freezer_cold": 1, "freezer_done": 1, "tray": 1,
    "tray_frosting": 1, "tray_frozen": 1, "ramp": 1, "shadow": 1, "l1_pipe": 1,
    # Full-screen ads are fitted to the screen: 1280x720 is already below a big phone's size.
    "ad_full_1": 1, "ad_full_2": 1, "ad_full_3": 1,
    # Level 3's raw balls are drawn at half size, level 5's bin at two thirds.
    "l3_ball_raw": 0.55, "bin": 0.7,
}


def zoom_of(name, ppu):
    """How much smaller than drawn a picture is rasterised."""
    if name in ZOOM:
        return ZOOM[name]
    if name.startswith("level_badge_"):  # one per level of the build list, all drawn alike
        return 0.91
    return SCREEN_PPU / PPU if ppu == PPU else 1.0


# --------------------------------------------------------------------------


# Pictures are quantised to a palette with alpha (pngquant): the flat, outlined
# style looks the same at about a third of the bytes, which phones download.
# Then advpng (advancecomp), where installed, packs the palette PNG a little
# tighter with a zopfli deflate (lossless, about 7 per cent).
PNGQUANT = shutil.which("pngquant")
ADVPNG = shutil.which("advpng")
PIPELINE = "fitted-4"  # part of each picture's hash: a change here draws everything again

# A palette that matches the picture this closely (pngquant's quality, 0-100)
# needs no dithering: its plain version shows no bands and costs fewer bytes.
PLAIN_QUALITY = 90

# Big glossy gradients drawn large (the balls and machines of two full-screen
# ads, drawn 1.6 times, the logo, the menu's backdrop and the balls on it) show
# faint rings when plain: they are dithered at half strength, which hides the
# rings for about a fifth more bytes than plain (full strength costs half as
# much again).  The third ad is flat colour and stays plain.
HALF_DITHER = {"ad_full_1", "ad_full_2", "title", "bg_menu"}


def quantise(path, half_dither=False):
    """Replaces the PNG at `path` by its palette version when that is smaller.
    Dithered, unless the palette is close enough that plain shows no bands, or
    dithering a big soft gradient costs far more bytes than it is worth there
    (a backdrop's glow): then plain.  Half-dithered when asked."""
    made = {}
    quality = 0
    if half_dither:
        passes = ((["--floyd=0.5"], "d"),)
    else:
        passes = (([], "d"), (["--nofs", "-v"], "p"))
    for extra, tag in passes:
        out = "%s.%s.png" % (path, tag)
        q = subprocess.run([PNGQUANT, "--quality=65-95", "--speed", "3", "--strip", "--force"] + extra +
                           ["--output", out, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        # 98/99: the palette would lose too much or save nothing.
        if q.returncode == 0:
            made[tag] = (out, os.path.getsize(out))
            if tag == "p":
                m = re.search(r"\(Q=(\d+)\)", q.stderr.decode("utf-8", "replace"))
                quality = int(m.group(1)) if m else 0
    best = made.get("d") or made.get("p")
    if "d" in made and "p" in made:
        d, p = made["d"][1], made["p"][1]
        if p < d and (quality >= PLAIN_QUALITY or d > 1.5 * p):
            best = made["p"]
    if best and best[1] >= os.path.getsize(path):
        best = None
    for out, _ in made.values():
        if best and out == best[0]:
            os.replace(out, path)
        else:
            os.remove(out)


def repack(path):
    """Lossless recompression of a finished PNG, kept when smaller."""
    out = path + ".z.png"
    shutil.copyfile(path, out)
    r = subprocess.run([ADVPNG, "--recompress", "--shrink-insane", "--quiet", out],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode == 0 and os.path.getsize(out) < os.path.getsize(path):
        os.replace(out, path)
    else:
        os.remove(out)


SVG_SIZE = re.compile(r'<svg\b[^>]*?\bwidth="([0-9.]+)(?:px)?"[^>]*?\bheight="([0-9.]+)(?:px)?"')


def svg_size(svg):
    """Pixel size an SVG is drawn at (its root's width and height), or None."""
    m = SVG_SIZE.search(svg)
    return (float(m.group(1)), float(m.group(2))) if m else None


def raster_size(svg, zoom):
    """Pixel size of the picture as rasterised: the SVG's own size times zoom."""
    size = svg_size(svg)
    if size is None or zoom == 1:
        return None
    return max(1, round(size[0] * zoom)), max(1, round(size[1] * zoom))


def render(name, svg, out_dir, size, tag="tmp"):
    """The full-colour picture in a temporary file: (its path, None) or (None, error)."""
    tmp = os.path.join(out_dir, ".%s.%s.png" % (name, tag))
    fit = ["--width", str(size[0]), "--height", str(size[1])] if size else []
    r = subprocess.run(["rsvg-convert", "--format", "png"] + fit + ["-o", tmp], input=svg.encode("utf-8"),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        try:
            os.remove(tmp)
        except OSError:
            pass
        return None, r.stderr.decode("utf-8", "replace").strip() or "rsvg-convert failed"
    return tmp, None


def pack(name, tmp):
    """Quantises and repacks the picture at `tmp` in place."""
    if PNGQUANT:
        quantise(tmp, name in HALF_DITHER)
    if ADVPNG:
        repack(tmp)


def rasterise(name, svg, out_dir, size):
    tmp, err = render(name, svg, out_dir, size)
    if err:
        return name, err
    pack(name, tmp)
    os.replace(tmp, os.path.join(out_dir, name + ".png"))
    return name, None


# Colour families: the variants of a picture by ball colour (ball_R, ball_G,
# ...) share one index image where they keep their look, and differ only in
# their palette (tools/png_family.py): the browser then downloads the indices
# once. Each variant is an ordinary palette PNG all the same. How families are
# made is part of each member's hash: a change of the rules draws them again.
with open(png_family.__file__, "rb") as _f:
    FAMILY_RULES = hashlib.sha1(_f.read()).hexdigest()


# Variants kept out of their family after looking at them, though their
# figures pass: the white ball's soft shading shows rings under the red ball's
# indices (46.4 dB, 0.6 under its own picture, whose dithering shows none).
APART = {"ball_W"}


def rasterise_family(stem, members, table, out_dir, sizes):
    """Draws a family's variants ({code: name}); (names, error, note)."""
    names = [members[c] for c in sorted(members, key=png_family.CODES.index)]
    fulls, owns, temps = {}, {}, []

    def prepare(name):
        """The variant in full colour and quantised on its own (paths; or an error)."""
        full, err = render(name, table[name][0], out_dir, sizes[name], "full")
        if err:
            return None, None, "%s: %s" % (name, err)
        own = full + ".own.png"
        shutil.copyfile(full, own)
        pack(name, own)
        return full, own, None

    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(members)) as pool:
            made = dict(zip(members, pool.map(prepare, [members[c] for c in members])))
        temps = [p for full, own, _ in made.values() for p in (full, own) if p]
        errors = [err for _, _, err in made.values() if err]
        if errors:
            return names, "; ".join(errors), None
        for code, (full, own, _) in made.items():
            with open(full, "rb") as f:
                pic = png_family.decode(f.read())
            fulls[code] = (pic.width, pic.height, pic.rgba)
            with open(own, "rb") as f:
                owns[code] = f.read()
        apart = [c for c in members if members[c] in APART]
        files, scores, base = png_family.build(fulls, owns, apart) if PNGQUANT else (owns, {}, None)
        for code, data in files.items():
            path = os.path.join(out_dir, members[code] + ".png")
            with open(path + ".tmp", "wb") as f:
                f.write(data)
            os.replace(path + ".tmp", path)
    except (OSError, png_family.PngError) as e:
        return names, "%s: %s" % (stem, e), None
    finally:
        for t in temps:
            try:
                os.remove(t)
            except OSError:
                pass
    if base is None:
        return names, None, "%s: no two variants share" % stem
    shared = ", ".join("%s %.1f dB" % (c, scores[c]) for c in sorted(scores, key=png_family.CODES.index))
    alone = [c for c in members if c not in scores]
    return names, None, "%s: one picture for %s (base %s)%s" % (
        stem, shared, base, "; on their own: " + ", ".join(alone) if alone else "")


def fitted_ppu(svg, ppu, size):
    """The ppu of the rasterised picture: smaller by as much as its longer side,
    so that side keeps its world length exactly (a thin column's width, rounded
    to whole pixels, is then off by under half a pixel, not its length by
    several)."""
    if size is None:
        return ppu
    w, h = svg_size(svg)
    return round(ppu * (size[0] / w if w >= h else size[1] / h), 4)


def metadata(table, sizes):
    return {name: {"ppu": fitted_ppu(svg, ppu, sizes[name]), "pivot": pivot}
            for name, (svg, ppu, pivot) in table.items()}
