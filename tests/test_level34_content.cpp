// The content checker on levels 3 and 4: a scene that breaks what their
// scripts expect is refused with one clear line naming the file, the object
// and the problem.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// A copy of the built content with one file's text edited.
class EditedContent {
public:
    // Copies the whole built tree, then swaps the first occurrence of `from` in `file` for `to`;
    // later occurrences stay. When `from` is absent the text is written back unchanged and found()
    // returns false.
    EditedContent(const std::string& file, const std::string& from, const std::string& to) {
        // The shared counter separates trees within one process and the process id separates test
        // runs going on at once: the second tree of process 4711 is bw_l34_2_4711.
        dir_ = fs::temp_directory_path() /
               ("bw_l34_" + std::to_string(++counter_) + "_" +
                std::to_string(getpid()));
        // Process ids get reused, so a directory left by a run that died may already have this
        // name.
        fs::remove_all(dir_);
        fs::copy(BW_CONTENT_OUT, dir_, fs::copy_options::recursive);
        fs::path p = dir_ / file;
        std::ifstream in(p);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        found_ = s.find(from) != std::string::npos;
        if (found_) s.replace(s.find(from), from.size(), to);
        in.close();
        // "(gone)" is a marker, not replacement text: the file is deleted. Such a case passes an
        // empty `from`, which find() matches at position 0, so found() is still true.
        if (to == "(gone)") fs::remove(p);
        else std::ofstream(p) << s;
    }
    ~EditedContent() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }
    bool found() const { return found_; }

private:
    fs::path dir_;
    bool found_ = false;
    static inline int counter_ = 0;
};

TEST(Level34Content, BrokenScenesAreNamedWithTheirObjectAndProblem) {
    struct Case {
        // `expected` is only part of a line, so a case may leave the ending open, as the Wball one
        // does. Piece numbers in messages count from 0: piece 2 is Slab/Piece3.
        const char *file, *from, *to, *expected;
    } cases[] = {
        {"scenes/level3.json", "\"B3\": \"ball3\", ", "", "level3.json: Polisher: Scene3Script.B3: not set"},
        {"scenes/level3.json", "\"trigger\": true", "\"trigger\": false",
         "level3.json: Polisher: Scene3Script: the polisher needs a trigger collider"},
        {"scenes/level3.json", "{\"type\": \"StrayS3Script\", \"Next\": \"LevelMenu/Next\"}", "{\"type\": \"StrayS3Script\"}",
         "level3.json: tray: StrayS3Script.Next: the next-level button is not set"},
        {"scenes/level3.json", "\"Wball\": \"ball_W\", ", "", "level3.json: Polisher: Scene3Script.Wball: "},
        {"scenes/level4.json", "\"G3\": \"l4_piece3_G\",", "", "level4.json: Slab: Scene4Script.G3: not set"},
        {"scenes/level4.json", "{\"type\": \"Animator\", \"controller\": \"l4_piece3\", \"enabled\": false}",
         "{\"type\": \"AudioSource\", \"clip\": \"click\"}", "level4.json: Slab: Scene4Script: piece 2 ('Slab/Piece3') needs an Animator"},
        {"templates/Cut.json", "", "(gone)", "level4.json: Slab: needs the template \"Cut\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.from);
        EditedContent tree(c.file, c.from, c.to);
        ASSERT_TRUE(tree.found()) << "the scene no longer has the text this case edits";
        auto lines = CheckContentTree(tree.dir());
        // Stops here on an empty result, since the failure message below reads lines[0].
        ASSERT_GE(lines.size(), 1u);
        bool named = false;
        for (auto& l : lines) named = named || l.find(c.expected) != std::string::npos;
        EXPECT_TRUE(named) << lines[0];
    }
}

}  // namespace
}  // namespace bw
