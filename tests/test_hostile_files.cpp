// Files made to hurt the game: content nested without end, pictures whose
// header says they are huge, sounds whose pages lie about their length, files
// cut short or empty, endless scripts, full disks and a stop from outside. Each
// is one clear line and a failing exit, or a run that goes on soundly.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/app.h"
#include "engine_test_util.h"
#include "platform/content/content.h"
#include "platform/core/assets.h"
#include "platform/core/files.h"
#include "platform/core/json_depth.h"
#include "platform/core/limits.h"
#include "platform/engine.h"
#include "run_game.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// The result of ReadFile is dropped here, so a test learns that a file could not be read only from
// the text it gets back, as the recording test does when it looks for the closing "end" line.
std::string Slurp(const std::string& path) {
    std::string s;
    ReadFile(path, s);
    return s;
}

// The parent folder is made first because an ofstream creates no folders. Binary mode keeps every
// byte as given, and the unnamed stream is closed at the end of its statement, so the whole file
// is on disk before the caller goes on. A file already there is replaced.
void Put(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A copy of a fixture of ours in a folder of this test and process, to break.
class Tree {
public:
    // Must be built inside a running test, as the folder takes that test's name. The process id
    // keeps parallel runs apart. Two trees with the same name in one test share a folder, so the
    // first must be gone before the second is built, as happens when each loop pass has its own.
    explicit Tree(const std::string& name, const std::string& fixture = "basic") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("bw_hostile_" + std::string(info->name()) + "_" + name + "_" +
                                            std::to_string(getpid()));
        // A run that was killed may have left a folder with this name; its files would otherwise
        // mix with the fresh copy.
        fs::remove_all(dir_);
        fs::copy(Fixture(fixture), dir_, fs::copy_options::recursive);
    }
    // A symbolic link in the tree is removed as a link, so what it points at, such as /dev/zero,
    // stays untouched.
    ~Tree() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }
    // Gives a string, not a path, and binds tighter than +, so tree / "a.json" + ": text" is the
    // file's full path with the text after it.
    std::string operator/(const std::string& file) const { return (dir_ / file).string(); }

private:
    fs::path dir_;
};

// Gives the lines themselves as text, not their number; it is the message shown when a count of
// lines is wrong.
std::string Count(const std::vector<std::string>& lines) { return ::testing::PrintToString(lines); }

// The bytes go through unsigned char first: where char is signed, 0xFF would widen to 0xFFFFFFFF
// and fill the higher bytes too. The caller makes sure that four bytes are there from `at`.
std::uint32_t Be32(const std::string& s, size_t at) {
    return (std::uint32_t(static_cast<unsigned char>(s[at])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(s[at + 1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(s[at + 2])) << 8) | std::uint32_t(static_cast<unsigned char>(s[at + 3]));
}
// Highest byte first, as PNG stores its numbers: 65535 is written as 00 00 FF FF. It overwrites in
// place and never makes the string longer.
void PutBe32(std::string& s, size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) s[at + static_cast<size_t>(k)] = static_cast<char>((v >> (24 - 8 * k)) & 0xFF);
}
// Lowest byte first, as Ogg and WAV store theirs: 0xFFFFFFF0 in four bytes is F0 FF FF FF. At most
// eight bytes make sense, the width of `v`.
void PutLe(std::string& s, size_t at, std::uint64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) s[at + static_cast<size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// The CRC-32 of PNG chunks.
std::uint32_t PngCrc(const std::string& s, size_t at, size_t n) {
    // This form works from the lowest bit up, starts from all ones and is inverted at the end;
    // leaving out either step gives a sum that no PNG reader accepts.
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = at; i < at + n; ++i) {
        c ^= static_cast<unsigned char>(s[i]);
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// Ogg's page checksum, over the page with its checksum field as zeros.
std::uint32_t OggCrc(std::string page) {
    // The page was passed by value, so clearing bytes 22 to 25 leaves the caller's copy as it was.
    // The page must hold at least those 26 bytes.
    for (int k = 22; k < 26; ++k) page[static_cast<size_t>(k)] = 0;
    // Unlike the PNG sum, this one starts at zero, works from the highest bit down and is not
    // inverted at the end, so the two functions cannot stand in for each other.
    std::uint32_t c = 0;
    for (unsigned char b : page) {
        c ^= std::uint32_t(b) << 24;
        for (int k = 0; k < 8; ++k) c = c & 0x80000000u ? (c << 1) ^ 0x04C11DB7u : c << 1;
    }
    return c;
}

// ---- 1. nesting ------------------------------------------------------------------------

std::string Nested(int depth, bool objects) {
    // Nested(2, true) is {"a":{"a":1}} and Nested(2, false) is [[1]]. Every opener is closed, so
    // the text is valid JSON and its depth is the only thing a reader can refuse.
    std::string s;
    for (int i = 0; i < depth; ++i) s += objects ? "{\"a\":" : "[";
    s += "1";
    for (int i = 0; i < depth; ++i) s += objects ? "}" : "]";
    return s;
}

TEST(JsonNesting, IsMeasuredOutsideStringsWithTheLineItGoesTooDeep) {
    EXPECT_EQ(JsonNestingProblem(Nested(256, false)), "");
    EXPECT_EQ(JsonNestingProblem(Nested(257, true)), "lists and objects nested more than 256 deep (line 1)");
    EXPECT_EQ(JsonNestingProblem("{\"a\": \"" + std::string(1000, '[') + "\\\" [\"}"), "") << "brackets in a text";
    EXPECT_NE(JsonNestingProblem("\n\n" + Nested(300, false)).find("(line 3)"), std::string::npos);
    EXPECT_EQ(JsonNestingProblem("]]]]" + Nested(10, false)), "") << "stray closers are the parser's to report";
}

// Every reader of content refuses a file nested 100,000 deep with one line
// naming it, never a crash (the recursion it would drive stays unreached).
TEST(JsonNesting, EveryContentFileDeeperThanTheLimitIsOneLineNamingIt) {
    struct Case {
        const char* file;
        std::string text;
    } cases[] = {
        {"scenes/second.json", "{\"objects\": [{\"name\": \"Deep\", \"x\": " + Nested(100000, true) + "}]}"},
        {"templates/Block.json", "{\"name\": \"Block\", \"children\": " + Nested(100000, false) + "}"},
        {"build.json", "{\"scenes\": " + Nested(100000, false) + "}"},
        {"animations/bob.json", "{\"states\": {\"Idle\": {\"tracks\": [{\"property\": \"position\", \"keys\": " +
                                    Nested(100000, true) + "}]}}}"},
        {"animations/bob.json", "{\"states\": {\"Idle\": {\"length\": 1}}, \"transitions\": [" +
                                    Nested(10000, false) + "]}"},
    };
    // Each pass gets a tree of its own, so a file broken for one case cannot add a line to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Tree tree("deep");
        // The broken animation fixture's scene has an Animator on bob.json; its file is put right first.
        fs::copy(Fixture("broken/animation_loop_type"), tree.dir(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Without this the fixture's own animation fault would be a second line beside the one
        // expected. It has to come before the case's file is written, because two of the cases
        // break this same file again.
        Put(tree / "animations/bob.json", R"({"states": {"Idle": {"length": 1}}})");
        Put(tree / c.file, c.text);
        auto lines = CheckContentTree(tree.dir());
        ASSERT_EQ(lines.size(), 1u) << Count(lines);
        // rfind with position 0 can match only at the very start, so this asks whether the line
        // begins with the file's path and the message; what follows, such as the line number, is
        // left open.
        EXPECT_EQ(lines[0].rfind(tree / c.file + ": lists and objects nested more than 256 deep", 0), 0u) << lines[0];
    }
}

// sprites.json is the build's: a deep one is said, and the pictures keep their default sizes.
TEST(JsonNesting, ADeepSpritesTableIsSaidAndLeftAside) {
    Tree tree("sprites");
    Put(tree / "sprites.json", "{\"red\": " + Nested(100000, true) + "}");
    Assets assets(tree.dir());
    // The capture starts only after the Assets object is built, so the message has to come from
    // the lookup itself.
    testing::internal::CaptureStderr();
    const SpriteAsset* red = assets.FindSprite("red");
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(red, nullptr);
    // The default pixels per unit: the refused table costs the sprite its own size but not the
    // picture.
    EXPECT_EQ(red->ppu, 128);
    EXPECT_NE(said.find("sprites.json: lists and objects nested more than 256 deep"), std::string::npos) << said;
}

// ---- 2. sounds -----------------------------------------------------------------------------

std::string Tone() { return Slurp(Fixture("hostile/tone.ogg")); }

// Where each page of an Ogg file starts.
std::vector<size_t> Pages(const std::string& d) {
    // A page is a header of 27 bytes, a table of as many bytes as byte 26 says, and a body as long
    // as the table's bytes added up. With one entry of 30 the page is 27 + 1 + 30 = 58 bytes, and
    // the next one starts there. The walk ends at the first place without a full header or the
    // "OggS" mark.
    std::vector<size_t> at;
    for (size_t p = 0; p + 27 <= d.size() && d.compare(p, 4, "OggS") == 0;) {
        at.push_back(p);
        size_t n = static_cast<unsigned char>(d[p + 26]), body = 0;
        for (size_t k = 0; k < n; ++k) body += static_cast<unsigned char>(d[p + 27 + k]);
        p += 27 + n + body;
    }
    return at;
}

// `at` must be the start of a page. Call this after the other changes to the page, since the
// checksum covers them all; a later edit would make it wrong again.
void MendPage(std::string& d, size_t at) {
    const std::vector<size_t> pages = Pages(d);
    // The first start beyond `at` is where this page ends; for the last page there is none, and
    // the end of the file is taken.
    auto next = std::upper_bound(pages.begin(), pages.end(), at);
    const size_t end = next == pages.end() ? d.size() : *next;
    PutLe(d, at + 22, OggCrc(d.substr(at, end - at)), 4);
}

TEST(ClipLength, AGoodOggIsItsLengthAndABrokenOneIsRefusedWithWhy) {
    const std::string good = Tone();
    const std::vector<size_t> pages = Pages(good);
    // The cases below rely on this count: the messages number pages from 1, so pages[1] is their
    // page 2 and the last is page 3.
    ASSERT_EQ(pages.size(), 3u);
    const size_t last = pages.back();
    // Writes the granule position, eight bytes at offset 6 of the last page, from which the length
    // is told. With `mend` the checksum is made right again, so the reader gets past it and has to
    // judge the value itself; without it the checksum is what must fail.
    auto granule = [&](std::uint64_t g, bool mend) {
        std::string d = good;
        PutLe(d, last + 6, g, 8);
        if (mend) MendPage(d, last);
        return d;
    };
    // The cuts fall at three different places, in a page's body, in its header and exactly between
    // two pages. In the last of these every remaining page is whole, and only the missing final
    // page gives the cut away.
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;  // empty: sound, 0.1 s
    } cases[] = {
        {"as made", good, ""},
        {"last granule all ones, checksum mended", granule(~std::uint64_t(0), true), "its last page gives no length"},
        {"last granule all ones", granule(~std::uint64_t(0), false), "page 3 fails its checksum"},
        {"last granule an hour, checksum mended", granule(22050ull * 3600, true), "packets can hold"},
        {"a page's version", [&] { std::string d = good; d[pages[1] + 4] = 1; MendPage(d, pages[1]); return d; }(),
         "page 2 has a version Ogg does not have"},
        {"cut inside a page", good.substr(0, last + 40), "the file ends inside page 3"},
        {"cut inside a page header", good.substr(0, last + 10), "the file ends inside the header of page 3"},
        {"cut at a page boundary", good.substr(0, last), "it stops before its last page"},
        {"zero bytes", "", "the file is empty"},
        {"not a sound", "just text, for a while", "not an Ogg Vorbis or WAV file"},
    };
    Tree tree("ogg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(tree / "sounds/tone.ogg", c.bytes);
        // Starts at a length no sound has, so a reader that reports success without setting it
        // fails the comparison with 0.1.
        float seconds = -1;
        std::string why;
        const bool ok = ReadClipLength(tree / "sounds/tone.ogg", seconds, why);
        if (!*c.says) {
            EXPECT_TRUE(ok) << why;
            EXPECT_NEAR(seconds, 0.1f, 1e-4f);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
        }
    }
}

TEST(ClipLength, AWavIsTheLengthOfTheDataItHolds) {
    std::string wav = Slurp(Fixture("basic/sounds/beep.wav"));
    float whole = 0, cut = 0;
    std::string why;
    ASSERT_TRUE(ReadClipLength(Fixture("basic/sounds/beep.wav"), whole, why)) << why;
    Tree tree("wav");
    // Its data chunk says 4 GB; the file holds half of what it held.
    const size_t data = wav.find("data");
    // The offsets below are counted from this mark, so the test stops here if the fixture has
    // none.
    ASSERT_NE(data, std::string::npos);
    // Keeps everything up to the data chunk, its 8 bytes of name and size, and half of the sound
    // bytes after them.
    std::string lying = wav.substr(0, data + 8 + (wav.size() - data - 8) / 2);
    // The size field follows the four letters of the name. The length must come from the bytes
    // that are there, hence half of the whole clip below, and not from this number.
    PutLe(lying, data + 4, 0xFFFFFFF0u, 4);
    Put(tree / "sounds/beep.wav", lying);
    ASSERT_TRUE(ReadClipLength(tree / "sounds/beep.wav", cut, why)) << why;
    EXPECT_NEAR(cut, whole / 2, 0.01f);
    // Cut just before the chunk's name, the file still begins as a WAV but has no sound in it,
    // which is refused rather than taken as a length of zero.
    Put(tree / "sounds/beep.wav", wav.substr(0, data));
    EXPECT_FALSE(ReadClipLength(tree / "sounds/beep.wav", cut, why));
    EXPECT_EQ(why, "no sound data (a data chunk) in it");
}

// A broken sound is refused by the check, once, naming it: never a scene left
// waiting on the length its header gives.
TEST(ClipLength, TheCheckRefusesABrokenSoundOnce) {
    Tree tree("click");
    // The length 12 is given because the text holds zero bytes; without it the string would end
    // after the first five. The RIFF size of 4 covers just the word WAVE, so the file is well
    // formed but empty.
    Put(tree / "sounds/beep.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
    auto lines = CheckContentTree(tree.dir());
    ASSERT_EQ(lines.size(), 1u) << Count(lines);
    EXPECT_EQ(lines[0], tree.dir() + ": cannot decode sounds/beep.wav: no sound data (a data chunk) in it");
}

// ---- 3. pictures ---------------------------------------------------------------------------

TEST(PictureHeader, SizesBeyondTheLimitsAndBrokenHeadersAreRefusedBeforeDecoding) {
    const std::string good = Slurp(Fixture("basic/sprites/red.png"));
    // In a PNG the width is at byte 16 and the height at 20, after the 8-byte signature and the
    // header chunk's length and name. The pixel data stays that of the small picture, so the
    // accepted sizes show that only the header is read.
    auto sized = [&](std::uint32_t w, std::uint32_t h, bool mend) {
        std::string d = good;
        PutBe32(d, 16, w);
        PutBe32(d, 20, h);
        // The checksum at byte 29 covers the chunk's name and its data, 4 + 13 = 17 bytes from
        // byte 12, but not the length before them.
        if (mend) PutBe32(d, 29, PngCrc(d, 12, 17));
        return d;
    };
    // Byte 24 is the bit depth and 25 the colour type. The checksum is always mended here, so that
    // the value is what gets refused.
    auto byte = [&](size_t at, char v) {
        std::string d = good;
        d[at] = v;
        PutBe32(d, 29, PngCrc(d, 12, 17));
        return d;
    };
    const int side = static_cast<int>(Be32(good, 16));
    // Two limits are tried apart. 8192 x 2048 is exactly 16777216 pixels and passes both; 4097 x
    // 4097 is 16785409, too many although each side is allowed; 8193 x 1 has few pixels but too
    // long a side. 2^31 does not fit a signed 32-bit number and must still be printed as a
    // positive size.
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;  // empty: sound
    } cases[] = {
        {"as made", good, ""},
        {"the largest on a side", sized(8192, 2048, true), ""},
        {"65535 x 65535", sized(65535, 65535, true), "it is 65535 x 65535 pixels; a picture is 1 to 8192 on a side"},
        {"8193 wide", sized(8193, 1, true), "it is 8193 x 1 pixels"},
        {"over the pixel budget", sized(4097, 4097, true), "at most 16777216 pixels in all"},
        {"2^31 on a side", sized(1u << 31, 1u << 31, true), "it is 2147483648 x 2147483648 pixels"},
        {"no width", sized(0, 1, true), "it is 0 x 1 pixels"},
        {"a size, checksum not mended", sized(65535, 65535, false), "its header (IHDR) fails its checksum"},
        {"a bit depth PNG has not", byte(24, 3), "a bit depth, colour type or method that PNG does not have"},
        {"a colour type PNG has not", byte(25, 5), "a bit depth, colour type or method"},
        {"cut inside the header", good.substr(0, 20), "the file ends inside its header"},
        {"zero bytes", "", "the file is empty"},
        {"not a PNG", "GIF89a, honestly", "not a PNG file"},
    };
    Tree tree("png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(tree / "sprites/red.png", c.bytes);
        int w = 0, h = 0;
        std::string why;
        const bool ok = ReadPngHeader(tree / "sprites/red.png", w, h, why);
        if (!*c.says) {
            EXPECT_TRUE(ok) << why;
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
        }
    }
    int w = 0, h = 0;
    std::string why;
    // The loop leaves its last broken file in place, so the good picture is put back before its
    // width is compared with the one read straight from its bytes.
    Put(tree / "sprites/red.png", good);
    ASSERT_TRUE(ReadPngHeader(tree / "sprites/red.png", w, h, why));
    EXPECT_EQ(w, side);
}

// The check says the picture is there but cannot be decoded, once for all the
// objects that use it ("no sprite" is for a picture that is not there).
TEST(PictureHeader, TheCheckSaysABrokenPictureCannotBeDecodedOnce) {
    Tree tree("floor");
    std::string d = Slurp(Fixture("basic/sprites/red.png"));
    PutBe32(d, 16, 65535);
    PutBe32(d, 20, 65535);
    // Without the mended checksum the line would speak of the checksum and not of the size.
    PutBe32(d, 29, PngCrc(d, 12, 17));
    Put(tree / "sprites/red.png", d);
    auto lines = CheckContentTree(tree.dir());
    ASSERT_EQ(lines.size(), 1u) << Count(lines);
    EXPECT_EQ(lines[0].rfind(tree.dir() + ": cannot decode sprites/red.png: it is 65535 x 65535 pixels", 0), 0u)
        << lines[0];
    // The same tree is checked a second time, so the new reason must come from the file as it is
    // now and not from the first check.
    Put(tree / "sprites/red.png", std::string(100, 'x'));
    lines = CheckContentTree(tree.dir());
    ASSERT_EQ(lines.size(), 1u) << Count(lines);
    EXPECT_EQ(lines[0], tree.dir() + ": cannot decode sprites/red.png: not a PNG file (its first bytes are not a PNG's)");
}

// ---- endless files -------------------------------------------------------------------------

// A content file that never ends (a link to /dev/zero) is read no further than
// its kind may be long: one line naming it, never the memory of the machine.
TEST(EndlessFiles, AreReadNoFurtherThanTheirLimit) {
    struct Case {
        const char* file;
        std::string says;
    } cases[] = {
        {"scenes/second.json", "/scenes/second.json: larger than a content file may be (16 MiB)"},
        {"templates/Block.json", "/templates/Block.json: larger than a content file may be (16 MiB)"},
        {"sprites/red.png", ": cannot decode sprites/red.png: larger than a picture or sound may be (64 MiB)"},
        {"sounds/beep.wav", ": cannot decode sounds/beep.wav: larger than a picture or sound may be (64 MiB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Tree tree("endless");
        // A link cannot be made over an existing name, so the fixture's own file goes first.
        fs::remove(tree / c.file);
        fs::create_symlink("/dev/zero", tree / c.file);
        auto lines = CheckContentTree(tree.dir());
        ASSERT_EQ(lines.size(), 1u) << Count(lines);
        // Scenes and templates are named by their full path, so those texts go on from the folder
        // with a slash; pictures and sounds are named after the folder and a colon. The whole line
        // is compared, since the limit differs between the two kinds.
        EXPECT_EQ(lines[0], tree.dir() + c.says);
    }
}

// ---- 4. writing files ----------------------------------------------------------------------

TEST(WritingFiles, AFileIsWrittenWholeOrNotAtAll) {
    Tree tree("write");
    const std::string target = tree / "out.txt";
    std::string why;
    ASSERT_TRUE(WriteFile(target, "first", &why)) << why;
    // The second write goes over an existing file and must leave only the new text, with nothing
    // of the first.
    ASSERT_TRUE(WriteFile(target, "second", &why)) << why;
    EXPECT_EQ(Slurp(target), "second");
    // Nothing is left beside it.
    auto names = FolderNames(tree.dir()).value_or(std::vector<std::string>{});
    // Counts every name that begins with the target's, so a helper file left behind as out.txt
    // with an ending would make it two.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("out.txt", 0) == 0; }),
              1);
    // /dev/full can be opened but refuses every write for lack of space, so this tries a failure
    // in the writing itself; the missing folder below tries one before any byte is written.
    EXPECT_FALSE(WriteFile("/dev/full", "x", &why));
    EXPECT_EQ(why, "cannot write: No space left on device");
    EXPECT_FALSE(WriteFile(tree / "no/such/folder.txt", "x", &why));
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
    // A device has to be written through and not replaced by a new file of the same name.
    EXPECT_TRUE(WriteFile("/dev/null", "into nothing", &why)) << "not a plain file: written as it is";
}

TEST(WritingFiles, TargetsAreCheckedWhenTheOptionIsRead) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--headless --frames 2 --bench-out /nonexistent-dir/b.txt", "ballworks: --bench-out /nonexistent-dir/b.txt: no folder /nonexistent-dir\n"},
        {"--headless --script - --record /tmp", "ballworks: --record needs a file to write, not '/tmp'\n"},
        {"--headless --script - --record /proc/version", "ballworks: --record /proc/version: cannot write in /proc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        GameOutput r = RunGame(c.args, "dump\n");
        EXPECT_EQ(r.code, 2) << r.out;
        // Only the beginning is compared, because the line about /proc goes on after the part
        // given here; the other two texts include their line break and so cover the full line.
        EXPECT_EQ(r.out.rfind(c.says, 0), 0u) << r.out;
    }
}

TEST(WritingFiles, AShotThatCannotBeWrittenIsOneLineAndExitTwo) {
    GameOutput r = RunGame("--headless --script -", "frames 1\nshot /dev/full\n");
    EXPECT_EQ(r.code, 2);
    // Comparing the whole output, not just its start, proves that nothing else was said before or
    // after the one line.
    EXPECT_EQ(r.out, "ballworks: standard input line 2: shot /dev/full: cannot write /dev/full (cannot write: No space "
                     "left on device)\n");
    // The bad shot stands after a thousand frames, but its folder can be checked as soon as the
    // script is read.
    r = RunGame("--headless --script -", "frames 1000\nshot /nonexistent-dir/a.png\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "ballworks: standard input line 2: shot /nonexistent-dir/a.png: no folder /nonexistent-dir\n")
        << "found before the run";
}

// ---- 5. a stop from outside ----------------------------------------------------------------

// The game on a script that would run for hours, stopped by `signal` once its
// first screenshot is in place; the exit status.
int StopAfterFirstShot(const std::string& script, const std::string& recording, const std::string& shot, int signal) {
    // The child becomes the game, while the parent keeps its process id to signal it and collect
    // its status.
    const pid_t child = fork();
    if (child == 0) {
        // The game's output would otherwise mix with that of the tests.
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        // On success this does not return. The list of arguments must end in a null pointer, and
        // the cast is needed because a variable argument list gives a bare null constant no
        // pointer type.
        execl(BW_EXECUTABLE, BW_EXECUTABLE, "--headless", "--script", script.c_str(), "--record", recording.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if the game could not be started. _exit ends the child without the cleanup
        // and buffered output it inherited from the test process; 127 is the shell's status for a
        // command it could not run.
        _exit(127);
    }
    // The game runs on its own clock; this waits for it, against a deadline.
    for (int i = 0; i < 6000 && !PathExists(shot); ++i) usleep(10000);
    // The wait above is at most 6000 times 10 ms, about a minute. The signal is sent even if no
    // shot has appeared, so a game that hangs at its start does not hold the test in that loop.
    kill(child, signal);
    int status = 0;
    // Blocks until the child has ended and collects it, so no dead process is left; the raw status
    // is returned for the caller to take apart.
    waitpid(child, &status, 0);
    return status;
}

TEST(StopSignals, AHeadlessRunWritesItsRecordingAndItsReplayEndsTheSame) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        Tree tree("stop" + std::to_string(signal));
        const std::string shot = tree / "started.png", recording = tree / "session.txt";
        // The shot tells the test that the script is truly running; a signal sent earlier could
        // meet the game while it is still starting.
        std::string script = "frames 30\nshot " + shot + "\n";
        // These waits keep the run from ending by itself, so an exit can only come from the
        // signal.
        for (int i = 0; i < 100; ++i) script += "wait 3600\n";
        Put(tree / "long.txt", script);
        const int status = StopAfterFirstShot(tree / "long.txt", recording, shot, signal);
        // A process killed by the signal has no exit status of its own, so this separates a game
        // that handled the signal and left in order from one that was cut down.
        ASSERT_TRUE(WIFEXITED(status)) << "died of the signal";
        // The shell's custom for a run ended by a signal: SIGHUP is 1 and gives 129, SIGINT 2
        // gives 130, SIGTERM 15 gives 143.
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        const std::string text = Slurp(recording);
        // The closing line is looked for from the end of the text; a recording cut off in the
        // middle would lack it.
        ASSERT_NE(text.rfind("\nend "), std::string::npos) << "no whole recording";
        // The recording is itself a script. Played back, it must print the same state that the
        // stopped run left in the .dump file beside it.
        GameOutput replay = RunGame("--headless --script " + recording, "", "", false);
        EXPECT_EQ(replay.code, 0);
        EXPECT_TRUE(replay.out == Slurp(recording + ".dump")) << "the replay ends elsewhere";
    }
}

// ---- 6. scripts ----------------------------------------------------------------------------

TEST(ScriptLimits, AnEndlessOrHugeScriptIsOneLineAndExitTwo) {
    // /dev/zero holds no line breaks, so the limit on bytes is the one that has to stop the
    // reading.
    GameOutput r = RunGame("--headless --script /dev/zero");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "ballworks: /dev/zero: a script is at most 32 MiB (33554432 bytes)\n");
    std::string lines;
    // The <= makes one line more than allowed: 1000001 lines of two bytes, about 2 MB. That is far
    // below the limit on bytes, so only the number of lines can be refused.
    for (long i = 0; i <= limits::kMaxScriptLines; ++i) lines += "#\n";
    r = RunGame("--headless --script -", lines);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "ballworks: standard input: a script is at most 1000000 lines\n");
    // Takes off the last "#" and its line break, which leaves exactly the largest number allowed.
    lines.resize(lines.size() - 2);
    r = RunGame("--headless --script -", lines);
    EXPECT_EQ(r.code, 0) << "a million lines is a script";
}

// ---- 7. the check's cost -------------------------------------------------------------------

// Each file's objects are freed before the next is checked, so none piles up
// under the next one's check, however many scenes the build list has.
TEST(CheckCost, TheCheckKeepsNoObjectOfAFileItIsDoneWith) {
    // The build list names the fixture's two scenes and fifty copies of the second, 52 in all, so
    // objects kept from each file would show clearly in the count at the end.
    Tree tree("many");
    std::string list = "{\"scenes\": [\"start\", \"second\"";
    const std::string scene = Slurp(tree / "scenes/second.json");
    for (int i = 0; i < 50; ++i) {
        Put(tree / ("scenes/copy" + std::to_string(i) + ".json"), scene);
        list += ", \"copy" + std::to_string(i) + "\"";
    }
    Put(tree / "build.json", list + "]}");
    EngineConfig config;
    config.contentDir = tree.dir();
    // The engine is made here and not through CheckContentTree, because it must still be alive
    // after the check to be asked what it holds.
    Engine engine(std::move(config));
    auto errors = engine.loader().CheckAll();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].Text());
    EXPECT_EQ(engine.heldObjects(), 0u);
}

// ---- 8. messages ---------------------------------------------------------------------------

TEST(Messages, AFaultOfATemplateUsedByManyScenesIsSaidOnce) {
    // The faulty template is read five times, twice for each of the two scenes and once by itself,
    // and one line must come of it.
    Tree tree("once");
    Put(tree / "templates/Block.json",
        R"({"name": "Block", "components": [{"type": "BoxCollider", "size": [1, 1], "friction": -5}]})");
    // Both scenes place the template twice, and the check reads it on its own too.
    for (const char* scene : {"scenes/start.json", "scenes/second.json"})
        Put(tree / scene, R"({"objects": [{"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
            {"name": "A", "template": "Block"}, {"name": "B", "template": "Block"}]})");
    auto lines = CheckContentTree(tree.dir());
    ASSERT_EQ(lines.size(), 1u) << Count(lines);
    // The line names the template's own file, where the fault can be put right, and not the scenes
    // or the objects A and B that use it.
    EXPECT_EQ(lines[0], tree / "templates/Block.json" + ": Block: BoxCollider.friction must be from 0 to 100, not -5");
}

// Values are tried on both sides of a range where it matters: 1x1 is below the smallest window and
// 9000x100 too wide, though its height is allowed. Each text repeats the value that was given,
// except the last, which is compared only as far as the range.
TEST(Messages, NumberOptionsSayTheirRange) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--window 1x1", "--window needs a size like 1280x720, from 64x64 to 8192x8192, not '1x1'"},
        {"--window 9000x100", "--window needs a size like 1280x720, from 64x64 to 8192x8192, not '9000x100'"},
        {"--headless --frames 0", "--frames needs a whole number of frames, 1 to 999999999, not '0'"},
        {"--ad-delay 5000", "--ad-delay needs a number of seconds from 0 to 3600, not '5000'"},
        {"--headless --frame-time 1", "--frame-time needs seconds from 0.001 to 0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        GameOutput r = RunGame(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out.rfind(std::string("ballworks: ") + c.says, 0), 0u) << r.out;
    }
}

}  // namespace
}  // namespace bw::test
