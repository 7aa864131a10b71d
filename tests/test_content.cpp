// Content loading and checking: every broken file is named with its object.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "engine_test_util.h"
#include "platform/content/content.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// A copy of the basic fixture with one scene replaced.
class BrokenTree {
public:
    // The counter and the process id go into the name together, so trees made one after another,
    // or by test processes running side by side, get directories of their own. What an earlier
    // process with the same id left behind is removed first, because a copy without an overwrite
    // option fails on a file that already exists.
    explicit BrokenTree(const std::string& sceneText) {
        dir_ = fs::temp_directory_path() / ("bw_broken_" + std::to_string(++counter_) + "_" +
                                            std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::copy(Fixture("basic"), dir_, fs::copy_options::recursive);
        // The unnamed stream ends with this statement, which flushes and closes the file before a
        // test reads the tree. Opening it truncates, so nothing of the fixture's own second scene
        // remains.
        std::ofstream(dir_ / "scenes" / "second.json") << sceneText;
    }
    ~BrokenTree() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
    // Shared by all trees of the process and raised before use, so the first name has a 1 in it.
    static inline int counter_ = 0;
};

// Each case holds one mistake and the checker must answer it with exactly one line, so a mistake
// that sets off follow-up messages fails here too. An object is named by its path in the scene:
// the child B of A appears as "A/B".
TEST(Content, TheCheckerNamesFileObjectAndProblem) {
    struct Case {
        const char* scene;
        const char* expected;  // a part of the one message
    };
    // The expected texts are matched as parts of the message, which lets the anchor case stop
    // after "one of center, top, " without listing the values that follow.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Wobbler"}]}]})",
         "second.json: A: unknown component or behaviour 'Wobbler'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "sise": [1, 1]}]}]})",
         "second.json: A: BoxCollider has no field 'sise'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "trigger": "yes"}]}]})",
         "second.json: A: BoxCollider.trigger must be true or false"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "nothing"}]}]})",
         "second.json: A: SpriteRenderer.sprite: no sprite 'nothing'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "hush"}]}]})",
         "second.json: A: AudioSource.clip: no sound 'hush'"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
            {"type": "WheelJoint", "connected": "A/Missing"}]}]}]})",
         "second.json: A/B: WheelJoint.connected: no object 'A/Missing' in this file"},
        {R"({"objects": [{"name": "A", "template": "Nope"}]})", "second.json: A: no template \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "bodyType": "wobbly"}]}]})",
         "second.json: A: RigidBody.bodyType: unknown value 'wobbly' (one of dynamic, kinematic or static)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RigidBody", "constraints": "x,spin"}]}]})",
         "second.json: A: RigidBody.constraints: unknown value 'x,spin'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "UiImage", "anchor": "middle"}]}]})",
         "second.json: A: UiImage.anchor: unknown value 'middle' (one of center, top, "},
        {R"({"objects": [{"name": "A", "components": [{"type": "UiImage", "anchor": 3}]}]})",
         "second.json: A: UiImage.anchor: unknown value 3"},
        {R"({"objects": [{"name": "A", "colour": 3}]})", "second.json: A: unknown key 'colour'"},
        {R"({"objects": [{"name": "A",)", "second.json: not valid JSON"},
        {R"({"things": []})", "second.json: a scene must be {\"objects\": [...]}"},
    };
    for (const Case& c : cases) {
        BrokenTree tree(c.scene);
        auto lines = CheckContentTree(tree.dir());
        // An ASSERT, since the checks below read lines[0] and an empty list has none. It leaves
        // the whole test, not just this case.
        ASSERT_EQ(lines.size(), 1u) << c.scene;
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(tree.dir()), std::string::npos) << "the message names the file: " << lines[0];
    }
    // The fixture as it stands gives no message, so those above come from the replaced scene. A
    // directory that is not there is a problem of its own, not a tree with nothing to report.
    EXPECT_TRUE(CheckContentTree(Fixture("basic")).empty());
    EXPECT_EQ(CheckContentTree("/no/such/dir").size(), 1u);
}

// A behaviour with a field the content must set, and one it may leave out.
class NeedsGoal : public Behaviour {
    BW_BEHAVIOUR(NeedsGoal)
public:
    GameObject* Goal = nullptr;
    float Speed = 1;
    void Fields(FieldBinder& f) override {
        // The extra argument is what turns a missing value into a problem; Speed, bound without
        // it, may stay at its initial 1.
        f("Goal", Goal, required);
        f("Speed", Speed);
    }
};
BW_REGISTER_BEHAVIOUR(NeedsGoal);

TEST(Content, ARequiredFieldLeftOutIsOneLine) {
    // A null counts the same as leaving the field out. A name that matches no object is a
    // different problem, reported as the missing object and not as "must be set".
    const struct {
        const char* components;
        const char* expected;  // empty: no problem
    } cases[] = {
        {R"({"type": "NeedsGoal", "Goal": "B"})", ""},
        {R"({"type": "NeedsGoal", "Goal": "B", "Speed": 2})", ""},
        {R"({"type": "NeedsGoal"})", "second.json: A: NeedsGoal.Goal must be set"},
        {R"({"type": "NeedsGoal", "Goal": null, "Speed": 2})", "second.json: A: NeedsGoal.Goal must be set"},
        {R"({"type": "NeedsGoal", "Goal": "Nowhere"})", "NeedsGoal.Goal: no object 'Nowhere' in this file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.components);
        // The scene has a B in every case, so "Goal": "B" finds its object and the component
        // placed on A is the only thing that can go wrong.
        BrokenTree tree(std::string(R"({"objects": [{"name": "B"}, {"name": "A", "components": [)") + c.components +
                        "]}]}");
        auto lines = CheckContentTree(tree.dir());
        // An empty string starts with its terminating zero, so this picks the cases that expect no
        // problem. The message reads lines[0] only when the check fails, and then there is at
        // least one line.
        if (!*c.expected) {
            EXPECT_TRUE(lines.empty()) << lines[0];
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << lines[0];
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }
}

// A behaviour that names a sound on another object.
class Listens : public Behaviour {
    BW_BEHAVIOUR(Listens)
public:
    AudioSource* Sound = nullptr;
    // Content gives the path of an object, and the loader binds the AudioSource found on it; an
    // object without one is an error.
    void Fields(FieldBinder& f) override { f("Sound", Sound); }
};
BW_REGISTER_BEHAVIOUR(Listens);

// One scene is tried with two versions of the template: without a sound on the template's Box the
// reference must fail, even though the scene's Box has one, and with a sound it must resolve. The
// path "Rig/Box" starts at the template's root, while the message gives the speaker's full place
// in the scene, "Holder/Rig/Speaker".
TEST(Content, ATemplatePlacedInASceneFindsAndNamesItsReferencesFromItsOwnRoot) {
    // The scene has a "Box" of its own, with a sound: the template's "Box" is the one meant.
    const std::string scene = R"({"objects": [{"name": "Holder", "children": [{"template": "Rig"}]},
        {"name": "Box", "components": [{"type": "AudioSource"}]}]})";
    // BOX marks where a component goes and is replaced before the text is written out, each time
    // in a copy. The search is case-sensitive, so it passes over the name "Box" that comes
    // earlier.
    const std::string rig = R"({"name": "Rig", "children": [{"name": "Box", "components": [BOX]},
        {"name": "Speaker", "components": [{"type": "Listens", "Sound": "Rig/Box"}]}]})";
    {
        BrokenTree tree(scene);
        std::ofstream(tree.dir() + "/templates/Rig.json") << std::string(rig).replace(rig.find("BOX"), 3, "");
        auto lines = CheckContentTree(tree.dir());
        const std::string expected =
            "templates/Rig.json: Holder/Rig/Speaker: Listens.Sound: object 'Rig/Box' has no AudioSource";
        // Other lines may come beside this one; the test asks only that it is among them.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(expected) != std::string::npos; }))
            << (lines.empty() ? "no message" : lines[0]);
    }
    BrokenTree tree(scene);
    std::ofstream(tree.dir() + "/templates/Rig.json")
        << std::string(rig).replace(rig.find("BOX"), 3, R"({"type": "AudioSource"})");
    // Declared after the tree, so it is destroyed before the tree's directory is removed.
    Engine engine(EngineConfig{tree.dir()});
    ASSERT_TRUE(engine.LoadSceneNow(1).empty());
    GameObject* speaker = engine.Find("Speaker");
    ASSERT_NE(speaker, nullptr);
    AudioSource* sound = speaker->Get<Listens>()->Sound;
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->gameObject().Path(), "Holder/Rig/Box") << "the template's own Box, not the scene's";
}

TEST(Content, ComponentReferencesResolveByPathAndType) {
    BrokenTree tree(R"({"objects": [
      {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Rig", "children": [
        {"name": "Wheel", "components": [{"type": "CircleCollider"}, {"type": "RigidBody"}]},
        {"name": "Body", "components": [{"type": "BoxCollider"}, {"type": "RigidBody"},
          {"type": "WheelJoint", "connected": "Rig/Wheel", "useMotor": true, "motorSpeed": -360}]}]}]})");
    Engine engine(EngineConfig{tree.dir()});
    ASSERT_TRUE(engine.LoadSceneNow(1).empty());
    GameObject* body = engine.Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Get<WheelJoint>()->connected, engine.Find("Wheel"));
    // Thirty frames are half a second, in which a steady -360 degrees a second would make -180.
    // The limit of -10 checks the direction and leaves room for the motor to get up to speed.
    RunFrames(engine, 30);
    EXPECT_LT(engine.Find("Wheel")->localRotation, -10) << "the motor turns the wheel clockwise";
}

}  // namespace
}  // namespace bw::test
