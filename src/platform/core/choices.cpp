/*
 * Turns a choice field's text into its int value and back. A single choice is stored as the index
 * of its name; a flags field sets bit i for name i.
 */
#include <string>

#include "platform/core/fields.h"

namespace bw {

namespace {
std::string Trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

int IndexOf(const ChoiceSlot& c, const std::string& name) {
    for (int i = 0; i < c.count; ++i)
        if (name == c.names[i]) return i;
    return -1;
}
}  // namespace

// Writes `value` only on success, so an unknown name leaves it as it was.
bool ParseChoice(const ChoiceSlot& c, const std::string& text, int& value) {
    if (!c.flags) {
        int i = IndexOf(c, Trimmed(text));
        if (i < 0) return false;
        value = i;
        return true;
    }
    int bits = 0;
    size_t start = 0;
    // The last word sets start to size + 1, which ends the loop; empty text passes once and gives
    // 0.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string word = Trimmed(text.substr(start, end - start));
        // With three names, "all" is (1 << 3) - 1 = 7, bits 0 to 2.
        if (word == "all") bits |= (1 << c.count) - 1;
        else if (!word.empty() && word != "none") {
            int i = IndexOf(c, word);
            if (i < 0) return false;
            bits |= 1 << i;
        }
        start = end + 1;
    }
    value = bits;
    return true;
}

std::string ChoiceText(const ChoiceSlot& c, int value) {
    if (!c.flags) return value >= 0 && value < c.count ? c.names[value] : "?";
    if (value == 0) return "none";
    // A set of one name is written as that name, not as "all".
    if (value == (1 << c.count) - 1 && c.count > 1) return "all";
    std::string out;
    for (int i = 0; i < c.count; ++i)
        if (value & (1 << i)) out += (out.empty() ? "" : ",") + std::string(c.names[i]);
    return out;
}

std::string ChoiceList(const ChoiceSlot& c) {
    std::string out;
    for (int i = 0; i < c.count; ++i) {
        // Names a, b, c read "a, b or c", or "a, b, c" for flags.
        if (i) out += i + 1 == c.count && !c.flags ? " or " : ", ";
        out += c.names[i];
    }
    if (c.flags) out += ", a list of them such as \"" + std::string(c.names[0]) + "," + c.names[c.count - 1] +
                        "\", none or all";
    return out;
}

}  // namespace bw
