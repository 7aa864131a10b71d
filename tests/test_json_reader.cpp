// Our reader of content JSON against the library's parser: on every content
// file we have, and on a table of hard cases, it makes the very document the
// library makes (kinds of numbers and all), or gives up where the library
// refuses the text.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/content/json_reader.h"
#include "platform/core/files.h"
#include "platform/core/json_depth.h"

namespace bw::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Equal down to the kind of each number (1, 1u and 1.0 are three) and the
// bits of each double (0.0 and -0.0 are two); json's == would take them as one.
::testing::AssertionResult Same(const json& a, const json& b, const std::string& at = "") {
    if (a.type() != b.type() || a.is_number_unsigned() != b.is_number_unsigned() ||
        a.is_number_integer() != b.is_number_integer())
        return ::testing::AssertionFailure() << "at " << at << ": " << a.dump() << " against " << b.dump();
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "at " << at << ": members differ";
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key()) return ::testing::AssertionFailure() << "at " << at << ": key " << ia.key();
            if (auto r = Same(*ia, *ib, at + "/" + ia.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "at " << at << ": lengths differ";
        for (size_t i = 0; i < a.size(); ++i)
            if (auto r = Same(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return ::testing::AssertionFailure() << "at " << at << ": " << a.dump() << " against " << b.dump();
        return ::testing::AssertionSuccess();
    }
    if (a != b) return ::testing::AssertionFailure() << "at " << at << ": " << a.dump() << " against " << b.dump();
    return ::testing::AssertionSuccess();
}

// The reader's verdict on `text` held to the library's: the same document where
// the library takes it (and it nests within the limit), a refusal otherwise.
void Compare(const std::string& text, const std::string& name) {
    json ours;
    const bool read = content::ReadJson(text, ours);
    json theirs = json::parse(text, nullptr, false);
    const bool deep = !JsonNestingProblem(text).empty();
    if (theirs.is_discarded() || deep) {
        EXPECT_FALSE(read) << name << ": the reader took what it must give up on";
        return;
    }
    ASSERT_TRUE(read) << name << ": the reader gave up on a document the library reads";
    EXPECT_TRUE(Same(ours, theirs)) << name;
}

TEST(JsonReader, ReadsEveryContentFileAsTheLibraryDoes) {
    const fs::path source = fs::path(BW_TEST_FIXTURES).parent_path().parent_path();
    int files = 0;
    for (const fs::path& tree : {source / "content", fs::path(BW_CONTENT_OUT), fs::path(BW_WORKLOAD),
                                 source / "tests" / "fixtures"}) {
        ASSERT_TRUE(fs::is_directory(tree)) << tree;
        for (const auto& entry : fs::recursive_directory_iterator(tree)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            std::string text;
            ASSERT_TRUE(ReadFile(entry.path().string(), text)) << entry.path();
            Compare(text, entry.path().string());
            ++files;
        }
    }
    EXPECT_GT(files, 100);
}

TEST(JsonReader, HardCasesAsTheLibraryHasThem) {
    auto nested = [](int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); };
    const std::vector<std::string> cases = {
        // numbers at the edges of their kinds
        "0", "-0", "-0.0", "0.1", "1E+2", "1e-2", "2.5e3", "-1.5E-7", "1e400", "-1e400", "1e-400",
        "18446744073709551615", "18446744073709551616", "9223372036854775807", "-9223372036854775808",
        "-9223372036854775809", "123456789012345678901234567890", "4.9e-324", "1.7976931348623157e308",
        "0.30000000000000004", "01", "-", "1.", ".5", "+1", "1e", "1e+", "-01", "0x10", "1.5.2", "Infinity", "NaN",
        // texts and their escapes
        R"("")", R"("plain")", R"("\" \\ \/ \b \f \n \r \t")", R"("\u0041\u00e9\u20AC")", R"("\u0000")",
        R"("\ud83d\ude00")", R"("\uD83D\uDE00 after")", R"("\ud83d")", R"("\ude00")", R"("\ud83d\u0041")",
        R"("\ud83dx")", R"("\u12")", R"("\u12G4")", R"("\x")", "\"tab\there\"", "\"line\nbreak\"",
        "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"", "\"\x7f\"", "\"\xc3\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"", "\"\xff\"", "\"\xe2\x82\"", "\"open", "\"a\" \"b\"",
        // objects and lists
        "{}", "[]", "{ }", "[ ]", R"({"a":1,"a":2})", R"({"a":[1],"b":{},"a":{"c":null}})", R"({"b":1,"a":2})",
        R"([1,2,3])", R"([1,])", R"({"a":1,})", R"({"a" 1})", R"({a:1})", "[1 2]", "[", "{", "]", "[[]]]",
        R"({"":0})", R"([true,false,null])", "tru", "nul", "falsey", "True",
        // white space, a byte order mark, what comes after the value
        " \t\r\n[ 1 ,\t2 ]\n ", "\xef\xbb\xbf{}", "\xef\xbb\xbf \"x\"", "\xef\xbb{}", " \xef\xbb\xbf{}", "\f[]",
        "", "   ", "[] []", "{} x", "1 2", "\xc2\xa0[]",
        std::string("[]\0", 3), std::string("[] \0 x", 6), std::string("1\0", 2), std::string("\0[]", 3),
        std::string("[\0]", 3), std::string("\"a\0\"", 4),
        // nesting at the limit and past it
        nested(limits::kMaxJsonDepth), nested(limits::kMaxJsonDepth + 1),
        std::string(limits::kMaxJsonDepth - 1, '[') + "{\"a\":[]}" + std::string(limits::kMaxJsonDepth - 1, ']'),
        std::string(limits::kMaxJsonDepth, '[') + "{}" + std::string(limits::kMaxJsonDepth, ']'),
    };
    for (const std::string& text : cases) Compare(text, "case " + json(text).dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace
}  // namespace bw::test
