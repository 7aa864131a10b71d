// A component's fields, declared once in its Fields(): the range, unit and
// "must be set" there are what the loader holds content to and what the
// README's table of components says.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "engine_test_util.h"
#include "platform/components.h"
#include "platform/content/field_table.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// Both markers include their line break, so the text between them starts at the beginning of a
// line and the end marker has a line of its own.
const char kTableStart[] = "<!-- component table -->\n";
const char kTableEnd[] = "<!-- end of component table -->\n";

std::string ReadmePath() { return std::string(BW_TEST_FIXTURES) + "/../../README.md"; }

// The table of the engine's own components, as the first engine of a run adds them.
std::string BuiltInTable() {
    // Registering here keeps the table independent of whether an earlier test has made an engine.
    // Both table tests come through here in one process, so registering again must do no harm.
    RegisterBuiltInComponents();
    return ComponentFieldTable();
}

TEST(ComponentTable, TheReadmeShowsTheFieldsTheComponentsDeclare) {
    std::ifstream in(ReadmePath());
    ASSERT_TRUE(in) << ReadmePath();
    std::stringstream buf;
    buf << in.rdbuf();
    std::string readme = buf.str();
    size_t start = readme.find(kTableStart);
    size_t end = readme.find(kTableEnd);
    ASSERT_NE(start, std::string::npos) << "the README marks where its component table is";
    ASSERT_NE(end, std::string::npos);
    // The order matters because end - start is unsigned: with the markers swapped it would wrap to
    // a huge length.
    ASSERT_LT(start, end);
    // The array's size counts the terminating zero, so one less is the length of the text: 25
    // characters for a size of 26. From here on, start to end is the table alone, without its
    // markers.
    start += sizeof kTableStart - 1;
    const std::string table = BuiltInTable();
    // Only the exact value "1" switches to writing. The text outside the markers is kept, and the
    // test then ends without comparing anything.
    if (const char* write = std::getenv("BW_WRITE_README"); write && std::string(write) == "1") {
        readme.replace(start, end - start, table);
        std::ofstream(ReadmePath()) << readme;
        return;
    }
    EXPECT_EQ(readme.substr(start, end - start), table)
        << "the README's component table differs from the components' Fields(); write it again with "
           "BW_WRITE_README=1 build-test/ballworks_tests --gtest_filter='ComponentTable.*'";
}

TEST(ComponentTable, EveryBuiltInComponentHasItsRowsWithUnitsAndRanges) {
    const std::string table = BuiltInTable();
    // Each row is searched for as a whole, so a changed default, range or unit fails as surely as
    // a missing field. A column with nothing to say stays blank, as for the range and unit of
    // bodyType.
    for (const char* row : {
             "| BoxCollider | `density` | number | 1 | 0 to 1e+06 | kg/m^2 |  |",
             "| RigidBody | `angularDamping` | number | 0.05 | 0 to 10000 | 1/s |  |",
             "| RigidBody | `bodyType` | dynamic, kinematic or static | dynamic |  |  |  |",
             "| WheelJoint | `motorSpeed` | number | 0 | -1e+06 to 1e+06 | deg/s |  |",
             "| Camera | `halfHeight` | number | 5 | 0.01 to 1e+06 | m |  |",
         })
        EXPECT_NE(table.find(row), std::string::npos) << row << "\nin\n" << table;
    EXPECT_EQ(table.find("TriangleCollider"), std::string::npos) << "a test's component is not the engine's";
}

// A component that declares a range, a unit alone and a field content must set.
class Gauge : public Behaviour {
    BW_BEHAVIOUR(Gauge)
public:
    float Level = 0.5f;
    Vec2 Reach{1, 1};
    float Spin = 0;
    GameObject* Dial = nullptr;
    void Fields(FieldBinder& f) override {
        // Both ends belong to the range: 0 and 1 are accepted, 1.5 and -0.25 are not.
        f("Level", Level, {0, 1});
        // The range holds for each part of the vector: [0.5, 8] passes, while [2, 9] is refused
        // for its 9.
        f("Reach", Reach, {0.5, 8, "m"});
        // A unit alone does not mean any number goes: the loader still holds the value between
        // -1e+09 and 1e+09, so -1e8 passes and 2e9 does not.
        f("Spin", Spin, Unit("deg/s"));
        f("Dial", Dial, required);
    }
};
BW_REGISTER_BEHAVIOUR(Gauge);

TEST(ComponentFields, TheLoaderHoldsContentToTheDeclaredRanges) {
    const struct {
        const char* fields;
        const char* expected;  // the one message, after "A: "; empty: none
    } cases[] = {
        {R"("Level": 0, "Reach": [0.5, 8])", ""},
        {R"("Level": 1, "Spin": -1e8)", ""},
        {R"("Level": 1.5)", "Gauge.Level must be from 0 to 1, not 1.5"},
        {R"("Level": -0.25)", "Gauge.Level must be from 0 to 1, not -0.25"},
        {R"("Reach": [2, 9])", "Gauge.Reach must be from 0.5 to 8, not 9"},
        {R"("Spin": 2e9)", "Gauge.Spin must be from -1e+09 to 1e+09, not 2e+09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // Every case uses the same directory, so it is cleared before the copy, which would
        // otherwise fail on existing files.
        fs::path dir = fs::temp_directory_path() / ("bw_fields_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::copy(Fixture("basic"), dir, fs::copy_options::recursive);
        // Dial is set in every case; left out, it would add a "must be set" message to the one
        // being tested.
        std::ofstream(dir / "scenes" / "second.json")
            << R"({"objects": [{"name": "B"}, {"name": "A", "components": [{"type": "Gauge", "Dial": "B", )"
            << c.fields << "}]}]}";
        auto lines = CheckContentTree(dir.string());
        // Removed before the checks, because a failing ASSERT returns from the test at once. The
        // messages are already held in lines.
        fs::remove_all(dir);
        if (!*c.expected) {
            EXPECT_TRUE(lines.empty()) << lines[0];
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << lines[0];
        EXPECT_NE(lines[0].find(std::string("second.json: A: ") + c.expected), std::string::npos) << lines[0];
    }
}

}  // namespace
}  // namespace bw::test
