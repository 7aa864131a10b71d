"""Colour families of pictures: variants of one drawing that share one index
image and differ only in their palette.

A ball, a box or a slab of rubber is drawn once per ball colour (NAME_R,
NAME_G, NAME_W, NAME_WR).  Within a family most variants are the same drawing
in another colour, so after one of them is quantised (the family's base) every
other one can reuse its pixel indices: each index gets, in the other variant,
the mean colour (with alpha) of that variant's own pixels under the index.  A
variant that loses too much that way (see MIN_PSNR and MAX_LOSS) is kept out,
a picture of its own as before.

The files a family writes are ordinary palette PNGs with byte for byte the same
IHDR and IDAT (the base's, as pngquant and advpng left it): signature, IHDR,
PLTE, tRNS (when any entry is see-through), IDAT, IEND.  The browser download ships a member but its base as its PLTE and
tRNS chunks only (tools/web_split.py) and the game puts the file together
again when it arrives (src/platform/core/png_compose.*).

Pure Python (zlib, struct): PNG reading of what rsvg-convert and pngquant
write, a palette PNG's palette replaced, the joint palette and its PSNR.
"""

import collections
import math
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Colour codes of the player's ball choice, the suffixes of a family's members.
CODES = ("R", "G", "W", "WR")
# A member must look this close to its own full-colour drawing (PSNR in dB,
# over premultiplied red, green, blue and alpha), and lose no more than
# MAX_LOSS dB against its own quantised picture: a global figure hides a small
# feature gone (a white ball's highlight on a white box is 6 dB down, and
# shows), while members that look the same are within 1.3 dB.
MIN_PSNR = 40.0
MAX_LOSS = 2.0


class PngError(ValueError):
    pass


# --------------------------------------------------------------------------
# Chunks


def chunks(data):
    """[(type, body)] of a PNG file's bytes, CRCs checked."""
    if data[:8] != SIGNATURE:
        raise PngError("not a PNG")
    out, pos = [], 8
    while pos + 12 <= len(data):
        size = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + size]
        if len(body) != size or pos + 12 + size > len(data):
            raise PngError("a chunk runs past the end")
        crc = struct.unpack(">I", data[pos + 8 + size:pos + 12 + size])[0]
        if zlib.crc32(kind + body) != crc:
            raise PngError("bad CRC in %s" % kind.decode("latin-1"))
        out.append((kind, body))
        pos += 12 + size
        if kind == b"IEND":
            return out
    raise PngError("no IEND")


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def palette_chunks(data):
    """The PLTE chunk and the tRNS chunk (if any) of a palette PNG, as they
    stand in the file: what a family member ships as in the browser."""
    out = b""
    for kind, body in chunks(data):
        if kind in (b"PLTE", b"tRNS"):
            out += chunk(kind, body)
    return out


def image_key(data):
    """What the members of a family have in common: IHDR and the IDAT bytes.
    None for a picture that is not a plain palette PNG."""
    head, idat, kinds = None, [], []
    for kind, body in chunks(data):
        kinds.append(kind)
        if kind == b"IHDR":
            head = body
        elif kind == b"IDAT":
            idat.append(body)
    if head is None or head[9] != 3 or kinds != [b"IHDR", b"PLTE"] + [b"tRNS"] * (b"tRNS" in kinds) + \
            [b"IDAT"] * len(idat) + [b"IEND"]:
        return None
    return head + b"".join(idat)


# --------------------------------------------------------------------------
# Reading


def _unfilter(raw, width, height, bpp, stride):
    """The filtered scanlines of a non-interlaced PNG, unfiltered."""
    out = bytearray(stride * height)
    prev = bytearray(stride)
    pos = 0
    for y in range(height):
        ftype = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if len(line) != stride:
            raise PngError("picture data too short")
        if ftype == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif ftype == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif ftype == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif ftype != 0:
            raise PngError("unknown filter %d" % ftype)
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return out


class Picture:
    """A decoded picture: width, height and either rgba (bytes, 4 a pixel,
    straight alpha) or indices (one a pixel) with palette [(r, g, b, a)]."""

    def __init__(self, width, height, rgba=None, indices=None, palette=None):
        self.width, self.height = width, height
        self.rgba, self.indices, self.palette = rgba, indices, palette

    def to_rgba(self):
        if self.rgba is not None:
            return self.rgba
        table = [bytes(p) for p in self.palette]
        return b"".join(table[i] for i in self.indices)


def decode(data):
    """A Picture of an 8-bit RGBA or RGB PNG or a palette PNG (1, 2, 4 or 8
    bits), not interlaced: what rsvg-convert and pngquant write."""
    head, plte, trns, idat = None, b"", b"", []
    for kind, body in chunks(data):
        if kind == b"IHDR":
            head = body
        elif kind == b"PLTE":
            plte = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat.append(body)
    if head is None or len(head) != 13:
        raise PngError("no IHDR")
    width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", head)
    if interlace:
        raise PngError("interlaced")
    raw = zlib.decompress(b"".join(idat))
    if ctype == 3:
        if depth not in (1, 2, 4, 8):
            raise PngError("bit depth %d" % depth)
        stride = (width * depth + 7) // 8
        rows = _unfilter(raw, width, height, 1, stride)
        if depth == 8:
            indices = bytes(rows)
        else:
            per, mask = 8 // depth, (1 << depth) - 1
            indices = bytearray(width * height)
            for y in range(height):
                row = rows[y * stride:(y + 1) * stride]
                for x in range(width):
                    shift = 8 - depth * (x % per + 1)
                    indices[y * width + x] = (row[x // per] >> shift) & mask
            indices = bytes(indices)
        count = len(plte) // 3
        palette = [(plte[3 * i], plte[3 * i + 1], plte[3 * i + 2], trns[i] if i < len(trns) else 255)
                   for i in range(count)]
        if indices and max(indices) >= count:
            raise PngError("an index past the palette")
        return Picture(width, height, indices=indices, palette=palette)
    if depth != 8 or ctype not in (2, 6):
        raise PngError("colour type %d, bit depth %d" % (ctype, depth))
    bpp = 4 if ctype == 6 else 3
    rows = _unfilter(raw, width, height, bpp, width * bpp)
    if ctype == 2:
        rgba = bytearray(width * height * 4)
        rgba[0::4], rgba[1::4], rgba[2::4] = rows[0::3], rows[1::3], rows[2::3]
        rgba[3::4] = b"\xff" * (width * height)
        rows = rgba
    return Picture(width, height, rgba=bytes(rows))


# --------------------------------------------------------------------------
# Writing


def member_chunks(palette):
    """PLTE and (when any entry is see-through) tRNS of a palette."""
    plte = b"".join(bytes(p[:3]) for p in palette)
    alphas = bytes(p[3] for p in palette)
    last = max((i + 1 for i, a in enumerate(alphas) if a != 255), default=0)
    return chunk(b"PLTE", plte) + (chunk(b"tRNS", alphas[:last]) if last else b"")


def with_palette(data, palette):
    """A palette PNG's bytes with its PLTE and tRNS replaced; IHDR, IDAT and
    the rest as they are."""
    out, done = SIGNATURE, False
    for kind, body in chunks(data):
        if kind in (b"PLTE", b"tRNS"):
            if not done:
                out += member_chunks(palette)
                done = True
            continue
        out += chunk(kind, body)
    if not done:
        raise PngError("no palette")
    return out


# --------------------------------------------------------------------------
# The joint palette


def pixel_counts(indices, rgba):
    """How many pixels there are of each (index, colour): flat art has few of
    them, so the sums below run over these rather than over every pixel."""
    return collections.Counter(zip(indices, memoryview(rgba).cast("I")))


def _rgba_of(word):
    """Red, green, blue and alpha of a pixel read as one machine word."""
    if _BIG_ENDIAN:
        return word >> 24, (word >> 16) & 255, (word >> 8) & 255, word & 255
    return word & 255, (word >> 8) & 255, (word >> 16) & 255, word >> 24


_BIG_ENDIAN = sys.byteorder == "big"


def mean_palette(counts, count):
    """For each index, the mean colour and alpha of the pixels under it:
    colours weighted by alpha (premultiplied means), so a faint edge pixel
    counts as little as it shows.  An index no pixel has is fully clear."""
    sr, sg, sb, sa, n = [0] * count, [0] * count, [0] * count, [0] * count, [0] * count
    for (i, word), k in counts.items():
        r, g, b, a = _rgba_of(word)
        n[i] += k
        if a:
            sa[i] += a * k
            sr[i] += r * a * k
            sg[i] += g * a * k
            sb[i] += b * a * k
    out = []
    for i in range(count):
        if not n[i] or not sa[i]:
            out.append((0, 0, 0, 0))
            continue
        out.append((min(255, round(sr[i] / sa[i])), min(255, round(sg[i] / sa[i])), min(255, round(sb[i] / sa[i])),
                    min(255, round(sa[i] / n[i]))))
    return out


def psnr(counts, palette):
    """PSNR (dB) of the palette picture against the full-colour one the counts
    were taken of, over premultiplied red, green, blue and alpha; inf when
    they are the same."""
    pre = [(r * a, g * a, b * a, a * 255) for r, g, b, a in palette]
    err = total = 0
    for (i, word), k in counts.items():
        r, g, b, a = _rgba_of(word)
        pr, pg, pb, pa = pre[i]
        err += ((pr - r * a) ** 2 + (pg - g * a) ** 2 + (pb - b * a) ** 2 + (pa - a * 255) ** 2) * k
        total += k
    if not err:
        return math.inf
    mse = err / (4.0 * total * 255 * 255)
    return 10 * math.log10(255 * 255 / mse)


# --------------------------------------------------------------------------
# A family


def family_of(names):
    """{family: {code: name}} of the names that end in a colour code, for
    stems with two or more of them."""
    found = {}
    for name in names:
        for code in CODES:
            if name.endswith("_" + code):
                found.setdefault(name[:-len(code) - 1], {})[code] = name
    return {stem: members for stem, members in found.items() if len(members) > 1}


def build(fulls, owns, apart=()):
    """Joins a family's variants where they keep their look.

    fulls: {code: (width, height, rgba)} each variant's full-colour drawing;
    owns: {code: bytes} each variant quantised on its own (and packed);
    apart: codes of variants kept out whatever their figures (looked at).

    Each variant quantised on its own is tried as the base; the others get
    its indices and their mean palettes, and those that reach MIN_PSNR, and
    within MAX_LOSS of their own quantised picture, join.
    The base that leaves the fewest bytes to ship wins (a member costs its
    palette, one kept out its whole file).  Returns ({code: bytes} of every
    variant, {code: PSNR} of the members (the base's own included), the base's
    code or None when no two variants share)."""
    codes = [c for c in sorted(fulls, key=CODES.index) if c not in apart]
    size = {fulls[c][:2] for c in codes}
    own_pics = {}
    for c in codes:
        try:
            pic = decode(owns[c])
        except PngError:
            continue
        if pic.indices is not None and (pic.width, pic.height) == fulls[c][:2]:
            own_pics[c] = pic
    # What each variant quantised on its own scores; one that is not a palette
    # picture (its palette would lose too much) joins no family.
    own_score = {c: psnr(pixel_counts(own_pics[c].indices, fulls[c][2]), own_pics[c].palette) if c in own_pics
                 else math.inf for c in codes}
    best = None
    if len(size) == 1:
        for b in own_pics:
            base = own_pics[b]
            palettes, scores = {}, {}
            for c in codes:
                counts = pixel_counts(base.indices, fulls[c][2])
                palettes[c] = base.palette if c == b else mean_palette(counts, len(base.palette))
                scores[c] = psnr(counts, palettes[c])
            members = [c for c in codes if c == b or scores[c] >= max(MIN_PSNR, own_score[c] - MAX_LOSS)]
            cost = len(owns[b]) + sum(len(member_chunks(palettes[c])) if c in members else len(owns[c])
                                      for c in codes if c != b)
            if len(members) > 1 and (best is None or cost < best[0]):
                best = (cost, b, members, palettes, scores)
    if best is None:
        return dict(owns), {}, None
    _, b, members, palettes, scores = best
    files = dict(owns)
    for c in members:
        if c != b:
            files[c] = with_palette(owns[b], palettes[c])
    return files, {c: scores[c] for c in members}, b
