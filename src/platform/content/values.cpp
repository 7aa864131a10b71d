/*
 * Checks JSON values and converts them to numbers, colours, vectors and names, with false for what
 * it refuses. PlainNumber sets the range for the list forms.
 */
#include "platform/content/values.h"

#include <cmath>
#include <cstdio>

#include "platform/core/limits.h"

namespace bw::content {

using nlohmann::json;

bool FiniteNumber(const json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return std::isfinite(out);
}

bool PlainNumber(const json& j, float& out) {
    double d = 0;
    // Compared as a double, before narrowing to float; a refused number leaves `out` untouched.
    if (!FiniteNumber(j, d) || std::fabs(d) > limits::kMaxNumber) return false;
    out = static_cast<float>(d);
    return true;
}

bool ParseColor(const json& v, Color& out) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, for lists of three.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i)
            if (!PlainNumber(v[i], c[i])) return false;
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned long n = 0;
        try {
            n = std::stoul(s.substr(1), nullptr, 16);
        } catch (...) {
            return false;
        }
        // Six digits get full alpha: "#ff8000" becomes 0xff8000ff, which is (1, 128/255, 0, 1).
        if (s.size() == 7) n = (n << 8) | 0xff;
        out = {((n >> 24) & 0xff) / 255.0f, ((n >> 16) & 0xff) / 255.0f, ((n >> 8) & 0xff) / 255.0f,
               (n & 0xff) / 255.0f};
        return true;
    }
    return false;
}

bool ParseVec(const json& v, size_t minSize, size_t maxSize, float* out) {
    if (!v.is_array() || v.size() < minSize || v.size() > maxSize) return false;
    // Numbers before a bad one are already written when this fails; entries past the list's end
    // keep the caller's values.
    for (size_t i = 0; i < v.size(); ++i)
        if (!PlainNumber(v[i], out[i])) return false;
    return true;
}

bool PlainName(const std::string& s) {
    // Refusing a leading dot also rules out "..". Bytes from 0x80 up pass, so UTF-8 names work.
    if (s.empty() || s.size() > 200 || s[0] == '.') return false;
    for (unsigned char ch : s)
        if (ch < 0x20 || ch == 0x7f || ch == '/' || ch == '\\') return false;
    return true;
}

}  // namespace bw::content
