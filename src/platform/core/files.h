// Whole files in and out through the C library: the game's content, scripts,
// recordings and benchmark figures. (The C library's files are what the
// browser's build has anyway; a stream library would only add to its download.)
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace bw {

// Everything left in `file` appended to `out` (a std::string or a vector of
// bytes); false when reading failed part way. Files whose size the system
// does not know beforehand (standard input, /proc) are read to their end too.
template <class Bytes>
bool ReadAll(std::FILE* file, Bytes& out) {
    size_t have = out.size();
    // Room for the rest in one go where its size can be told.
    if (const long here = std::ftell(file); here >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        if (std::fseek(file, here, SEEK_SET) != 0) return false;
        if (end > here) out.reserve(have + static_cast<size_t>(end - here) + 1);
    }
    for (size_t chunk = 1 << 14;;) {
        if (out.capacity() > have) chunk = out.capacity() - have;
        out.resize(have + chunk);
        const size_t got = std::fread(reinterpret_cast<char*>(out.data()) + have, 1, chunk, file);
        have += got;
        if (got < chunk) break;
    }
    out.resize(have);
    return !std::ferror(file);
}

// The file at `path` into `out`; false when it cannot be opened. A read that
// fails part way (a folder's name, say) keeps what came before the failure.
template <class Bytes>
bool ReadFile(const std::string& path, Bytes& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    ReadAll(f, out);
    std::fclose(f);
    return true;
}

// Whether a file at `path` can be opened for reading.
inline bool CanOpen(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// `text` as the whole of the file at `path` (made or emptied first); false
// when it could not be written in full.
inline bool WriteFile(const std::string& path, std::string_view text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && wrote;
}

}  // namespace bw
