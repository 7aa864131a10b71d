// The game's messages: one sink, levels, and one way of showing outside text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/diagnostics.h"

namespace bw {
namespace {

// Catches messages for as long as it lives. The sink holds a pointer to this object, so the
// destructor must take it out before lines is gone; it also puts the level back to Info, so a test
// that raises it does not silence the next one.
struct Captured {
    std::vector<std::pair<diag::Level, std::string>> lines;
    Captured() {
        diag::SetSink([this](diag::Level l, std::string_view t) { lines.emplace_back(l, std::string(t)); });
    }
    ~Captured() {
        diag::SetSink({});
        diag::SetLevel(diag::Level::Info);
    }
};

TEST(Diagnostics, EveryMessageReachesTheSinkWithItsLevelAndOneLineEach) {
    Captured c;
    diag::Error("ballworks: scenes/a.json: broken");
    diag::Warningf("ballworks: no sound (%s); playing silently\n", "no device");
    diag::Infof("ballworks: session recorded in %s (%ld frames)", "x.rec", 12L);
    // From here on Info is below the level and is dropped, which leaves three lines of the four
    // messages sent.
    diag::SetLevel(diag::Level::Warning);
    diag::Info("dropped");
    ASSERT_EQ(c.lines.size(), 3u);
    EXPECT_EQ(c.lines[0], std::make_pair(diag::Level::Error, std::string("ballworks: scenes/a.json: broken")));
    EXPECT_EQ(c.lines[1].first, diag::Level::Warning);
    EXPECT_EQ(c.lines[1].second, "ballworks: no sound (no device); playing silently");  // no doubled line break
    EXPECT_EQ(c.lines[2].second, "ballworks: session recorded in x.rec (12 frames)");
}

TEST(Diagnostics, OutsideTextIsShownWithControlCharactersWrittenOutAndCutShort) {
    const std::string longName(300, 'a');
    const std::string formatted = diag::Format("%s", longName.c_str());
    // The text with a zero inside needs its length given, 6 for "Blo", the zero and "ck", or it
    // would end at the zero. The limit leaves out the dots: "abcdef" cut at 3 shows "abc...",
    // while "abc" just fits and gets none.
    struct Case {
        std::string in;
        size_t limit;
        std::string shown;
    } cases[] = {
        {"rubber1", 60, "rubber1"},
        {std::string("Blo\0ck", 6), 60, "Blo\\x00ck"},
        {"line\nbreak\x7f", 60, "line\\x0abreak\\x7f"},
        {"abcdef", 3, "abc..."},
        {"abc", 3, "abc"},
        {longName, 60, std::string(60, 'a') + "..."},
    };
    for (const auto& k : cases) EXPECT_EQ(diag::Shown(k.in, k.limit), k.shown) << k.in;
    EXPECT_EQ(formatted, longName);  // longer than any fixed buffer
}

}  // namespace
}  // namespace bw
