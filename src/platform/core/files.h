// Whole files in and out through the C library, and folders and names through
// the system's own calls: the game's content, scripts, recordings and benchmark
// figures. (Those are what the browser's build has anyway; the stream and
// filesystem libraries would only add to its download.)
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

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

// The names a folder holds ("." and ".." left out), in no particular order;
// nothing when it cannot be read.
inline std::optional<std::vector<std::string>> FolderNames(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) break;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const bool failed = errno != 0;
    closedir(dir);
    if (failed) return std::nullopt;
    return names;
}

// Whether `path` names something (a file, a folder), links followed.
inline bool PathExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Whether `path` names a folder, links followed.
inline bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The last name of a path ("b.json" of "a/b.json").
inline std::string_view FileName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A path's extension with its dot (".json"), empty when it has none; a dot
// that starts the name starts no extension (".hidden", "..").
inline std::string_view Extension(std::string_view path) {
    const std::string_view name = FileName(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name == "..") return {};
    return name.substr(dot);
}

// A path's last name without its extension ("b" of "a/b.json").
inline std::string FileStem(std::string_view path) {
    const std::string_view name = FileName(path);
    return std::string(name.substr(0, name.size() - Extension(name).size()));
}

// `name` in `folder`, with one slash between them.
inline std::string InFolder(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    return folder.back() == '/' ? folder + std::string(name) : folder + "/" + std::string(name);
}

}  // namespace bw
