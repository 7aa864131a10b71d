/*
 * Splices a palette file into a base PNG without decoding or compressing any pixels. ComposePng
 * cuts both inputs into checked chunks with ReadChunks, then copies whole chunks to the output, so
 * their CRCs stay valid and none is computed anew. The chunks are views into the two inputs, which
 * must stay in memory until the result is built. ComposePngFile wraps this with reading, a side
 * file and a rename.
 */
#include "platform/core/png_compose.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace bw {

namespace {

constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

// One entry for each byte value, worked out low bit first. For n = 128, seven shifts leave 1 and
// the eighth step gives 0xEDB88320.
std::array<std::uint32_t, 256> CrcTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

std::uint32_t Be32(const char* p) {
    // Goes through unsigned char because a plain char may be negative, and its sign bits would
    // flood the higher bytes.
    auto b = [p](int i) { return std::uint32_t(static_cast<unsigned char>(p[i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

struct Chunk {
    std::string_view type, body, whole;  // whole: length, type, body and CRC as they stand
};

// The chunks of `data` from `pos` on, each checked for its length and CRC.
bool ReadChunks(std::string_view data, size_t pos, std::vector<Chunk>& out, std::string& why) {
    while (pos < data.size()) {
        // 12 bytes is a chunk with an empty body: length, type and CRC, 4 each. The check also
        // keeps the subtraction below from wrapping.
        if (data.size() - pos < 12) {
            why = "a chunk is cut short";
            return false;
        }
        const std::uint32_t size = Be32(data.data() + pos);
        // Compared with what is left, not added to `pos`, since a huge length could overflow the
        // sum.
        if (size > data.size() - pos - 12) {
            why = "a chunk runs past the end";
            return false;
        }
        Chunk c{data.substr(pos + 4, 4), data.substr(pos + 8, size), data.substr(pos, 12 + size)};
        // The CRC covers type and body but not the length, hence 4 + size bytes from pos + 4.
        if (PngCrc(data.substr(pos + 4, 4 + size)) != Be32(data.data() + pos + 8 + size)) {
            why = "the CRC of its " + std::string(c.type) + " chunk is wrong";
            return false;
        }
        out.push_back(c);
        pos += 12 + size;
    }
    return true;
}

}  // namespace

unsigned long PngCrc(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = CrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string ComposePng(std::string_view base, std::string_view palette, std::string& why) {
    std::vector<Chunk> have, given;
    if (base.size() < 8 || std::memcmp(base.data(), kSignature, 8) != 0) {
        why = "the family's picture is not a PNG file";
        return {};
    }
    if (!ReadChunks(base, 8, have, why)) {
        why = "the family's picture: " + why;
        return {};
    }
    // IHDR first: 13 bytes, colour type 3 (palette) at byte 9.
    if (have.empty() || have[0].type != "IHDR" || have[0].body.size() != 13 || have[0].body[9] != 3) {
        why = "the family's picture is not a palette PNG";
        return {};
    }
    // Where the palette goes: the first of PLTE and tRNS (after IHDR, so never 0).
    size_t at = 0, plte = 0, trns = 0, entries = 0;
    // For IHDR, gAMA, PLTE, tRNS, IDAT, IEND this gives at = 2, and the new chunks land between
    // gAMA and IDAT.
    for (size_t i = 1; i < have.size(); ++i) {
        const bool isPlte = have[i].type == "PLTE", isTrns = have[i].type == "tRNS";
        if (isPlte) ++plte, entries = have[i].body.size() / 3;
        if (isTrns) ++trns;
        if ((isPlte || isTrns) && !at) at = i;
    }
    // Exactly one PLTE also means that `at` has been set.
    if (plte != 1 || trns > 1 || have.back().type != "IEND") {
        why = "the family's picture is not a palette PNG";
        return {};
    }
    if (!ReadChunks(palette, 0, given, why)) {
        why = "the palette: " + why;
        return {};
    }
    if (given.empty() || given.size() > 2 || given[0].type != "PLTE" ||
        (given.size() == 2 && given[1].type != "tRNS")) {
        why = "the palette is not a PLTE chunk (and a tRNS chunk)";
        return {};
    }
    // 48 bytes make 16 entries, which the base must have too.
    if (given[0].body.size() % 3 != 0 || given[0].body.size() / 3 != entries) {
        why = "the palette has " + std::to_string(given[0].body.size() / 3) + " entries where the family's picture has " +
              std::to_string(entries);
        return {};
    }
    // tRNS has one alpha byte per entry and may be shorter: entries past its end are opaque.
    if (given.size() == 2 && given[1].body.size() > entries) {
        why = "the palette's tRNS chunk is longer than its palette";
        return {};
    }

    // The length is given because kSignature has no closing zero.
    std::string out(kSignature, 8);
    out.reserve(base.size() + palette.size());
    for (size_t i = 0; i < have.size(); ++i) {
        if (i == at)
            for (const Chunk& c : given) out.append(c.whole);
        // The base's tRNS is dropped even when the palette brings none, or the member would
        // inherit the base's transparency.
        if (have[i].type != "PLTE" && have[i].type != "tRNS") out.append(have[i].whole);
    }
    return out;
}

namespace {

// An empty file reads as success with an empty `out`. fread returns 0 at the end and on an error
// alike, so ferror decides.
bool ReadWhole(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[16384];
    size_t n;
    out.clear();
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

bool ComposePngFile(const std::string& basePath, const std::string& palettePath, const std::string& out,
                    std::string& why) {
    std::string base, palette;
    if (!ReadWhole(basePath, base)) {
        why = "cannot read " + basePath;
        return false;
    }
    if (!ReadWhole(palettePath, palette)) {
        why = "cannot read " + palettePath;
        return false;
    }
    const std::string png = ComposePng(base, palette, why);
    // A composed picture starts with the signature, so empty can only mean failure.
    if (png.empty()) return false;
    // Written aside and renamed, so nothing reads half a picture.
    const std::string part = out + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) {
        why = "cannot write " + part;
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Buffered bytes may fail to reach the disk only at the close, so its result counts as much as
    // fwrite's.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(part.c_str(), out.c_str()) != 0) {
        std::remove(part.c_str());
        why = "cannot write " + out;
        return false;
    }
    return true;
}

}  // namespace bw
