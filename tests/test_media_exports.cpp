// The program exports to the media library only what the library takes from
// it: the engine calls it makes, and the objects both of them hold a copy of
// (an inline variable, a type's typeinfo), which must be the program's one (a
// stop signal noted by the program is seen by the window's loop in the library).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nm_words.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

struct Listed {
    std::set<std::string> all;      // every name with its type's letter: "U name"
    std::set<std::string> defined;  // names defined here, of any kind
};

// `nm` over a file (`options`: -D for the dynamic table alone).
Listed Nm(const std::string& options, const fs::path& file) {
    Listed out;
    for (const auto& w : NmWords(options, file)) {
        if (w.size() < 2) continue;
        const std::string& type = w[w.size() - 2];
        std::string name = w.back().substr(0, w.back().find('@'));
        out.all.insert(type + " " + name);
        if (w.size() == 3 && type != "U" && type != "w") out.defined.insert(name);
    }
    return out;
}

TEST(MediaExports, TheProgramGivesTheMediaLibraryWhatItCallsAndTheOneCopyOfWhatBothHold) {
    const fs::path program = BW_EXECUTABLE;
    const fs::path library = program.parent_path() / "libballworks_media.so";
    ASSERT_TRUE(fs::exists(library)) << library;
    const Listed wanted = Nm("-D", library);
    const Listed exported = Nm("-D", program);
    const Listed inside = Nm("", program);  // its whole symbol table, the exported and the not
    ASSERT_FALSE(wanted.all.empty());
    ASSERT_FALSE(inside.defined.empty()) << "the program has no symbol table to look in";
    int calls = 0, shared = 0;
    for (const std::string& entry : wanted.all) {
        const std::string type = entry.substr(0, entry.find(' ')), name = entry.substr(entry.find(' ') + 1);
        // The engine's own calls: the library cannot load without them.
        if (type == "U" && name.rfind("_ZN2bw", 0) == 0) {
            ++calls;
            EXPECT_TRUE(exported.defined.count(name)) << "not exported: " << name;
        }
        // An object both hold: where the program has it, the library must meet the program's.
        if ((type == "u" || type == "V" || type == "v") && inside.defined.count(name)) {
            ++shared;
            EXPECT_TRUE(exported.defined.count(name)) << "the library would keep a copy of its own: " << name;
        }
    }
    EXPECT_GT(calls, 0);
    EXPECT_GT(shared, 0);  // the stop signal's flag, at least
    // And no more than that: the engine as a whole stays inside the program.
    EXPECT_LT(exported.defined.size(), 200u);
}

}  // namespace
}  // namespace bw::test
