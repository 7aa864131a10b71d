// The game's messages: what it tells whoever runs it (a broken file, no sound,
// a recording saved). Every message goes through here, with its level, to one
// sink: standard error, unless a host (a test, a tool) puts another in its
// place. The text is written as given, one line each; a message names its file
// and object itself.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/limits.h"

namespace bw::diag {

enum class Level { Error, Warning, Info };

// snprintf into a string (any length).
std::string FormatV(const char* format, std::va_list args);
std::string FormatC(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
template <class... A>
std::string Format(const char* format, A... args) {
    if constexpr (sizeof...(A) == 0) return format;
    else return FormatC(format, args...);
}


// Where messages go. An empty sink puts standard error back.
using Sink = std::function<void(Level, std::string_view)>;
void SetSink(Sink sink);

// Messages under this level are dropped (all are kept by default).
void SetLevel(Level lowest);

void Message(Level level, std::string_view text);
inline void Error(std::string_view text) { Message(Level::Error, text); }
inline void Warning(std::string_view text) { Message(Level::Warning, text); }
inline void Info(std::string_view text) { Message(Level::Info, text); }

// printf-style forms, for messages made of numbers and C strings.
template <class... A>
void Errorf(const char* format, A... args) { Message(Level::Error, Format(format, args...)); }
template <class... A>
void Warningf(const char* format, A... args) { Message(Level::Warning, Format(format, args...)); }
template <class... A>
void Infof(const char* format, A... args) { Message(Level::Info, Format(format, args...)); }

// A name or value from outside (content, a script, the command line) as a
// message shows it: control characters written out as \xNN, and cut short
// with "..." past `limit` characters, so a name a megabyte long or one with a
// line break in it cannot make a message unreadable.
std::string Shown(std::string_view text, size_t limit = limits::kMaxShownName);

// A number as a message shows it: as printf's %g writes it (0.5, 1e+06).
std::string Number(double v);

}  // namespace bw::diag
