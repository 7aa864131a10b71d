#include "platform/content/json_reader.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>
#include <version>

namespace bw::content {

using nlohmann::json;

namespace {

// What a byte is to the scan of a text: most are copied as they come, in runs.
enum ByteKind : unsigned char { kPlain, kQuote, kBackslash, kControl, kHigh };

constexpr std::array<unsigned char, 256> kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (int c = 0; c < 0x20; ++c) kinds[static_cast<size_t>(c)] = kControl;
    for (int c = 0x80; c < 0x100; ++c) kinds[static_cast<size_t>(c)] = kHigh;
    kinds['"'] = kQuote;
    kinds['\\'] = kBackslash;
    return kinds;
}();

// The number in [first, last), which is a JSON number with a fraction or an
// exponent (or a whole one too large for 64 bits), as the nearest double; one
// too small for a double is 0 or the nearest below the smallest normal, as
// strtod makes it for the library, and one too large is infinite.
double ToDouble(const char* first, const char* last) {
    double out = 0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    if (const auto read = std::from_chars(first, last, out); read.ec == std::errc() && read.ptr == last) return out;
#endif
    // What from_chars does not take (the browser's C++ library takes no doubles):
    // strtod, which reads the decimal point as the locale writes it, so only where that is '.'.
    const char* point = std::localeconv()->decimal_point;
    if (point[0] != '.' || point[1] != '\0') return HUGE_VAL;
    const std::string copy(first, last);
    char* stop = nullptr;
    out = std::strtod(copy.c_str(), &stop);
    return stop == copy.c_str() + copy.size() ? out : HUGE_VAL;
}

void AppendUtf8(std::string& s, unsigned cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Reader {
public:
    Reader(std::string_view text, int maxDepth)
        : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()), maxDepth_(maxDepth) {}

    bool Document(json& out) {
        // A byte order mark comes whole, before anything else.
        if (p_ != end_ && *p_ == 0xEF) {
            if (end_ - p_ < 3 || p_[1] != 0xBB || p_[2] != 0xBF) return false;
            p_ += 3;
        }
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        // The library's reading ends at a zero byte, whatever follows it.
        return p_ == end_ || *p_ == '\0';
    }

private:
    const unsigned char* p_;
    const unsigned char* const end_;
    const int maxDepth_;
    // The items of the lists being read, the innermost list's last: each list
    // is made once at its full length when it closes.
    std::vector<json> items_;

    static const char* Chars(const unsigned char* p) { return reinterpret_cast<const char*>(p); }

    // The scans below run on a copy of the position: a byte read through p_
    // could be one of p_'s own, so the compiler would store p_ before each.
    void SkipSpace() {
        const unsigned char* p = p_;
        while (p != end_ && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
        p_ = p;
    }
    bool At(unsigned char c) const { return p_ != end_ && *p_ == c; }
    bool Word(const char* word, size_t n) {
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    bool Value(json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return Object(out, depth + 1);
            case '[': return List(out, depth + 1);
            case '"': {
                std::string s;
                if (!Text(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                if (!Word("true", 4)) return false;
                out = true;
                return true;
            case 'f':
                if (!Word("false", 5)) return false;
                out = false;
                return true;
            case 'n':
                if (!Word("null", 4)) return false;
                out = nullptr;
                return true;
            default: return Number(out);
        }
    }

    bool Object(json& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        out = json(json::value_t::object);
        json::object_t& members = *out.get_ptr<json::object_t*>();
        SkipSpace();
        if (At('}')) {
            ++p_;
            return true;
        }
        for (;;) {
            if (!At('"')) return false;
            std::string key;
            if (!Text(key)) return false;
            SkipSpace();
            if (!At(':')) return false;
            ++p_;
            SkipSpace();
            // A key given twice keeps its place and takes the later value, as with the library.
            if (!Value(members.try_emplace(std::move(key)).first->second, depth)) return false;
            SkipSpace();
            if (At(',')) {
                ++p_;
                SkipSpace();
            } else if (At('}')) {
                ++p_;
                return true;
            } else {
                return false;
            }
        }
    }

    bool List(json& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        SkipSpace();
        const size_t first = items_.size();
        if (At(']')) {
            ++p_;
        } else {
            for (;;) {
                json item;
                if (!Value(item, depth)) return false;
                items_.push_back(std::move(item));
                SkipSpace();
                if (At(',')) {
                    ++p_;
                    SkipSpace();
                } else if (At(']')) {
                    ++p_;
                    break;
                } else {
                    return false;
                }
            }
        }
        out = json(json::value_t::array);
        json::array_t& list = *out.get_ptr<json::array_t*>();
        list.reserve(items_.size() - first);
        const auto from = items_.begin() + static_cast<std::ptrdiff_t>(first);
        list.insert(list.end(), std::make_move_iterator(from), std::make_move_iterator(items_.end()));
        items_.erase(from, items_.end());
        return true;
    }

    // A text from its opening quote: runs of plain characters copied in one
    // go, escapes and characters beyond ASCII checked as they come.
    bool Text(std::string& s) {
        const unsigned char* run = ++p_;
        for (;;) {
            const unsigned char* p = p_;
            while (p != end_ && kByteKinds[*p] == kPlain) ++p;
            p_ = p;
            if (p_ == end_) return false;
            switch (kByteKinds[*p_]) {
                case kQuote:
                    s.append(Chars(run), static_cast<size_t>(p_ - run));
                    ++p_;
                    return true;
                case kBackslash:
                    s.append(Chars(run), static_cast<size_t>(p_ - run));
                    if (!Escape(s)) return false;
                    run = p_;
                    break;
                case kHigh:
                    if (!Utf8()) return false;  // a sound character stays in the run
                    break;
                default: return false;  // a control character must be escaped
            }
        }
    }

    // Steps over one character of two to four bytes when it is well-formed
    // UTF-8: no longer form than needed, no surrogate, nothing past U+10FFFF.
    bool Utf8() {
        const unsigned char lead = *p_;
        unsigned char low = 0x80, high = 0xBF;  // the bounds of the byte after the lead
        ptrdiff_t more = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end_ - p_ <= more || p_[1] < low || p_[1] > high) return false;
        for (ptrdiff_t i = 2; i <= more; ++i)
            if (p_[i] < 0x80 || p_[i] > 0xBF) return false;
        p_ += more + 1;
        return true;
    }

    bool Escape(std::string& s) {
        if (end_ - p_ < 2) return false;
        const unsigned char c = p_[1];
        p_ += 2;
        switch (c) {
            case '"': s += '"'; return true;
            case '\\': s += '\\'; return true;
            case '/': s += '/'; return true;
            case 'b': s += '\b'; return true;
            case 'f': s += '\f'; return true;
            case 'n': s += '\n'; return true;
            case 'r': s += '\r'; return true;
            case 't': s += '\t'; return true;
            case 'u': return Unicode(s);
            default: return false;
        }
    }

    bool Hex4(unsigned& out) {
        if (end_ - p_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i, ++p_) {
            const unsigned char c = *p_;
            unsigned digit = 0;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else return false;
            out = out * 16 + digit;
        }
        return true;
    }

    // \uXXXX, after its "\u": a character beyond U+FFFF is written as two,
    // the first half of a surrogate pair and then the second.
    bool Unicode(std::string& s) {
        unsigned cp = 0;
        if (!Hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a second half with no first
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned second = 0;
            if (!Word("\\u", 2) || !Hex4(second) || second < 0xDC00 || second > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (second - 0xDC00);
        }
        AppendUtf8(s, cp);
        return true;
    }

    bool Digits() {
        const unsigned char* p = p_;
        while (p != end_ && *p >= '0' && *p <= '9') ++p;
        const bool any = p != p_;
        p_ = p;
        return any;
    }

    bool Number(json& out) {
        const unsigned char* start = p_;
        const bool negative = At('-');
        if (negative) ++p_;
        if (At('0')) ++p_;
        else if (p_ == end_ || *p_ < '1' || *p_ > '9' || !Digits()) return false;
        bool whole = true;
        if (At('.')) {
            whole = false;
            ++p_;
            if (!Digits()) return false;
        }
        if (At('e') || At('E')) {
            whole = false;
            ++p_;
            if (At('+') || At('-')) ++p_;
            if (!Digits()) return false;
        }
        const char* first = Chars(start);
        const char* last = Chars(p_);
        // A whole number is unsigned from 0 up and signed below it, as the
        // library has them, and a double when 64 bits do not hold it.
        if (whole && negative) {
            json::number_integer_t v = 0;
            if (std::from_chars(first, last, v).ec == std::errc()) {
                out = v;
                return true;
            }
        } else if (whole) {
            json::number_unsigned_t v = 0;
            if (std::from_chars(first, last, v).ec == std::errc()) {
                out = v;
                return true;
            }
        }
        const double d = ToDouble(first, last);
        if (!std::isfinite(d)) return false;  // the library refuses it
        out = d;
        return true;
    }
};

}  // namespace

bool ReadJson(std::string_view text, json& out, int maxDepth) {
    Reader reader(text, maxDepth);
    return reader.Document(out);
}

}  // namespace bw::content
