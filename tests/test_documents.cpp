// The parsed content files a process shares between its loaders (the start
// check's and the game's, a new one after the content changed): a file is
// parsed once while its text stays the same, and again once it changes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/content/documents.h"
#include "platform/engine.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(Documents, LoadersShareAParseUntilTheFileChangesEvenToTheSameLength) {
    const fs::path dir = fs::temp_directory_path() / ("bw_documents_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    Write(dir / "build.json", R"({"scenes": ["a", "b"]})");
    Write(dir / "scenes" / "a.json", R"({"objects": [{"name": "First"}]})");
    Write(dir / "scenes" / "b.json", R"({"objects": []})");
    {
        EngineConfig config;
        config.contentDir = dir.string();
        Engine engine(std::move(config));
        std::vector<ContentError> errors;
        Documents before(engine);
        auto a1 = before.Get("scenes/a.json", errors);
        auto b1 = before.Get("scenes/b.json", errors);
        // One byte changed, in a block of eight of its own, and one changed far apart.
        for (const char* text : {R"({"objects": [{"name": "Firsu"}]})", R"({"objects": [{"name": "Lirsu"}]})"}) {
            Write(dir / "scenes" / "a.json", text);
            Documents after(engine);
            auto a2 = after.Get("scenes/a.json", errors);
            auto b2 = after.Get("scenes/b.json", errors);
            ASSERT_TRUE(a1 && a2 && b1 && b2);
            EXPECT_EQ(b2, b1) << "an unchanged file is not parsed again";
            EXPECT_NE(a2, a1);
            EXPECT_EQ(a2->dump(), nlohmann::json::parse(text).dump());
            a1 = a2;
        }
        EXPECT_TRUE(errors.empty());
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace bw::test
