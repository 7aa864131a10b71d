// The object model, lifecycle, destruction, scene loads and timed routines.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "platform/content/content.h"

namespace bw::test {
namespace {

struct Waiter : Behaviour {
    BW_BEHAVIOUR(Waiter)
public:
    int steps = 0;
    // Goes on in a member of the behaviour after the wait, so the engine has to end the routine
    // before the behaviour is freed.
    Routine Run() {
        co_await Wait(1);
        ++steps;
    }
};

// Removes its own object from within its creation, the earliest point at which a behaviour can do
// so, to show that no start follows.
struct SelfRemover : Behaviour {
    BW_BEHAVIOUR(SelfRemover)
public:
    static inline int starts = 0;  // kept outside: the behaviour itself is freed with its object
    void OnCreate() override { engine().DestroyImmediate(&gameObject()); }
    void OnStart() override { ++starts; }
};

// Adds a probe, in its first update, to an object that is there already and to one it makes.
struct ProbeAdder : Behaviour {
    BW_BEHAVIOUR(ProbeAdder)
public:
    GameObject* target = nullptr;
    Probe* added = nullptr;
    Probe* made = nullptr;
    void OnUpdate() override {
        // Updates come every frame; the pointer set by the first one keeps later ones from adding
        // more probes.
        if (added) return;
        added = AddProbe(target, "added");
        made = AddProbe(engine().CreateObject("Made"), "made");
    }
};

class EngineTest : public ::testing::Test {
protected:
    // The log is static and shared by all probes, so entries of an earlier test have to go before
    // this one compares it.
    void SetUp() override { Probe::Log().clear(); }
    Engine engine{FixtureConfig()};
    std::vector<std::string>& log = Probe::Log();
};

// The frame lists its behaviours once and again only after one is added: one
// added while the frame runs is created at once, started before the frame's
// physics and updated from the next frame on, like one on a new object.
TEST_F(EngineTest, ABehaviourAddedDuringAFrameStartsThatFrameAndUpdatesFromTheNext) {
    GameObject* target = engine.CreateObject("Target");
    Probe* old = AddProbe(target, "old");
    auto adder = std::make_unique<ProbeAdder>();
    adder->target = target;
    // The object takes ownership on Attach, so a plain pointer is kept to look at the results.
    ProbeAdder* a = adder.get();
    engine.CreateObject("Adder")->Attach(std::move(adder));
    RunFrames(engine, 1);
    ASSERT_NE(a->added, nullptr);
    // Creation is logged inside the adding call, but the starts of both new probes come in a later
    // pass, after the two creations.
    EXPECT_EQ(log, (std::vector<std::string>{"old:Create", "old:Start", "added:Create", "made:Create", "added:Start",
                                             "made:Start"}));
    EXPECT_EQ(a->added->updates, 0);
    EXPECT_EQ(a->made->updates, 0);
    RunFrames(engine, 2);
    // One frame and then two make 3 updates for the old probe. The added ones missed the first and
    // have 2.
    EXPECT_EQ(old->updates, 3);
    EXPECT_EQ(a->added->updates, 2);
    EXPECT_EQ(a->made->updates, 2);
    engine.Destroy(engine.Find("Made"));
    RunFrames(engine, 2);  // freed at the first frame's end; the lists are made again without it
    // Two more frames bring the counts to 5 and 4. The probe on "Made" was freed with its object,
    // so its count is not read again.
    EXPECT_EQ(old->updates, 5);
    EXPECT_EQ(a->added->updates, 4);
}

TEST_F(EngineTest, CreateRunsWhenFirstActiveAndStartOnceBeforeFirstUpdate) {
    GameObject* parent = engine.CreateObject("Parent");
    parent->SetActive(false);
    GameObject* child = engine.CreateObject("Child", parent);
    Probe* p = AddProbe(child, "c");
    EXPECT_TRUE(log.empty()) << "an object under an inactive parent is not created yet";
    RunFrames(engine, 2);
    EXPECT_EQ(p->updates, 0);

    parent->SetActive(true);
    // No frame has run since the activation: creation happens within SetActive, while the start
    // waits for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"c:Create"}));
    RunFrames(engine, 3);
    EXPECT_EQ(Count(log, "c:Start"), 1);
    // All three frames count, since the start and the first update fall in the same frame here.
    EXPECT_EQ(p->updates, 3);

    p->SetEnabled(false);
    RunFrames(engine, 2);
    EXPECT_EQ(p->updates, 3) << "a disabled behaviour gets no per-frame calls";
    p->SetEnabled(true);
    parent->SetActive(false);
    RunFrames(engine, 2);
    EXPECT_EQ(p->updates, 3) << "an inactive object gets no per-frame calls";
    parent->SetActive(true);
    EXPECT_EQ(Count(log, "c:Create"), 1) << "created once only";
}

TEST_F(EngineTest, FindSeesOnlyActiveObjectsAndClonesHaveNoParent) {
    GameObject* a = engine.CreateObject("Thing");
    EXPECT_EQ(engine.Find("Thing"), a);
    a->SetActive(false);
    EXPECT_EQ(engine.Find("Thing"), nullptr);
    EXPECT_EQ(engine.Find("thing"), nullptr);

    GameObject* clone = engine.Instantiate("Block");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name, "Block(Clone)");
    EXPECT_EQ(clone->parent(), nullptr);
    EXPECT_EQ(clone->childCount(), 1);
    EXPECT_EQ(engine.Find("Block(Clone)"), clone);
    // An unknown template gives null instead of an empty object, so callers have to check the
    // result.
    EXPECT_EQ(engine.Instantiate("NoSuchTemplate"), nullptr);
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrameOrAfterItsDelay) {
    GameObject* now = engine.CreateObject("Now");
    GameObject* later = engine.CreateObject("Later");
    AddProbe(now, "now");
    // The plain pointer dangles once the object is freed; the reference can still be asked whether
    // its object is there.
    ObjectRef nowRef = now;
    engine.Destroy(now);
    engine.Destroy(now);  // twice is harmless
    engine.Destroy(later, 3);
    EXPECT_EQ(engine.Find("Now"), now) << "still there until the frame ends";
    engine.Frame(kDt);
    EXPECT_EQ(engine.Find("Now"), nullptr);
    // The object was handed to Destroy two times, yet its behaviour hears of it once.
    EXPECT_EQ(Count(log, "now:Destroy"), 1);
    EXPECT_FALSE(nowRef) << "a reference kept across the frame reads as gone (the object is freed)";

    // One frame has already run, so these make 179, or 2.98 seconds at 60 a second. The next is
    // the 180th and completes the delay of 3 seconds.
    RunFrames(engine, 178);  // 2.98 s
    EXPECT_NE(engine.Find("Later"), nullptr);
    RunFrames(engine, 1);  // 3 s
    EXPECT_EQ(engine.Find("Later"), nullptr);
}

TEST_F(EngineTest, SceneLoadKeepsSurvivorsAndEndsEverythingElse) {
    ASSERT_TRUE(engine.LoadSceneNow(0).empty());
    GameObject* keeper = engine.CreateObject("Keeper");
    keeper->SurviveLoads();
    GameObject* goner = engine.CreateObject("Goner");
    auto w = std::make_unique<Waiter>();
    Waiter* waiter = w.get();
    goner->Attach(std::move(w));
    waiter->StartRoutine(waiter->Run());
    // Counted before the load, so that the 0 afterwards shows the routine was ended along with its
    // object and not that it never ran.
    EXPECT_EQ(engine.RunningRoutines(), 1);

    // True means only that the load was accepted; the scene changes when the frame ends.
    EXPECT_TRUE(engine.LoadScene(1));
    EXPECT_EQ(engine.CurrentSceneIndex(), 0) << "the load waits for the end of the frame";
    engine.Frame(kDt);
    EXPECT_EQ(engine.CurrentSceneIndex(), 1);
    EXPECT_EQ(engine.Find("Keeper"), keeper);
    EXPECT_EQ(engine.Find("Goner"), nullptr);
    EXPECT_EQ(engine.Find("Crate"), nullptr);
    EXPECT_NE(engine.Find("Marker"), nullptr) << "a template placed in a scene keeps its given name";
    EXPECT_EQ(engine.RunningRoutines(), 0);

    EXPECT_FALSE(engine.LoadScene(2)) << "outside the build list: refused";
    EXPECT_FALSE(engine.LoadScene(-1));
    // A frame is run after the refusals to show that neither left a load waiting.
    engine.Frame(kDt);
    EXPECT_EQ(engine.CurrentSceneIndex(), 1);
}

class Timer : public Behaviour {
    BW_BEHAVIOUR(Timer)
public:
    std::vector<std::uint64_t> fired;  // frame numbers
    // Notes the frame number after each of two equal waits, so one run leaves two entries, the
    // second counted from the first.
    Routine After(float seconds) {
        co_await Wait(seconds);
        fired.push_back(engine().time().frame);
        co_await Wait(seconds);
        fired.push_back(engine().time().frame);
    }
};

TEST_F(EngineTest, RoutinesRunOnTheGameClockAndEndWithTheirOwner) {
    GameObject* o = engine.CreateObject("Clock");
    Timer* t = o->Add<Timer>();
    engine.Frame(kDt);  // frame 1
    t->StartRoutine(t->After(3));
    t->StartRoutine(t->After(3));  // started twice: runs twice
    RunFrames(engine, 400);
    // The routines start after frame 1 and 3 seconds are 180 frames, so they wake at 181 and again
    // at 361. Each number appears once per routine.
    EXPECT_EQ(t->fired, (std::vector<std::uint64_t>{181, 181, 361, 361}));

    engine.time().timeScale = 0.5f;
    t->fired.clear();
    std::uint64_t start = engine.time().frame;
    t->StartRoutine(t->After(1));
    // At half speed a wait of 1 second takes 120 frames. The routine is then in its second wait,
    // which is what the next step cuts off.
    RunFrames(engine, 120);
    ASSERT_EQ(t->fired.size(), 1u) << "waits are in scaled time";
    EXPECT_EQ(t->fired[0], start + 120);
    o->SetActive(false);
    EXPECT_EQ(engine.RunningRoutines(t), 0) << "deactivating the object ends its routines";
    o->SetActive(true);
    // Far more than the 120 frames the second wait needed: an ended routine does not resume when
    // its object becomes active again.
    RunFrames(engine, 300);
    EXPECT_EQ(t->fired.size(), 1u);
}

TEST_F(EngineTest, DuplicateRemovedAtOnceNeverStarts) {
    GameObject* o = engine.CreateObject("Dup");
    // The count is static and outlives the behaviours, so it is set back before use.
    SelfRemover::starts = 0;
    o->Add<SelfRemover>();
    EXPECT_TRUE(o->destroyed()) << "inert, and readable until the frame ends";
    // Taken while the object still exists, so that it can show after the frames that the object
    // was freed.
    ObjectRef ref = o;
    RunFrames(engine, 2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(SelfRemover::starts, 0);
}

}  // namespace
}  // namespace bw::test
