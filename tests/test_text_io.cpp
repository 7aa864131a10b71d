// The game's plain text and file handling: where reports are written, whole
// files read and written, and a script's lines split into words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/automation/automation.h"
#include "platform/core/files.h"
#include "platform/core/text_out.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

std::string TempPath(const std::string& name) {
    return (fs::temp_directory_path() / ("bw_text_io_" + std::to_string(::getpid()) + "_" + name)).string();
}

// The same pieces reach a string, a C file and a string stream byte for byte.
TEST(TextOut, EverySinkGetsTheSameBytes) {
    const std::vector<std::string> pieces = {"level 2 (level1) finished at 73.5 s\n", "", std::string("a\0b", 3),
                                             "{\"frame\":0}\n"};
    std::string expected;
    for (const auto& p : pieces) expected += p;

    std::string text;
    std::ostringstream stream;
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    for (TextOut out : {TextOut(text), TextOut(stream), TextOut(file)}) {
        for (const auto& p : pieces) out.Write(p);
        out.Flush();
    }
    std::rewind(file);
    std::string fromFile;
    ASSERT_TRUE(ReadAll(file, fromFile));
    std::fclose(file);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(stream.str(), expected);
    EXPECT_EQ(fromFile, expected);
}

TEST(Files, WholeFilesGoOutAndComeBackUnchanged) {
    std::string big(100000, 'x');
    for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>(i % 256);
    const std::string cases[] = {"", "one line\n", std::string("\r\n\0\xff tail", 9), big};
    const std::string path = TempPath("round_trip");
    for (const std::string& text : cases) {
        ASSERT_TRUE(WriteFile(path, text));
        std::string asText;
        std::vector<unsigned char> asBytes;
        ASSERT_TRUE(ReadFile(path, asText));
        ASSERT_TRUE(ReadFile(path, asBytes));
        EXPECT_EQ(asText, text);
        EXPECT_EQ(std::string(asBytes.begin(), asBytes.end()), text);
        EXPECT_TRUE(CanOpen(path));
    }
    // A shorter text after a longer one leaves nothing of the old behind.
    ASSERT_TRUE(WriteFile(path, "ab"));
    std::string back = "kept ";
    ASSERT_TRUE(ReadFile(path, back));  // appended to what the string held
    EXPECT_EQ(back, "kept ab");
    fs::remove(path);

    std::string none;
    EXPECT_FALSE(ReadFile(path, none));
    EXPECT_FALSE(CanOpen(path));
    EXPECT_FALSE(WriteFile(TempPath("no_such_folder") + "/file.txt", "x"));
}

// Files whose size is not known until read: a pipe, and /proc, whose files
// claim to be empty.
TEST(Files, FilesOfUnknownSizeAreReadToTheirEnd) {
    std::FILE* pipe = ::popen("head -c 70000 /dev/zero | tr '\\0' 'z'", "r");
    ASSERT_NE(pipe, nullptr);
    std::string fromPipe;
    EXPECT_TRUE(ReadAll(pipe, fromPipe));
    ::pclose(pipe);
    EXPECT_EQ(fromPipe, std::string(70000, 'z'));

    std::string status;
    ASSERT_TRUE(ReadFile("/proc/self/status", status));
    EXPECT_NE(status.find("\nVmHWM:"), std::string::npos);
}

// Names of paths as the game's content lists them: the last name, its
// extension (a leading dot starts none), the name without it.
TEST(Files, PathNamesSplitAsTheirParts) {
    struct Case {
        std::string path, name, extension, stem;
    };
    const Case cases[] = {
        {"templates/box.json", "box.json", ".json", "box"},
        {"a.b.json", "a.b.json", ".json", "a.b"},
        {"sprites/.hidden", ".hidden", "", ".hidden"},
        {"x/..", "..", "", ".."},
        {"x/.", ".", "", "."},
        {"..json", "..json", ".json", "."},
        {"folder/", "", "", ""},
        {"plain", "plain", "", "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileName(c.path), c.name) << c.path;
        EXPECT_EQ(Extension(c.path), c.extension) << c.path;
        EXPECT_EQ(FileStem(c.path), c.stem) << c.path;
    }
    EXPECT_EQ(InFolder("/content/sprites", "a.png"), "/content/sprites/a.png");
    EXPECT_EQ(InFolder("/content/sprites/", "a.png"), "/content/sprites/a.png");
    EXPECT_EQ(InFolder("", "a.png"), "a.png");
}

TEST(Files, FoldersListTheirNamesAndNothingElse) {
    const std::string folder = TempPath("folder");
    fs::remove_all(folder);
    EXPECT_FALSE(FolderNames(folder));
    EXPECT_FALSE(IsFolder(folder));
    EXPECT_FALSE(PathExists(folder));
    fs::create_directories(folder + "/inner");
    ASSERT_TRUE(WriteFile(folder + "/a.json", "{}"));
    ASSERT_TRUE(WriteFile(folder + "/.hidden", ""));
    auto names = FolderNames(folder);
    ASSERT_TRUE(names);
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{".hidden", "a.json", "inner"}));
    EXPECT_TRUE(IsFolder(folder + "/inner"));
    EXPECT_FALSE(IsFolder(folder + "/a.json"));
    EXPECT_TRUE(PathExists(folder + "/a.json"));
    EXPECT_FALSE(FolderNames(folder + "/a.json"));  // a file is no folder
    fs::remove_all(folder);
}

// How script lines fall into words: any blank separates them (tabs, carriage
// returns, form feeds too), "double quotes" hold a name with blanks, and the
// last line needs no newline.
TEST(ScriptWords, LinesSplitIntoWordsAsTheLanguageSays) {
    struct Case {
        std::string script, error;  // error empty: the script loads
    };
    const Case cases[] = {
        {"wait\t1\r\n\fframes\v2", ""},
        {"  tap   \"freeze button\"  \n", ""},
        {"drag \"a b\" c 0.25", ""},
        {"click   Play  \t\r\nshot  out.png ", ""},
        {"pause  off  \r", ""},
        {"\n\n# a comment\n   \t\n", ""},
        {"tap \"freeze button", "line 1: usage: tap X Y | tap NAME"},
        {"tap \"\"", "line 1: usage: tap X Y | tap NAME"},
        {"tap \"a\"b", "line 1: usage: tap X Y | tap NAME"},
        {"wait 1\n\n# c\nrelease x", "line 4: usage: release"},
        {"dump\ndump\t#x\ndump extra", "line 3: usage: dump"},
        {"pause on x", "line 1: usage: pause on | pause off"},
        {"key down", "line 1: usage: key down CODE"},
        {"key down 27 28", "line 1: usage: key down CODE"},
        {"drag a b 0.25 7", "line 1: usage: drag FROM TO"},
        {"ad close\nad  close now", "line 2: usage: ad close"},
        {"pointer down 1", "line 1: usage: pointer down|move|up SX SY"},
        {"click \t \r", "line 1: usage: click NAME"},
        {"frames 2\nwait x", "line 2: usage: wait SECONDS"},
    };
    for (const Case& c : cases) {
        ScriptPlayer player;
        std::string error;
        const bool loaded = player.LoadText(c.script, error);
        if (c.error.empty()) {
            EXPECT_TRUE(loaded) << c.script << ": " << error;
        } else {
            EXPECT_FALSE(loaded) << c.script;
            EXPECT_EQ(error.rfind("script " + c.error, 0), 0u) << c.script << ": " << error;
        }
    }
}

// The game's code writes and reads through the C library and the system's own
// calls alone: the stream library (with its locales) and the filesystem library
// would add a good share to the browser's download.
TEST(TextOut, NoGameSourceUsesTheStreamOrFilesystemLibrary) {
    const fs::path src = fs::path(BW_TEST_FIXTURES).parent_path().parent_path() / "src";
    const char* const streams[] = {"<iostream>", "<sstream>", "<fstream>", "<istream>", "<ostream>", "<iomanip>",
                                   "std::cout", "std::cerr", "stringstream", "std::ifstream", "std::ofstream",
                                   "<filesystem>", "std::filesystem"};
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        std::string text;
        ASSERT_TRUE(ReadFile(entry.path().string(), text)) << entry.path();
        for (const char* s : streams) EXPECT_EQ(text.find(s), std::string::npos) << entry.path() << " uses " << s;
    }
    EXPECT_GT(files, 50u);
}

}  // namespace
}  // namespace bw::test
