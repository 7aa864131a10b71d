// Whole files in and out through the C library, and folders and names through
// the system's own calls: the game's content, scripts, recordings and benchmark
// figures. (Those are what the browser's build has anyway; the stream and
// filesystem libraries would only add to its download.)
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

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

// `text` as the whole of the file at `path`; false (with why, when asked) when
// it could not be written in full. A file is written aside in its folder and
// renamed over `path` once complete, so a full disk or a failure part way
// leaves the old file or none, never half of one. What is not a plain file
// (a terminal, a pipe, /dev/null) is written to as it is.
inline bool WriteFile(const std::string& path, std::string_view text, std::string* why = nullptr) {
    auto failed = [&](const char* what) {
        if (why) *why = std::string(what) + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    };
    errno = 0;
    struct stat st;
    const bool plain = stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
    std::string aside;
    std::FILE* f = nullptr;
    if (plain) {
        aside = path + ".XXXXXX";
        const int fd = mkstemp(aside.data());
        if (fd < 0) return failed("cannot make a file beside it");
        // mkstemp's file is for its owner alone; the one made here is as any other file.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        f = fdopen(fd, "wb");
        if (!f) {
            close(fd);
            unlink(aside.c_str());
            return failed("cannot write");
        }
    } else if (!(f = std::fopen(path.c_str(), "wb"))) {
        return failed("cannot open it");
    }
    errno = 0;
    const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!wrote || !closed) {
        if (!wrote) errno = writeErrno;
        if (plain) unlink(aside.c_str());
        return failed("cannot write");
    }
    if (plain && std::rename(aside.c_str(), path.c_str()) != 0) {
        const int e = errno;
        unlink(aside.c_str());
        errno = e;
        return failed("cannot put it in place");
    }
    return true;
}

// Whether a file can be written at `path` (WriteFile's way: a file beside it
// in its folder, renamed), checked before a run that will write it at its end;
// false with why.
inline bool CanWriteFile(const std::string& path, std::string& why) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            why = "it is a folder";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            if (access(path.c_str(), W_OK) == 0) return true;
            why = std::string("cannot write it: ") + std::strerror(errno);
            return false;
        }
    }
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = "no folder " + folder;
        return false;
    }
    // Tried for real: the system's word on access is not the last (a folder
    // read-only for all, /proc, are writable to root by their modes).
    std::string probe = path + ".XXXXXX";
    const int fd = access(folder.c_str(), W_OK | X_OK) == 0 ? mkstemp(probe.data()) : -1;
    if (fd < 0) {
        why = std::string("cannot write in ") + folder + ": " + std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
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
