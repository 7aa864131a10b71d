// Reading a picture's or a sound's header without decoding it: a PNG's size,
// a WAV's or an Ogg Vorbis file's length, each file walked and checked whole
// (media_headers.h).
#include "platform/core/media_headers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/limits.h"

namespace bw {

namespace {
// A picture or sound whole, no further than limits::kMaxMediaFileBytes; false with why.
bool ReadMedia(const std::string& path, std::vector<unsigned char>& d, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = "cannot be read";
        return false;
    }
    unsigned char buf[1 << 16];
    bool tooLong = false;
    // The limit is tested before the bytes are appended, so d never grows past it; a file of
    // exactly that size still passes, and one byte more ends the loop.
    for (size_t n; !tooLong && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
        tooLong = d.size() + n > static_cast<size_t>(limits::kMaxMediaFileBytes);
        if (!tooLong) d.insert(d.end(), buf, buf + n);
    }
    std::fclose(f);
    if (tooLong) why = "larger than a picture or sound may be (" + std::to_string(limits::kMaxMediaFileBytes >> 20) + " MiB)";
    return !tooLong;
}

// PNG stores numbers highest byte first: 00 00 01 00 reads as 256. Widening each byte before the
// shift keeps a top byte of 0x80 or more out of the sign bit of an int.
std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// The checksum of PNG chunks (zlib's CRC-32).
std::uint32_t Crc32(const unsigned char* p, size_t n) {
    static std::uint32_t table[256];
    // The table is filled once, on the first call, by the initialiser of a static; later calls
    // find it ready.
    static const bool made = [] {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // Works from the lowest bit up, so the polynomial is in its bit-reversed form and the
            // shifts go right. OggCrc runs the other way, and the two tables cannot be shared.
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        return true;
    }();
    (void)made;
    // Starts from all ones and is inverted at the end, as PNG requires; the four bytes "IEND"
    // alone give 0xAE426082.
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}
}  // namespace

bool ReadPngHeader(const std::string& path, int& w, int& h, std::string& why) {
    std::vector<unsigned char> d;
    if (!ReadMedia(path, d, why)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (d.size() < 8 || std::memcmp(d.data(), sig, 8) != 0) {
        why = d.empty() ? "the file is empty" : "not a PNG file (its first bytes are not a PNG's)";
        return false;
    }
    // 33 bytes are the signature (8) and the whole IHDR chunk: length (4), name (4), data (13) and
    // checksum (4). The fixed offsets up to 32 used below rest on this test.
    if (d.size() < 33) {
        why = "the file ends inside its header";
        return false;
    }
    const unsigned char* head = d.data();
    if (Be32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        why = "its header (IHDR) is not where a PNG has it";
        return false;
    }
    // A chunk's checksum covers its name and data but not its length: 4 + 13 = 17 bytes from
    // offset 12, with the stored value right after them at 29.
    if (Crc32(head + 12, 17) != Be32(head + 29)) {
        why = "its header (IHDR) fails its checksum";
        return false;
    }
    const std::uint32_t width = Be32(head + 16), height = Be32(head + 20);
    const int depth = head[24], colour = head[25];
    // Which depths are allowed depends on the colour type: grey (0) takes 1 to 16 bits, a palette
    // (3) stops at 8, and the colour and alpha types (2, 4, 6) take 8 or 16.
    const bool known = (colour == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
                       (colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
                       ((colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16));
    // Bytes 26 and 27 are the compression and filter methods, for which PNG defines just 0; byte
    // 28 is the interlace method, 0 or 1.
    if (!known || head[26] != 0 || head[27] != 0 || head[28] > 1) {
        why = "its header gives a bit depth, colour type or method that PNG does not have";
        return false;
    }
    // Compared unsigned, so a huge width cannot pass as a negative int. The product is taken in 64
    // bits because 65536 x 65536 would wrap to 0 in 32.
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(limits::kMaxPictureSide) ||
        height > static_cast<std::uint32_t>(limits::kMaxPictureSide) ||
        static_cast<std::uint64_t>(width) * height > static_cast<std::uint64_t>(limits::kMaxPicturePixels)) {
        why = "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels; a picture is 1 to " +
              std::to_string(limits::kMaxPictureSide) + " on a side and at most " +
              std::to_string(limits::kMaxPicturePixels) + " pixels in all";
        return false;
    }
    // Every chunk whole and sound up to the end (a decoder handed one cut
    // short can read on for ever), with picture data before the end.
    bool data = false;
    // Starts at the first chunk after IHDR. `at` never passes d.size(), which keeps the
    // subtractions below from wrapping round.
    for (size_t at = 33;;) {
        if (d.size() - at < 12) {
            why = "the file ends inside a chunk (at byte " + std::to_string(at) + ") before its end (IEND)";
            return false;
        }
        const std::uint64_t length = Be32(&d[at]);
        char name[5] = {0, 0, 0, 0, 0};
        // The name goes into messages, so a byte that is no letter becomes '?'. That cannot turn
        // another name into IDAT or IEND.
        for (int k = 0; k < 4; ++k) {
            const unsigned char ch = d[at + 4 + static_cast<size_t>(k)];
            name[k] = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch) : '?';
        }
        // Compared with what is left after the 12 bytes of length, name and checksum, rather than
        // added to `at`, so a huge length cannot overflow the sum.
        if (length > d.size() - at - 12) {
            why = std::string("the file ends inside its ") + name + " chunk (at byte " + std::to_string(at) + ")";
            return false;
        }
        // For a chunk at byte 33 with 10 bytes of data, the sum runs over 14 bytes from 37, the
        // stored checksum is at 51 and the next chunk starts at 55.
        if (Crc32(&d[at + 4], 4 + length) != Be32(&d[at + 8 + length])) {
            why = std::string("its ") + name + " chunk (at byte " + std::to_string(at) + ") fails its checksum";
            return false;
        }
        if (std::memcmp(name, "IDAT", 4) == 0) data = true;
        // The one way out of the loop without an error; bytes after IEND are not looked at.
        if (std::memcmp(name, "IEND", 4) == 0) break;
        at += 12 + length;
    }
    if (!data) {
        why = "no picture data (IDAT) in it";
        return false;
    }
    // Written after the last check, so a refused file leaves the caller's w and h as they were.
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

namespace {
std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// The length of a WAV's data; false with why when it has none to play.
bool WavLength(const std::vector<unsigned char>& d, float& seconds, std::string& why) {
    std::uint32_t byteRate = 0;
    // Chunks begin after "RIFF", the file's size and "WAVE", 12 bytes in all; each has a 4-byte
    // name and a 4-byte size before its data.
    for (size_t pos = 12; pos + 8 <= d.size();) {
        std::uint64_t size = Le32(&d[pos + 4]);
        // The byte rate lies 8 bytes into the format data, so 16 from the chunk's start; the
        // second test makes sure its four bytes are there.
        if (std::memcmp(&d[pos], "fmt ", 4) == 0 && pos + 20 <= d.size()) byteRate = Le32(&d[pos + 16]);
        if (std::memcmp(&d[pos], "data", 4) == 0) {
            if (!byteRate) {
                why = "its data comes before a format (fmt) chunk that gives its rate";
                return false;
            }
            // Cut short, a WAV plays what it holds.
            size = std::min<std::uint64_t>(size, d.size() - pos - 8);
            // Bytes over bytes per second: 352800 bytes at 176400 a second (44.1 kHz, stereo, 16
            // bit) last 2 s.
            seconds = static_cast<float>(static_cast<double>(size) / byteRate);
            return true;
        }
        // An odd-sized chunk is followed by a padding byte its size does not count: a chunk of 5
        // bytes at 12 puts the next at 26.
        pos += 8 + size + (size & 1);
    }
    why = "no sound data (a data chunk) in it";
    return false;
}

// Ogg's page checksum: CRC-32 with the polynomial 0x04C11DB7, not reflected.
std::uint32_t OggCrc(const unsigned char* p, size_t n, std::uint32_t c = 0) {
    static std::uint32_t table[256];
    static const bool made = [] {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t v = i << 24;
            for (int k = 0; k < 8; ++k) v = v & 0x80000000u ? (v << 1) ^ 0x04C11DB7u : v << 1;
            table[i] = v;
        }
        return true;
    }();
    (void)made;
    for (size_t i = 0; i < n; ++i) c = (c << 8) ^ table[((c >> 24) ^ p[i]) & 0xFF];
    return c;
}

// Walks every page of an Ogg Vorbis file. Its length is the last granule
// position (samples) over the rate; each audio packet makes at most half the
// long block's samples, so a length beyond what its packets hold is a broken
// file, not a long sound.
bool OggLength(const std::vector<unsigned char>& d, float& seconds, std::string& why) {
    std::uint32_t rate = 0;
    int longBlock = 0;
    std::uint64_t packets = 0, last = 0;
    bool ended = false, any = false, lastUnset = false;
    std::vector<unsigned char> first;  // the first packet: Vorbis's identification header
    size_t pages = 0;
    for (size_t at = 0; at < d.size(); ++pages) {
        const std::string page = "page " + std::to_string(pages + 1);
        // A page's fixed header is 27 bytes. The size test comes first, so the comparison is not
        // made on fewer bytes.
        if (d.size() - at < 27 || std::memcmp(&d[at], "OggS", 4) != 0) {
            // If what remains agrees with "OggS" as far as it goes, the file was cut short;
            // otherwise something else follows the previous page.
            why = d.size() - at < 27 && std::memcmp(&d[at], "OggS", std::min<size_t>(4, d.size() - at)) == 0
                      ? "the file ends inside the header of " + page
                      : page + " does not start where the one before it ends";
            return false;
        }
        if (d[at + 4] != 0) {
            why = page + " has a version Ogg does not have";
            return false;
        }
        const size_t segments = d[at + 26];
        if (d.size() - at < 27 + segments) {
            why = "the file ends inside the header of " + page;
            return false;
        }
        size_t body = 0;
        // The page's body is as long as its segment sizes together: segments of 255, 255 and 10
        // make 520 bytes, and the page 27 + 3 + 520 = 550.
        for (size_t k = 0; k < segments; ++k) body += d[at + 27 + k];
        const size_t size = 27 + segments + body;
        if (d.size() - at < size) {
            why = "the file ends inside " + page;
            return false;
        }
        // Summed with its own checksum field as zeros.
        static const unsigned char zeros[4] = {0, 0, 0, 0};
        std::uint32_t crc = OggCrc(&d[at], 22);
        crc = OggCrc(zeros, 4, crc);
        crc = OggCrc(&d[at + 26], size - 26, crc);
        if (crc != Le32(&d[at + 22])) {
            why = page + " fails its checksum";
            return false;
        }
        if (pages == 0) first.assign(d.begin() + static_cast<long>(at + 27 + segments),
                                     d.begin() + static_cast<long>(at + size));
        // A segment shorter than 255 ends a packet, so a packet of 510 bytes is stored as 255,
        // 255, 0. One that runs over several pages is counted once, where it ends.
        for (size_t k = 0; k < segments; ++k)
            if (d[at + 27 + k] < 255) ++packets;
        std::uint64_t g = 0;
        // The granule position is stored lowest byte first at offsets 6 to 13, so it is built from
        // the last byte down.
        for (int k = 7; k >= 0; --k) g = (g << 8) | d[at + 6 + static_cast<size_t>(k)];
        // All ones: no packet ends on this page.
        if (g != ~std::uint64_t(0)) {
            last = g;
            any = true;
        }
        // Bit 4 marks the stream's last page. Both this and lastUnset are overwritten on each
        // page, so after the loop they speak of the file's final one.
        ended = (d[at + 5] & 4) != 0;
        lastUnset = g == ~std::uint64_t(0);
        at += size;
    }
    if (first.size() < 30 || first[0] != 1 || std::memcmp(&first[1], "vorbis", 6) != 0) {
        why = "not Ogg Vorbis (its first packet is no Vorbis identification header)";
        return false;
    }
    rate = Le32(&first[12]);
    // One byte holds both block sizes as powers of two, the long one in its high half: 0xB8 means
    // 256 and 2048 samples. Vorbis allows exponents 6 to 13.
    longBlock = first[28] >> 4;
    if (rate == 0 || longBlock < 6 || longBlock > 13) {
        why = "its Vorbis header gives no sample rate or block size Vorbis has";
        return false;
    }
    if (!ended || !any) {
        why = "it stops before its last page";
        return false;
    }
    if (lastUnset) {
        why = "its last page gives no length (no packet ends on it)";
        return false;
    }
    // Three header packets, then audio.
    const std::uint64_t most = (packets > 3 ? packets - 3 : 0) * (std::uint64_t(1) << longBlock) / 2;
    if (last > most) {
        char said[32];
        std::snprintf(said, sizeof said, "%.6g", static_cast<double>(last) / rate);
        why = "its last page says " + std::string(said) + " s, more than its " + std::to_string(packets) +
              " packets can hold";
        return false;
    }
    seconds = static_cast<float>(static_cast<double>(last) / rate);
    return true;
}
}  // namespace

bool ReadClipLength(const std::string& path, float& seconds, std::string& why) {
    // Read in one go (a phone's browser reads the music at start-up; byte by
    // byte that costs more than the picture of the menu).
    std::vector<unsigned char> d;
    if (!ReadMedia(path, d, why)) return false;
    bool ok = false;
    if (d.empty()) why = "the file is empty";
    else if (d.size() >= 12 && std::memcmp(d.data(), "RIFF", 4) == 0 && std::memcmp(d.data() + 8, "WAVE", 4) == 0)
        ok = WavLength(d, seconds, why);
    else if (d.size() >= 4 && std::memcmp(d.data(), "OggS", 4) == 0)
        ok = OggLength(d, seconds, why);
    else
        why = "not an Ogg Vorbis or WAV file";
    // Written as a negated <= so that a NaN would be refused too. By now `seconds` is already set,
    // so callers must go by the return value.
    if (ok && !(seconds <= limits::kMaxClipSeconds)) {
        char said[32];
        std::snprintf(said, sizeof said, "%.6g", static_cast<double>(seconds));
        why = "it lasts " + std::string(said) + " s; a sound lasts at most " +
              std::to_string(static_cast<int>(limits::kMaxClipSeconds)) + " s";
        ok = false;
    }
    return ok;
}

float ReadClipLength(const std::string& path) {
    float seconds = 0;
    std::string why;
    // A sound refused for its length gives 0 as well, not the length that was read.
    return ReadClipLength(path, seconds, why) ? seconds : 0;
}

}  // namespace bw
