// Every touch is answered: a piece or control that cannot act now says "not yet"
// (a shake, a dim flash, a soft tock and a buzz where the sound is on) in the
// very frame of the press, without changing what the level does; the piece to
// touch now shows itself; a busy control looks busy and says when it is ready.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "behaviours/LandingPuff.h"
#include "behaviours/TouchFeedback.h"
#include "frame/GlobalValue.h"
#include "frame/LevelBadge.h"
#include "levels/Scene1Script.h"
#include "levels/Scene5Script.h"
#include "level_session.h"
#include "run_game.h"
#include "platform/automation/dump.h"

namespace bw::test {
namespace {

using nlohmann::ordered_json;

// The dump's entry for the object named `name` (null when none is shown).
ordered_json ObjectIn(const ordered_json& dump, const std::string& name) {
    // Gives back a copy of the first entry with that name, in the dump's order, so later objects
    // sharing the name are not looked at.
    for (const auto& o : dump["objects"])
        if (o["name"].get<std::string>() == name) return o;
    // Becomes a JSON null, not an empty object, which is what the callers test with is_null().
    return nullptr;
}

// The fields of the behaviour of class `cls` on that object (null when it has none).
ordered_json BehaviourIn(const ordered_json& object, const std::string& cls) {
    // Takes the null that ObjectIn may return, so the two calls can be nested. The contains() test
    // is needed because a const JSON object must not be indexed with a key it lacks.
    if (object.is_null() || !object.contains("behaviours")) return nullptr;
    for (const auto& b : object["behaviours"])
        if (b["class"].get<std::string>() == cls) return b["fields"];
    return nullptr;
}

// The level script's own fields: whatever class on whichever object, "Scene..." by name.
ordered_json LevelFields(const ordered_json& dump) {
    // rfind with position 0 can match only at the start, so it is a prefix test: "Scene5Script"
    // passes and "MyScene" does not. The first such behaviour in dump order wins.
    for (const auto& o : dump["objects"])
        if (o.contains("behaviours"))
            for (const auto& b : o["behaviours"])
                if (b["class"].get<std::string>().rfind("Scene", 0) == 0) return b["fields"];
    return nullptr;
}

// The running count of refusals on that object. A missing object or one without TouchFeedback
// counts as 0, so the count before a press can be set against the count after it in either case.
int Refusals(const ordered_json& dump, const std::string& look) {
    ordered_json f = BehaviourIn(ObjectIn(dump, look), "TouchFeedback");
    return f.is_null() ? 0 : f["Refusals"].get<int>();
}

// The level's demo script up to and including its first line `upTo`.
std::string DemoUpTo(const std::string& scene, const std::string& upTo) {
    // A file that does not open gives no lines, so the loop is skipped and the failure below
    // reports it.
    std::ifstream in(std::string(BW_CONTENT_OUT) + "/demo/" + scene + ".txt");
    std::string out, line;
    while (std::getline(in, line)) {
        // Each line gets its newline back, the last one too, so a caller can add more commands
        // straight after the result.
        out += line + "\n";
        // The whole line must match: a trailing blank or a carriage return in the demo would make
        // it miss.
        if (line == upTo) return out;
    }
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller still gets the
    // whole demo text and plays on.
    ADD_FAILURE() << "no line '" << upTo << "' in the demo of " << scene;
    return out;
}

// One row of the table: play `before`, press once, and expect `look` to answer.
struct Refusal {
    const char* what;
    const char* scene;
    // May begin with "demo:", then a line of the scene's demo, a newline and more commands. The
    // demo is then played up to that line and the commands follow. The newline is required, as the
    // split in the test looks for it.
    const char* before;  // the script up to the moment of the press
    const char* press;   // one frame: the press that cannot act
    // Need not be the name in `press`: "machinebutton" is pressed and "MachineButton" answers, and
    // two handles are pressed by position instead of by name.
    const char* look;    // the object whose pictures answer
};

// Each row brings its level to a state where the pressed thing exists but cannot act. Rows are
// independent, as every one is played in a fresh session.
const Refusal kRefusals[] = {
    {"a locked rubber piece", "level1", "wait 1", "press rubber3", "rubber3"},
    {"a piece before its turn (the needle still runs)", "level1", "wait 1\ntap chock1\nwait 0.5\ntap chock2\nwait 1",
     "press rubber1", "rubber1"},
    {"chock 2 before chock 1", "level1", "wait 1", "press chock2", "chock2"},
    {"level 3's second gate first", "level3", "wait 1", "press chock2", "chock2"},
    {"the freeze button before the tray is in", "level2", "wait 1", "press \"freeze button\"", "freeze button"},
    {"the freeze button while it freezes", "level2", "wait 1\ndrag tray Freezer 1.2\nwait 1\ntap \"freeze button\"\nwait 1",
     "press \"freeze button\"", "freeze button"},
    {"level 7's box before its pieces are in", "level7", "wait 1", "press \"box open2\"", "box open2"},
    {"level 1's machine button within its five seconds", "level1", "demo:tap machinebutton\nwait 1",
     "press machinebutton", "MachineButton"},
    {"level 5's handle once turned (it has let go of its collider)", "level5", "wait 1\ntap handle\nwait 1",
     "press -0.52 2.97", "handle"},
    {"level 6's handle once pulled", "level6", "wait 1\ntap handle\nwait 1", "press -5 0.2", "handle"},
};

// Each row is played with sound on and off. State dumped before and after the press shows the
// answer, and a second session that idles for the same frame shows what the level would have done
// without the press.
TEST(TouchAnswers, APressThatCannotActIsAnsweredInItsOwnFrameAndChangesNothingElse) {
    for (const Refusal& r : kRefusals) {
        for (bool sound : {true, false}) {
            SCOPED_TRACE(std::string(r.what) + (sound ? ", sound on" : ", sound off"));
            LevelSession s;
            s.Arrive(r.scene, "R", "R", sound);
            std::string before_script = r.before;
            if (before_script.rfind("demo:", 0) == 0) {
                // For "demo:tap machinebutton\nwait 1" the newline is at 22, so substr(5, 17) is
                // "tap machinebutton" and substr(23) is "wait 1". The result is the demo through
                // that tap, then the wait.
                size_t end = before_script.find('\n');
                before_script = DemoUpTo(r.scene, before_script.substr(5, end - 5)) + before_script.substr(end + 1);
            }
            s.Play(before_script);
            ordered_json before = DumpState(s.engine);
            // Vibrations are a running total that the set-up may already have raised, so only the
            // difference over the press is compared.
            const long buzzes = s.engine.input().vibrations();
            const auto frame = s.engine.time().frame;
            s.Play(r.press);
            // The twin below idles for exactly one frame, so a press that took longer would leave
            // the two sessions at different moments and the comparison would mean nothing.
            ASSERT_EQ(s.engine.time().frame, frame + 1) << "the press is one frame";
            ordered_json after = DumpState(s.engine);

            EXPECT_EQ(Refusals(after, r.look), Refusals(before, r.look) + 1);
            ordered_json answer = BehaviourIn(ObjectIn(after, r.look), "TouchFeedback");
            ASSERT_FALSE(answer.is_null());
            // Both are still above zero at the end of the pressed frame, which shows that the
            // answer began in it and not a frame later.
            EXPECT_GT(answer["Shake"].get<float>(), 0);
            EXPECT_GT(answer["Flash"].get<float>(), 0);
            // The shake is drawn only: beside a twin that was not pressed, the object
            // stands where the level (and its animations) put it, and the level is the same.
            LevelSession twin;
            // Same scene, colour, sound and script as the first session, then one idle frame in
            // place of the press. Comparing with the dump from before the press would not do,
            // since animations and timers move on in that frame.
            twin.Arrive(r.scene, "R", "R", sound);
            twin.Play(before_script);
            twin.Play("frames 1");
            ordered_json untouched = DumpState(twin.engine);
            // Compared exactly, with no tolerance: two sessions given the same script must land on
            // the same numbers.
            for (const char* key : {"x", "y", "rot"})
                EXPECT_EQ(ObjectIn(after, r.look)[key], ObjectIn(untouched, r.look)[key]) << key;
            EXPECT_EQ(LevelFields(after), LevelFields(untouched)) << "the level goes on as if nothing was pressed";

            ordered_json cue = ObjectIn(after, "NotYet(Clone)");
            ASSERT_FALSE(cue.is_null()) << "the tock's object is there either way";
            EXPECT_EQ(cue["audio"]["playing"].get<bool>(), sound);
            EXPECT_EQ(cue["audio"]["clip"], "not_yet");
            EXPECT_EQ(s.engine.input().vibrations(), buzzes + (sound ? 1 : 0)) << "no buzz with the sound off";

            // A look that is shaking is drawn off its place, and comes back.
            GameObject* look = s.Find(r.look);
            ASSERT_TRUE(look);
            // The pointer is lifted first, then 0.6 s gives the shake time to run out. Offset 0
            // and scale 1 are the values at rest.
            s.Play("release\nwait 0.6");
            // An object may carry several pictures, and each of them has to come back to its
            // place.
            for (SpriteRenderer* pic : look->GetAll<SpriteRenderer>()) {
                EXPECT_EQ(pic->nudge.x, 0);
                EXPECT_EQ(pic->nudgeScale, 1);
            }
        }
    }
}

TEST(TouchAnswers, ThePieceToDragNowPulsesUntilHeldAndTheOthersDoNot) {
    LevelSession s;
    s.Arrive("level1");
    s.Play("wait 1\ntap chock1\nwait 0.5\ntap chock2\nwait 4");
    // Looks the piece up afresh on each call. A missing piece or one without TouchFeedback counts
    // as not pulsing, and so does a held one even if its Pulse flag is still set.
    auto pulse = [&](const char* piece) {
        auto* f = s.Find(piece) ? s.Find(piece)->Get<TouchFeedback>() : nullptr;
        return f && f->Pulse && !f->Held;
    };
    ASSERT_TRUE(pulse("rubber1")) << "the needle has stopped: the first piece beckons";
    EXPECT_FALSE(pulse("rubber2"));
    // The scale is sampled a little way into the pulse.
    s.Play("wait 0.3");
    float grown = s.Find("rubber1")->Get<SpriteRenderer>()->nudgeScale;
    EXPECT_GT(grown, 1) << "it is drawn a little larger as it pulses";
    // No release follows here, so the piece stays held until the drag below ends, and the scale
    // must already be back to 1 in the pressed frame.
    s.Play("press rubber1");
    EXPECT_FALSE(pulse("rubber1")) << "held: no pulse";
    EXPECT_EQ(s.Find("rubber1")->Get<SpriteRenderer>()->nudgeScale, 1);
    // Carries the held piece to its place, keeps it there for 0.7 s and lets go. Only then is the
    // turn passed to rubber2.
    s.Play("move -1.3 2.3\nwait 0.7\nrelease\nwait 0.2");
    EXPECT_TRUE(pulse("rubber2")) << "the next piece takes over";
}

TEST(TouchAnswers, ABusyButtonIsDimmedAndPopsWithAReadyNoteWhenItCanActAgain) {
    LevelSession s;
    s.Arrive("level2");
    // The tray has to be in the freezer first, or the tap would be refused instead of starting the
    // wait.
    s.Play("wait 1\ndrag tray Freezer 1.2\nwait 1\ntap \"freeze button\"");
    auto* f = s.Find("freeze button")->Get<TouchFeedback>();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Busy);
    EXPECT_LT(s.Find("freeze button")->Get<SpriteRenderer>()->shade.r, 1) << "dimmed while it waits";
    const int frames = s.FramesUntil([&] { return !f->Busy; }, 60 * 10);
    ASSERT_LE(frames, 60 * 10);
    // Dumped as soon as Busy clears, with no frame run in between, so the level's own T2 flag is
    // checked at the moment the look changes.
    ordered_json now = DumpState(s.engine);
    EXPECT_EQ(LevelFields(now)["T2"], true) << "ready exactly when the button can act";
    EXPECT_GT(f->Ready, 0);
    ordered_json cue = ObjectIn(now, "Ready(Clone)");
    ASSERT_FALSE(cue.is_null());
    EXPECT_TRUE(cue["audio"]["playing"].get<bool>());
}

// The autoplay's level timings, measured before any of the touch answers: an
// answer is drawn and heard, and never changes when a level ends.
TEST(TouchAnswers, TheAutoplayKeepsItsLevelTimingsInEveryColour) {
    // These are the complete expected output, in order: a changed time, a missing level or an
    // extra line fails the comparison.
    const std::vector<std::string> want = {
        "level 1 (level1) finished at 73.5 s", "level 2 (level2) finished at 83.9 s",
        "level 3 (level3) finished at 93.7 s", "level 4 (level4) finished at 122.9 s",
        "level 5 (level5) finished at 148.6 s", "level 6 (level6) finished at 166.4 s",
        "level 7 (level7) finished at 175.4 s", "level 8 (car) finished at 183.5 s",
    };
    for (const char* colour : {"R", "G", "W", "WR"}) {
        SCOPED_TRACE(colour);
        // 2>&1 joins the error stream to the output, so a warning printed there also shows up as
        // an unexpected line.
        GameOutput run = RunCommand(std::string(BW_EXECUTABLE) + " --autoplay --headless --colour " + colour + " 2>&1");
        ASSERT_EQ(run.code, 0) << run.out;
        std::vector<std::string> lines;
        // Splits the output at newlines. "a\nb" gives "a" and "b", since a last line without a
        // newline ends at the size of the text. "a\n" gives only "a", because the next start
        // equals the size and the loop stops.
        for (size_t at = 0, end; at < run.out.size(); at = end + 1) {
            end = run.out.find('\n', at);
            if (end == std::string::npos) end = run.out.size();
            lines.push_back(run.out.substr(at, end - at));
        }
        EXPECT_EQ(lines, want);
    }
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

// ---- progress and the ending ----------------------------------------------------

TEST(Progress, OneMarkPerLevelOfTheBuildListSaysDoneThisOneAndToCome) {
    // Two entries of the build list are not levels, so a list of 10 holds 8 and a list of 2 holds
    // none.
    EXPECT_EQ(LevelBadge::LevelCount(10), 8);
    EXPECT_EQ(LevelBadge::LevelCount(11), 9) << "a ninth level counts itself";
    EXPECT_EQ(LevelBadge::LevelCount(2), 0);
    // The first number is the mark's level and the second the level being played: lower is done,
    // equal is now, higher is to come.
    EXPECT_STREQ(LevelBadge::MarkFor(2, 3), "progress_done");
    EXPECT_STREQ(LevelBadge::MarkFor(3, 3), "progress_now");
    EXPECT_STREQ(LevelBadge::MarkFor(4, 3), "progress_todo");

    LevelSession s;
    s.Arrive("level3");
    s.Frames(1);
    const int levels = static_cast<int>(s.engine.buildList().size()) - 2;
    GameObject* badge = s.Find("LevelBadge");
    ASSERT_TRUE(badge);
    ASSERT_EQ(badge->childCount(), levels);
    // Starts far to the left of any real offset, so the first mark passes the left-to-right check.
    float lastX = -1e9f;
    for (int i = 0; i < levels; ++i) {
        auto* mark = badge->Child(i)->Get<UiImage>();
        ASSERT_TRUE(mark);
        // Children count from 0 and levels from 1, so child 2 stands for level 3, the one being
        // played.
        EXPECT_EQ(mark->sprite.name(), LevelBadge::MarkFor(i + 1, 3));
        EXPECT_GT(mark->offset.x, lastX) << "left to right";
        lastX = mark->offset.x;
    }
    auto* image = badge->Get<UiImage>();
    EXPECT_LE(lastX - badge->Child(0)->Get<UiImage>()->offset.x, image->size.x) << "no wider than the badge";
}

TEST(Ending, TheLastLevelFinishesTheFactoryAndTheMenuShowsItForThisRunOnly) {
    {
        // The inner block ends this session before factoryDone is read again below, where it must
        // be false before a second session has even begun.
        LevelSession s;
        s.Arrive("car");
        std::ifstream in(std::string(BW_CONTENT_OUT) + "/demo/car.txt");
        // Reads the file byte for byte, blanks and newlines included. The extra parentheses around
        // the first argument keep the line from being parsed as a function declaration.
        std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        s.Play(script);
        EXPECT_TRUE(GlobalValue::factoryDone);
        EXPECT_TRUE(s.Find("FactoryParty(Clone)")) << "the bigger party plays";
        EXPECT_TRUE(s.Find("StarParty(Clone)") || s.Find("Next")) << "and the usual end of a level as well";
        std::string error;
        // The menu is started on the same engine, so this is still the same run and the flag must
        // outlive the change of scene.
        ASSERT_TRUE(StartGame(s.engine, "main_menu", error)) << error;
        s.Frames(2);
        EXPECT_TRUE(s.Find("FactoryDone(Clone)")) << "the menu wears the medal";
    }
    EXPECT_FALSE(GlobalValue::factoryDone) << "a new launch starts afresh: nothing is saved";
    LevelSession s;
    s.Arrive("level2");
    // Level 2 needs two taps: the first starts the freezing, and the 5.5 s let the button become
    // ready, as a tap while it is busy is refused.
    s.Play("wait 1\ndrag tray Freezer 1.2\nwait 1\ntap \"freeze button\"\nwait 5.5\ntap \"freeze button\"\nwait 0.5");
    ASSERT_TRUE(s.Find("Next")) << "level 2 is done";
    EXPECT_FALSE(GlobalValue::factoryDone) << "another level is not the end";
    EXPECT_FALSE(s.Find("FactoryParty(Clone)"));
}

}  // namespace
}  // namespace bw::test


namespace bw::test {
namespace {

// ---- waits filled, and each level's story ----------------------------------------

int Live(LevelSession& s, const std::string& name) {
    // Counts objects that are active in the scene and not marked destroyed. Each condition adds 0
    // or 1, so inactive ones and those already destroyed but still listed are left out.
    int n = 0;
    for (GameObject* o : s.engine.Objects()) n += o->name == name && o->activeInScene() && !o->destroyed();
    return n;
}

TEST(Story, Level5sGlobeHoldsTheBallsInThePlayersColourAndEmptiesAsTheyDrop) {
    for (const char* type : {"R", "G", "W", "WR"}) {
        SCOPED_TRACE(type);
        LevelSession s;
        s.Arrive("level5", LevelSession::NameOf(type), type);
        s.Frames(1);
        auto* script = s.Find("Dispenser")->Get<Scene5Script>();
        GameObject* globe = script->Globe();
        ASSERT_TRUE(globe);
        // Counts the globe's balls that are still switched on, so a ball leaves the count whether
        // it is hidden or taken out of the globe.
        auto waiting = [&] {
            int n = 0;
            for (GameObject* b : globe->children()) n += b->activeSelf();
            return n;
        };
        ASSERT_EQ(waiting(), Scene5Script::kBalls);
        for (GameObject* b : globe->children()) EXPECT_EQ(LevelSession::SpriteOf(b), std::string("ball_") + type);
        s.Play("tap handle");
        EXPECT_TRUE(s.Find("Dispenser")->Get<TouchFeedback>()->Working) << "the dispenser runs";
        // After each drop the globe is checked at once: with n balls dropped, kBalls - n must
        // remain, so the total stays kBalls throughout.
        for (int dropped = 1; dropped <= Scene5Script::kBalls; ++dropped) {
            s.FramesUntil([&] { return script->ballCount() == dropped; }, 60 * 5);
            EXPECT_EQ(waiting(), Scene5Script::kBalls - dropped) << "one leaves the globe with each drop";
        }
        s.FramesUntil([&] { return s.Find("Next") != nullptr; }, 60 * 10);
        EXPECT_FALSE(s.Find("Dispenser")->Get<TouchFeedback>()->Working) << "and stops with the level";
    }
}

TEST(Story, Level6sMachineShowsThePlayersColour) {
    for (const char* type : {"R", "G", "W", "WR"}) {
        LevelSession s;
        s.Arrive("level6", LevelSession::NameOf(type), type);
        s.Frames(1);
        EXPECT_EQ(LevelSession::SpriteOf(s.Find("Machine")), std::string("l6_machine_") + type);
    }
}

TEST(Waits, ACutLeavesItsMarkAndCrumbsAndTheMarksGoWithTheStrip) {
    LevelSession s;
    s.Arrive("level1");
    std::ifstream in(std::string(BW_CONTENT_OUT) + "/demo/level1.txt");
    std::string script, line;
    int cuts = 0;
    // Up to the first cut point, then one cut.
    while (std::getline(in, line) && !(line == "tap Cut" && cuts++ == 0)) script += line + "\n";
    s.Play(script);
    ASSERT_EQ(Live(s, "CutMark(Clone)"), 0);
    // A press alone, not a tap, so the mark is looked for in the frame of the cut and not after
    // the release.
    s.Play("press Cut");
    EXPECT_EQ(Live(s, "CutMark(Clone)"), 1) << "in the frame of the cut";
    s.Play("release\nwait 0.2");
    GameObject* crumbs = s.Find("Crumbs");
    ASSERT_TRUE(crumbs);
    EXPECT_GT(crumbs->Get<ParticleEmitter>()->liveParticles(), 0);
    // Starts at 2 because the first cut is already made. The 3.1 s before each tap let the
    // previous cut finish, and the loop brings the total to kCuts / 2.
    for (int k = 2; k <= Scene1Script::kCuts / 2; ++k) s.Play("wait 3.1\ntap Cut");
    EXPECT_EQ(Live(s, "CutMark(Clone)"), Scene1Script::kCuts / 2);
    s.Play("wait 3.1");
    EXPECT_EQ(Live(s, "CutMark(Clone)"), 0) << "the cut strip gave way to its pieces, marks and all";
}

TEST(Waits, Level4sKnivesThrowSparksAtEachChop) {
    LevelSession s;
    s.Arrive("level4");
    s.Play("wait 1\ntap \"Cut(Clone)\"");
    int seen = 0;
    for (int f = 0; f < 60 * 2 && seen < 3; ++f) {
        s.Frames(1);
        // Reset every frame, so seen is how many of the three bursts exist at the same time and
        // not a sum over frames. The loop ends early once all three are there together, or after
        // 120 frames.
        seen = 0;
        for (const char* name : {"Sparks1", "Sparks2", "Sparks3"}) seen += s.Find(name) != nullptr;
    }
    EXPECT_EQ(seen, 3) << "a burst with each of the three strokes";
}

TEST(Waits, ADroppedBallLandsInAPuffOfDustAFewTimesAtMost) {
    LevelSession s;
    s.Arrive("level5");
    s.Play("wait 0.5\ntap handle");
    auto* script = s.Find("Dispenser")->Get<Scene5Script>();
    // Stops when the first ball is out, while it is still falling, which is why its puff count is
    // expected to be 0 below.
    s.FramesUntil([&] { return script->ballCount() == 1; }, 60 * 5);
    GameObject* ball = s.Find("Ball(Clone)");
    ASSERT_TRUE(ball);
    auto* puff = ball->Get<LandingPuff>();
    ASSERT_TRUE(puff);
    EXPECT_EQ(puff->Puffs, 0);
    const int frames = s.FramesUntil([&] { return Live(s, "Puff(Clone)") > 0; }, 60 * 3);
    EXPECT_LE(frames, 60 * 3) << "it lands within three seconds";
    // Leaves time for further bounces, so the upper limit is tested and not just the first
    // landing.
    s.Play("wait 6");
    EXPECT_GE(puff->Puffs, 1);
    EXPECT_LE(puff->Puffs, LandingPuff::kMaxPuffs);
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

// Level 1's press judders while it makes the balls; its button, busy on it,
// keeps its own dimmed look rather than the press's.
TEST(Waits, AMachineJuddersWhileItRunsAndItsBusyButtonStaysDimmed) {
    LevelSession s;
    s.Arrive("level1");
    // DemoUpTo ends its text with a newline, so "wait 1" becomes a line of its own.
    s.Play(DemoUpTo("level1", "tap machinebutton") + "wait 1");
    GameObject* press = s.Find("PressBase");
    GameObject* button = s.Find("MachineButton");
    ASSERT_TRUE(press && button);
    auto* work = press->Get<TouchFeedback>();
    ASSERT_TRUE(work && work->Working);
    float lift = 0;
    for (int f = 0; f < 10; ++f) {
        s.Frames(1);
        // Keeps the highest offset of ten frames, since a juddering picture may be at rest in any
        // single one of them.
        lift = std::max(lift, press->Get<SpriteRenderer>()->nudge.y);
        EXPECT_FLOAT_EQ(button->Get<SpriteRenderer>()->shade.r, TouchFeedback::kBusyDim);
        EXPECT_EQ(press->Get<SpriteRenderer>()->shade.r, 1) << "the press itself is not dimmed";
    }
    EXPECT_GT(lift, 0) << "drawn a little off its place as it judders";
    // The machine's work ends with the button's wait, so once Working clears the press must be at
    // rest and the button no longer busy, with no further frame run.
    s.FramesUntil([&] { return !work->Working; }, 60 * 6);
    EXPECT_EQ(press->Get<SpriteRenderer>()->nudge.y, 0) << "back at rest when the button is ready";
    EXPECT_FALSE(button->Get<TouchFeedback>()->Busy);
}

}  // namespace
}  // namespace bw::test
