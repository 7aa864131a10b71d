// Where the game writes its reports (the autoplay's finished levels, a script's
// dumps, the messages of a headless run): a C file such as stdout or stderr, a
// string, or anything with write() and flush() (a test's string stream). A
// view: it owns nothing, and what it writes to outlives it. The game itself
// writes through the C library alone, so the browser's build carries no
// stream library.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace bw {

class TextOut {
public:
    TextOut(std::FILE* file) : to_(file), write_(&FileWrite), flush_(&FileFlush) {}
    TextOut(std::string& text) : to_(&text), write_(&StringWrite), flush_(&NoFlush) {}
    template <class Stream>
        requires requires(Stream& s, const char* p, std::ptrdiff_t n) {
            s.write(p, n);
            s.flush();
        }
    TextOut(Stream& stream)
        : to_(&stream),
          write_([](void* to, const char* p, std::size_t n) {
              static_cast<Stream*>(to)->write(p, static_cast<std::ptrdiff_t>(n));
          }),
          flush_([](void* to) { static_cast<Stream*>(to)->flush(); }) {}

    void Write(std::string_view text) const {
        if (!text.empty()) write_(to_, text.data(), text.size());
    }
    void Flush() const { flush_(to_); }

private:
    void* to_;
    void (*write_)(void*, const char*, std::size_t);
    void (*flush_)(void*);

    static void FileWrite(void* to, const char* p, std::size_t n) { std::fwrite(p, 1, n, static_cast<std::FILE*>(to)); }
    static void FileFlush(void* to) { std::fflush(static_cast<std::FILE*>(to)); }
    static void StringWrite(void* to, const char* p, std::size_t n) { static_cast<std::string*>(to)->append(p, n); }
    static void NoFlush(void*) {}
};

}  // namespace bw
