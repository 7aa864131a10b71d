// Pictures of a colour family put together where they arrive.
//
// The variants of a picture by ball colour (ball_R, ball_G, ...) are drawn as
// one index image with a palette each, so their files differ only in their
// PLTE and tRNS chunks. The browser download carries one of them whole (the
// family's base) and each other one as its palette: its PLTE chunk and its
// tRNS chunk, if it has one, exactly as they stand in its file. Putting the
// member back together is the base with those two chunks in place of its own.
#pragma once

#include <string>
#include <string_view>

namespace bw {

// The member's PNG file from the base's bytes and the member's palette file.
// Empty, with the reason in `why`, when the base is not a palette PNG, the
// palette file is not a PLTE chunk (with a tRNS chunk after it, maybe) with
// correct CRCs, or its palette has not as many entries as the base's (the
// indices must all stay within it).
std::string ComposePng(std::string_view base, std::string_view palette, std::string& why);

// The same from files to a file: `out` is written whole or not at all (it
// appears under its name only once complete). False, with the reason in `why`.
bool ComposePngFile(const std::string& basePath, const std::string& palettePath, const std::string& out,
                    std::string& why);

// CRC-32 of a PNG chunk (ISO 3309, as zlib's crc32).
unsigned long PngCrc(std::string_view bytes);

}  // namespace bw
