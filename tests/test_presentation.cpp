// Presentation: animator and particle timelines on the game clock, the camera
// and UI mapping, audio sources, and drawing through the window backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine_test_util.h"
#include "platform/audio/audio.h"
#include "platform/render/ui_layout.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/window.h"

namespace bw::test {
namespace {

// A behaviour with one button operation, to see what a UI button calls.
class ButtonProbe : public Behaviour {
    // The macro makes the class known to the engine by name, so a UiButton can reach it through
    // the string "ButtonProbe".
    BW_BEHAVIOUR(ButtonProbe)
public:
    // Holds the argument of every call in order, so a test can check both how often the operation
    // ran and what it was given.
    std::vector<std::string> calls;
    // The name bound here must equal the text in a button's operation field. The lambda writes
    // into this object's own list, so two probes never mix their calls.
    void Operations(OperationBinder& op) override {
        op("OnB1", [this](const std::string& s) { calls.push_back(s); });
    }
};

// gtest builds a new fixture object for each test, so every test starts with its own engine and
// can change the scene freely.
class PresentTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can count on a loaded
    // scene.
    void SetUp() override { ASSERT_TRUE(engine.LoadSceneNow(0).empty()); }
    Engine engine{FixtureConfig("present")};
    // Finds an object by its full path, such as "Toy/Art", and returns the first match. The tests
    // use the result without a null check, so a path asked for must exist in the fixture scene.
    GameObject* Obj(const std::string& path) {
        for (GameObject* o : engine.Objects())
            if (o->Path() == path) return o;
        ADD_FAILURE() << "no object " << path;
        return nullptr;
    }
};

// ---- animators ------------------------------------------------------------------

TEST_F(PresentTest, AnimatorLoopsItsDefaultStateOnTheGameClock) {
    Animator* anim = Obj("Toy")->Get<Animator>();
    GameObject* art = Obj("Toy/Art");
    GameObject* light = Obj("Toy/Light");
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FALSE(light->activeSelf()) << "the start pose is set before the first frame";

    // Idle: y goes 0 -> 1 -> 0 over a second, Light switches on at 0.5 s; the state loops.
    struct Case { int frame; float y; bool light; };
    // Frames are counted from the start of the scene at 60 a second. Frame 15 is 0.25 s, half way
    // up the first ramp, so y is 0.5. Frames 75 and 90 repeat 15 and 30 one cycle later, which
    // shows the loop.
    const Case cases[] = {{15, 0.5f, false}, {30, 1.0f, true}, {45, 0.5f, true}, {60, 0.0f, false},
                          {75, 0.5f, false}, {90, 1.0f, true}};
    // Holds the frames already run, since the cases give totals: going from frame 15 to frame 30
    // runs 15 more, not 30.
    int done = 0;
    for (const Case& c : cases) {
        RunFrames(engine, c.frame - done);
        done = c.frame;
        EXPECT_NEAR(art->localPosition.y, c.y, 1e-3) << "frame " << c.frame;
        EXPECT_EQ(light->activeSelf(), c.light) << "frame " << c.frame;
        EXPECT_EQ(art->localPosition.x, 0);
    }
}

TEST_F(PresentTest, AnimatorTriggersMoveBetweenStatesAndAHeldClipKeepsItsLastFrame) {
    Animator* anim = Obj("Toy")->Get<Animator>();
    GameObject* art = Obj("Toy/Art");
    RunFrames(engine, 10);
    // The trigger is noted at once, in lastTrigger, but the state changes in the next frame.
    anim->SetTrigger("Go");
    EXPECT_EQ(anim->lastTrigger, "Go");
    RunFrames(engine, 1);
    EXPECT_EQ(anim->currentState(), "Spin");
    EXPECT_NEAR(art->localRotation, 0, 1e-3) << "a state starts from its first key";

    // The frame that entered Spin posed it at time 0, so these 30 frames are exactly half of its
    // second: half of 360 degrees is 180.
    RunFrames(engine, 30);  // 0.5 s into Spin
    EXPECT_NEAR(art->localRotation, 180, 0.1);
    EXPECT_NEAR(art->localScale.x, 2, 1e-3);
    EXPECT_NEAR(art->localScale.y, 0.5f, 1e-3);
    Color c = art->Get<SpriteRenderer>()->color;
    EXPECT_NEAR(c.g, 0.5f, 1e-3);
    EXPECT_NEAR(c.a, 0.75f, 1e-3);

    RunFrames(engine, 30);  // Spin has ended: on to Rest, whose sprite steps green -> red
    EXPECT_EQ(anim->currentState(), "Rest");
    EXPECT_EQ(art->Get<SpriteRenderer>()->sprite.name(), "green");
    // A state writes just the properties it has tracks for. Anything else keeps the value the
    // earlier state left there.
    EXPECT_NEAR(art->localRotation, 360, 1e-3) << "Rest has no rotation track: Spin's last frame stays";
    RunFrames(engine, 20);
    EXPECT_EQ(art->Get<SpriteRenderer>()->sprite.name(), "red");
    // Two more seconds, long enough for a wrongly looping clip to show green again or leave the
    // state.
    RunFrames(engine, 120);
    EXPECT_EQ(anim->currentState(), "Rest") << "a clip that does not loop holds";
    EXPECT_EQ(art->Get<SpriteRenderer>()->sprite.name(), "red");

    // "Go" has no transition from Rest: it waits, and is taken once Idle accepts it.
    anim->SetTrigger("Go");
    // Several frames pass, to show that a trigger no transition accepts neither moves the state
    // nor is dropped.
    RunFrames(engine, 3);
    EXPECT_EQ(anim->currentState(), "Rest");
    anim->SetTrigger("Reset");  // from any state
    RunFrames(engine, 1);
    EXPECT_EQ(anim->currentState(), "Idle");
    // Reset used up its own trigger but not the waiting "Go", so the first frame in Idle that can
    // take it moves on to Spin.
    RunFrames(engine, 1);
    EXPECT_EQ(anim->currentState(), "Spin");
}

TEST_F(PresentTest, EnablingAnAnimatorPlaysTheDefaultStateFromTheStart) {
    Animator* anim = Obj("Toy")->Get<Animator>();
    GameObject* art = Obj("Toy/Art");
    anim->SetTrigger("Go");
    RunFrames(engine, 20);
    anim->SetEnabled(false);
    RunFrames(engine, 20);
    // One of the first 20 frames enters Spin at time 0 and the other 19 turn it. At 360 degrees in
    // 60 frames that is 6 a frame, so 114 degrees, unchanged by the 20 frames spent disabled.
    EXPECT_NEAR(art->localRotation, 19 * 6, 0.1) << "a disabled animator leaves the pose alone";
    anim->SetTrigger("Go");  // set while disabled: forgotten by the restart
    anim->SetEnabled(true);
    // State, time and pose are checked before another frame runs, so enabling must reset them
    // itself rather than leave it to the next update.
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(anim->stateTime(), 0);
    EXPECT_NEAR(art->localPosition.y, 0, 1e-6);
    RunFrames(engine, 15);
    // Had the trigger set while disabled survived, the first of these 15 frames would have gone to
    // Spin.
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_NEAR(art->localPosition.y, 0.5f, 1e-3);

    // Deactivating the object is the same as disabling: it starts over when shown again.
    Obj("Toy")->SetActive(false);
    // Checked without a frame in between as well, so the restart belongs to the activation itself.
    Obj("Toy")->SetActive(true);
    EXPECT_EQ(anim->stateTime(), 0);
}

TEST_F(PresentTest, BrokenAnimationFilesAreReportedAndAnimateNothing) {
    // The messages are joined into one text, so the test depends on a key part of each message
    // being there and not on their order or number.
    auto errors = CheckAnimationFile(engine.assets(), "broken");
    std::string all;
    for (auto& e : errors) all += e + "\n";
    for (const char* part : {"wobble", "no_such_sprite", "position key", "Nowhere", "transition"})
        EXPECT_NE(all.find(part), std::string::npos) << part << " in:\n" << all;
    EXPECT_TRUE(CheckAnimationFile(engine.assets(), "toy").empty());
    // A file that does not exist is an error too, not an empty animation that passes.
    EXPECT_FALSE(CheckAnimationFile(engine.assets(), "missing").empty());

    GameObject* o = engine.CreateObject("Broken");
    o->localPosition = {1, 2, 0};
    auto* a = o->Add<Animator>();
    a->controller = "broken";
    // The controller was named after the component was added. Switching the animator off and on
    // restarts it with that name, as the test above relies on.
    a->SetEnabled(false);
    a->SetEnabled(true);
    RunFrames(engine, 5);
    a->SetTrigger("Go");
    RunFrames(engine, 5);
    // With a broken controller there is no state to be in, so the name is empty. Frames and
    // triggers must pass without effect, and the position set by hand stays.
    EXPECT_EQ(a->currentState(), "");
    EXPECT_EQ(o->localPosition, Vec3(1, 2, 0));
}

TEST(PresentContent, EveryAnimationOfTheGameLoadsCleanly) {
    Assets assets(BW_CONTENT_OUT);
    // With an error code, a missing folder gives an empty loop instead of an exception. The count
    // after the loop then turns that into a failure, so the test can't pass by checking nothing.
    std::error_code ec;
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(std::string(BW_CONTENT_OUT) + "/animations", ec)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        for (auto& e : CheckAnimationFile(assets, entry.path().stem().string()))
            ADD_FAILURE() << entry.path().filename().string() << ": " << e;
    }
    EXPECT_GT(files, 0);
}

// ---- particles -------------------------------------------------------------------

ParticleEmitter* AddEmitter(Engine& e, const std::string& name) {
    // The emitter starts playing with its default settings as soon as it is added. Callers set
    // their own values and then call Play, which starts it again with them.
    GameObject* o = e.CreateObject(name);
    auto* p = o->Add<ParticleEmitter>();
    return p;
}

TEST_F(PresentTest, ParticlesBurstEmitAtTheirRateAndLiveTheirLifetime) {
    ParticleEmitter* p = AddEmitter(engine, "Fx");
    EXPECT_TRUE(p->isPlaying()) << "plays on wake by default";
    p->Stop();
    // With these values the burst gives 10 particles and the rate another 20 * 0.5 = 10, so the
    // count peaks at 20.
    p->burst = 10;
    p->rate = 20;
    p->duration = 0.5f;
    p->lifetime = 1;
    p->Play();
    EXPECT_EQ(p->liveParticles(), 0) << "particles are born in the frame, where the emitter is by then";
    RunFrames(engine, 1);
    EXPECT_EQ(p->liveParticles(), 10);
    // The 15 frames so far make 0.25 s, and 20 a second gives 5 on top of the burst.
    RunFrames(engine, 14);  // 0.25 s
    EXPECT_EQ(p->liveParticles(), 15);
    RunFrames(engine, 15);  // 0.5 s: emission ends with 10 from the rate
    EXPECT_EQ(p->liveParticles(), 20);
    EXPECT_FALSE(p->isPlaying());
    RunFrames(engine, 30);
    // After 60 frames the burst, born in frame 1, is 59 frames old and still alive. One frame
    // later it reaches its lifetime of 1 s, which leaves the 10 from the rate.
    EXPECT_EQ(p->liveParticles(), 20);
    RunFrames(engine, 1);  // the burst was born a second ago
    EXPECT_EQ(p->liveParticles(), 10);
    // By frame 91 even the particles born last, around frame 30, are past their second.
    RunFrames(engine, 30);
    EXPECT_EQ(p->liveParticles(), 0);

    // Stop ends emission at once; the living finish their lives.
    p->rate = 60;
    p->duration = 5;
    p->Play();
    RunFrames(engine, 30);
    int live = p->liveParticles();
    // Half a second at 60 a second gives about 30, so more than 30 means that Play fired the burst
    // again as well.
    EXPECT_GT(live, 30);
    p->Stop();
    RunFrames(engine, 1);
    EXPECT_LE(p->liveParticles(), live);
    EXPECT_GT(p->liveParticles(), 0);
    // Emission has stopped, so one lifetime of 60 frames is enough for the youngest to die.
    RunFrames(engine, 60);
    EXPECT_EQ(p->liveParticles(), 0);

    // A looping emitter bursts again at each cycle.
    p->rate = 0;
    p->loop = true;
    // A cycle is 30 frames and a life 12. The burst of frame 1 is gone by frame 16, and the next
    // cycle's burst is there at frame 31, so the two are never on screen together.
    p->duration = 0.5f;
    p->lifetime = 0.2f;
    p->Play();
    RunFrames(engine, 1);
    EXPECT_EQ(p->liveParticles(), 10);
    RunFrames(engine, 15);
    EXPECT_EQ(p->liveParticles(), 0);
    RunFrames(engine, 15);
    EXPECT_EQ(p->liveParticles(), 10);
    EXPECT_TRUE(p->isPlaying());

    p->gameObject().SetActive(false);
    // No frame runs between hiding the emitter and this check, so the particles must be cleared by
    // the deactivation itself.
    EXPECT_EQ(p->liveParticles(), 0) << "a hidden emitter keeps nothing on screen";
}

TEST_F(PresentTest, ParticlesFlyFromWhereTheEmitterIsWhenTheFrameEnds) {
    ParticleEmitter* p = AddEmitter(engine, "Fx");
    p->burst = 1;
    p->rate = 0;
    p->speed = 2;
    // Without random speed or spread the path is exact and can be compared with plain arithmetic.
    p->speedRandom = 0;
    p->spread = 0;
    p->direction = 0;
    p->lifetime = 5;
    p->Play();
    p->gameObject().SetPosition({3, 1, 0});  // placed by code after it started, as a celebration is
    RunFrames(engine, 1);
    ASSERT_EQ(p->liveParticles(), 1);
    // In the frame of its birth a particle has not moved yet. The next 30 frames carry it 2 * 0.5
    // = 1 unit, from x = 3 to x = 4.
    EXPECT_NEAR(p->particles()[0].position.x, 3, 1e-4);
    EXPECT_NEAR(p->particles()[0].position.y, 1, 1e-4);
    RunFrames(engine, 30);
    EXPECT_NEAR(p->particles()[0].position.x, 4, 1e-3) << "2 units a second to the right";
    EXPECT_NEAR(p->particles()[0].position.y, 1, 1e-4);

    p->gravity = 10;
    // Directions are in degrees, with 0 to the right and 90 straight up.
    p->direction = 90;
    p->Play();
    RunFrames(engine, 1);
    const Particle& up = p->particles().back();
    float y0 = up.position.y;
    // After 0.2 s the rise is 2 * 0.2 - 5 * 0.04 = 0.2 units, about the top of the flight.
    RunFrames(engine, 12);  // rising at 2 units a second, slowing at 10 a second squared
    EXPECT_GT(p->particles().back().position.y, y0);
    // Now 1.2 s have passed: 2 * 1.2 - 5 * 1.44 = -4.8, well under the 2 units below the start
    // that the check asks for.
    RunFrames(engine, 60);
    EXPECT_LT(p->particles().back().position.y, y0 - 2);
}

TEST_F(PresentTest, ParticlesAreTheSameForTheSameSeed) {
    // Each run builds its own engine, so equal results can come from the seed alone and not from
    // state left by an earlier run.
    auto run = [](int seed) {
        Engine e(FixtureConfig("present"));
        ParticleEmitter* p = AddEmitter(e, "Fx");
        p->seed = seed;
        p->burst = 8;
        p->rate = 30;
        p->gravity = 3;
        // The random settings give the seed something to decide. Without them seeds 3 and 4 could
        // give the same particles.
        p->rotationRandom = 360;
        p->lifetimeRandom = 0.5f;
        p->radius = 0.5f;
        p->Play();
        RunFrames(e, 20);
        std::vector<float> out;
        for (const Particle& q : p->particles())
            out.insert(out.end(), {q.position.x, q.position.y, q.rotation, q.spin, q.life});
        return out;
    };
    std::vector<float> a = run(3);
    // Five numbers a particle: 8 from the burst and 30 * 20 / 60 = 10 from the rate. The exact
    // size also requires that none has died yet.
    EXPECT_EQ(a.size(), 5u * (8 + 10));
    // The floats are compared exactly, so even a different order of random draws between two runs
    // would show.
    EXPECT_EQ(a, run(3));
    EXPECT_NE(a, run(4));
}

// ---- camera and UI -----------------------------------------------------------------

TEST_F(PresentTest, CameraShowsTheWholeDesignAreaOnEveryScreenShape) {
    Camera* cam = engine.mainCamera();
    ASSERT_NE(cam, nullptr);
    struct Case { int w, h; float ppu; float halfWidth, halfHeight; };
    // The scale is the smaller of what width and height allow for an area 17.78 by 10 units. At
    // 1024x768 the width allows 57.6 pixels a unit and the height 76.8, so 57.6 wins, and half the
    // height is 768 / 2 / 57.6 = 6.67 units.
    const Case cases[] = {
        {1280, 720, 72, 8.8889f, 5},         // 16:9: the design area exactly
        {2340, 1080, 108, 10.8333f, 5},      // 19.5:9: more at the sides
        {1024, 768, 57.6f, 8.8889f, 6.6667f},  // 4:3: more above and below, nothing cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine.SetScreenSize(c.w, c.h);
        // Set again for each case, because the second half of the loop body moves the camera to
        // (3, -1).
        cam->gameObject().localPosition = {0, 0, -10};
        EXPECT_NEAR(cam->PixelsPerUnit(), c.ppu, 1e-3);
        Vec3 topLeft = cam->ScreenToWorldPoint({0, 0, 0});
        EXPECT_NEAR(topLeft.x, -c.halfWidth, 1e-3);
        EXPECT_NEAR(topLeft.y, c.halfHeight, 1e-3);
        // Two opposite corners are enough for an unturned rectangle. The hundredth of a pixel
        // allows for rounding in the corner values.
        for (Vec3 corner : {Vec3(-8.8889f, 5, 0), Vec3(8.8889f, -5, 0)}) {
            Vec3 s = cam->WorldToScreenPoint(corner);
            EXPECT_GE(s.x, -0.01f);
            EXPECT_LE(s.x, c.w + 0.01f);
            EXPECT_GE(s.y, -0.01f);
            EXPECT_LE(s.y, c.h + 0.01f);
        }
        // The camera's point is the screen's centre; screen and world round-trip.
        cam->gameObject().localPosition = {3, -1, -10};
        Vec3 centre = cam->WorldToScreenPoint({3, -1, 0});
        EXPECT_NEAR(centre.x, c.w / 2.0f, 1e-3);
        EXPECT_NEAR(centre.y, c.h / 2.0f, 1e-3);
        // The camera is off the origin here, so a conversion that left out its position in one
        // direction would not come back to the same point.
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(-7.5f, 4.2f, 0), Vec3(11, -3, 0)}) {
            Vec3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
            EXPECT_NEAR(back.x, p.x, 1e-4);
            EXPECT_NEAR(back.y, p.y, 1e-4);
        }
        // This point is one unit above the camera's, so it must lie one unit's worth of pixels
        // higher on the screen.
        Vec3 up = cam->WorldToScreenPoint({3, 0, 0});
        EXPECT_LT(up.y, centre.y) << "world y up is screen y down";
    }
}

TEST_F(PresentTest, UiImagesAnchorToTheScreenAndScaleWithItsHeight) {
    UiImage img;
    img.size = {200, 100};
    struct Case { const char* anchor; Vec2 offset; float w, h; ScreenRect expect; };
    // Offsets lead from the anchor to the image's centre, y up, in units of a 1080-high screen. At
    // 1280x720 the scale is 2/3: (120, -60) puts the centre at (80, 40), and half of 133.33 by
    // 66.67 taken off gives the corner (13.33, 6.67). The width moves the right-hand anchors but
    // does not change the scale.
    const Case cases[] = {
        {"top-left", {120, -60}, 1920, 1080, {20, 10, 200, 100}},
        {"top-left", {120, -60}, 1280, 720, {13.333f, 6.667f, 133.333f, 66.667f}},
        {"bottom-right", {-150, 100}, 1920, 1080, {1670, 930, 200, 100}},
        {"bottom-right", {-150, 100}, 2340, 1080, {2090, 930, 200, 100}},
        {"center", {0, 0}, 1280, 720, {573.333f, 326.667f, 133.333f, 66.667f}},
        {"top", {0, -50}, 2340, 1080, {1070, 0, 200, 100}},
        {"right", {-100, 0}, 1024, 768, {881.778f, 348.444f, 142.222f, 71.111f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.anchor) + " at " + std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        ASSERT_TRUE(ParseChoice(c.anchor, img.anchor));
        img.offset = c.offset;
        ScreenRect r = UiRect(img, c.w, c.h);
        EXPECT_NEAR(r.x, c.expect.x, 1e-2);
        EXPECT_NEAR(r.y, c.expect.y, 1e-2);
        EXPECT_NEAR(r.w, c.expect.w, 1e-2);
        EXPECT_NEAR(r.h, c.expect.h, 1e-2);
    }
}

TEST_F(PresentTest, AButtonRunsItsOperationWhenReleasedOverItAndLooksPressedWhileHeld) {
    GameObject* o = Obj("Button");
    auto* probe = o->Add<ButtonProbe>();
    auto* button = o->Add<UiButton>();
    // The button finds its target by text: the behaviour's class name, then the name bound in
    // Operations.
    button->behaviour = "ButtonProbe";
    button->operation = "OnB1";
    button->argument = "WR";
    button->hasArgument = true;
    // Taken from the layout code rather than written as numbers, so the points below follow the
    // image if the fixture moves it.
    ScreenRect r = UiRect(*o->Get<UiImage>(), engine);
    Input& in = engine.input();

    // Input is queued and takes effect in the next frame, so every step here needs a RunFrames
    // before its check.
    in.QueuePointerDown({r.x + 2, r.y + 2});  // just inside the corner
    RunFrames(engine, 1);
    EXPECT_TRUE(button->pressed);
    in.QueuePointerUp({r.x + 2, r.y + 2});
    RunFrames(engine, 1);
    EXPECT_FALSE(button->pressed);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"WR"});

    in.QueuePointerDown(r.Centre());
    RunFrames(engine, 1);
    in.QueuePointerMove({r.x - 5, r.y - 5});  // slid off before letting go
    in.QueuePointerUp({r.x - 5, r.y - 5});
    RunFrames(engine, 2);
    // The press began on the button but ended outside, so the list still holds just the call from
    // the first click.
    EXPECT_EQ(probe->calls.size(), 1u);

    in.QueuePointerDown({r.x - 2, r.Centre().y});  // just outside
    RunFrames(engine, 1);
    EXPECT_FALSE(button->pressed);
}

// ---- audio sources (null backend) -------------------------------------------------------

TEST_F(PresentTest, AudioSourcesPlayLoopStopAndFinishOnTheClock) {
    AudioSource* wake = Obj("Speaker")->Get<AudioSource>();
    EXPECT_TRUE(wake->isPlaying()) << "play on wake";
    EXPECT_NEAR(wake->clip.length(), 0.5f, 1e-3);

    GameObject* o = engine.CreateObject("Added");
    auto* s = o->Add<AudioSource>();  // added at run time
    s->clip.asset = engine.assets().FindClip("tone");
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    // Both clips last 0.5 s, which is 30 frames. The source is still playing at frame 29 and ends
    // with frame 30, and the one started on wake is over by then too.
    RunFrames(engine, 29);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 29 * kDt, 1e-4);
    RunFrames(engine, 1);
    EXPECT_FALSE(s->isPlaying()) << "ends at the clip's length";
    EXPECT_FALSE(wake->isPlaying());

    s->loop = true;
    s->Play();
    // 45 frames are 0.75 s; less one clip length of 0.5 s, that leaves 0.25 s.
    RunFrames(engine, 45);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25f, 1e-3) << "a loop wraps";
    s->Play();
    EXPECT_EQ(s->time(), 0) << "play starts over";
    engine.SetPaused(true);
    // Frames still run while paused, but the clock of the source stands still. After the pause 6
    // frames give 0.1 s, counted from 0.
    RunFrames(engine, 10);
    EXPECT_EQ(s->time(), 0) << "paused in the background";
    engine.SetPaused(false);
    RunFrames(engine, 6);
    EXPECT_NEAR(s->time(), 0.1f, 1e-3);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);
    s->Play();
    o->SetActive(false);
    EXPECT_FALSE(s->isPlaying()) << "an inactive object is silent";
}

// ---- the window backend under SDL's dummy drivers ---------------------------------------

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // Drops the fractions to get a whole pixel and leaves out alpha. In a picture 1280 wide, (80,
    // 40) starts at byte (40 * 1280 + 80) * 4 = 205120. The point must lie inside the picture, as
    // no bounds are checked.
    std::array<int, 3> At(float x, float y) const {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// Reads in binary so that two PNG files can be compared byte for byte. A file that can't be opened
// gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WindowBackendTest : public PresentTest {
protected:
    // Runs once before the suite's first test, and so before a window or sound device is opened.
    // SDL looks up its drivers in the environment when it starts, so setting them later would have
    // no effect. The 1 replaces values that are already set.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    std::string dir = ::testing::TempDir();
    // Writes the picture and reads it back from disk, so both ways are tested. A test that
    // compares shots must give them different names, or the later one overwrites the earlier.
    Picture Shot(const std::string& name) {
        std::string path = dir + name;
        std::string error;
        EXPECT_TRUE(WriteScreenshot(engine, path, error)) << error;
        Picture p;
        EXPECT_TRUE(ReadPictureRgba(path, p.w, p.h, p.rgba));
        return p;
    }
    // Works because a shot has the engine's screen size, so screen points are picture pixels. The
    // camera must not move between the shot and this call.
    std::array<int, 3> WorldPixel(const Picture& p, float x, float y) {
        Vec3 s = engine.mainCamera()->WorldToScreenPoint({x, y, 0});
        return p.At(s.x, s.y);
    }
};

using Rgb = std::array<int, 3>;
// Compared exactly in most checks, so these must stay equal to the colours the fixture's pictures
// and background give.
const Rgb kBackground{38, 46, 61}, kRed{230, 40, 40}, kBlue{40, 80, 230}, kYellow{250, 220, 30},
    kMagenta{220, 40, 220}, kFace{240, 240, 250};

TEST_F(WindowBackendTest, AScreenshotShowsTheSceneInDrawingOrder) {
    RunFrames(engine, 1);
    Picture p = Shot("present_a.png");
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);
    struct Case { const char* what; float x, y; Rgb expect; };
    const Case cases[] = {
        {"higher order on top", 0, 0, kRed},
        {"the lower order around it", 1.5f, 0, kBlue},
        {"nearer depth on top, though earlier in the scene", 5, 0, kYellow},
        {"later in the scene on top", -5, 0, kRed},
        {"a bottom-left pivot", -7.5f, -3.5f, kMagenta},
        {"nothing left of that pivot", -8.5f, -3.5f, kBackground},
        {"a bar turned 45 degrees counter-clockwise", -4.4f, 3.6f, kFace},
        {"not clockwise", -5.6f, 3.6f, kBackground},
    };
    for (const Case& c : cases) EXPECT_EQ(WorldPixel(p, c.x, c.y), c.expect) << c.what;
    // At 1280x720 the UI scale is 2/3, so an offset of (120, -60) from the top left lands on this
    // pixel, and (-150, 100) from the bottom right on (1180, 653).
    EXPECT_EQ(p.At(80, 40), kFace) << "the UI image anchored top-left";
    EXPECT_EQ(p.At(1180, 653), kFace) << "the UI image anchored bottom-right";

    Picture again = Shot("present_b.png");
    // No frame runs between the two shots. Anything that changes from one write to the next, such
    // as a time stored in the file, would fail here.
    EXPECT_EQ(ReadAll(dir + "present_a.png"), ReadAll(dir + "present_b.png")) << "same state, same bytes";

    // Tinted and faded by the Spin state, half way: yellow * (1, 0.5, 0.5) at alpha 0.75 over the sky.
    Obj("Toy")->Get<Animator>()->SetTrigger("Go");
    // One frame to enter Spin and 30 to reach the middle of it.
    RunFrames(engine, 31);
    Picture spun = Shot("present_c.png");
    Rgb blend = WorldPixel(spun, 4, -3);
    // Red is 187.5 + 9.5 = 197, green 82.5 + 11.5 = 94 and blue 11.25 + 15.25 = 26.5. The 3 levels
    // of slack cover rounding in the blend.
    EXPECT_NEAR(blend[0], 250 * 0.75 + 38 * 0.25, 3);
    EXPECT_NEAR(blend[1], 110 * 0.75 + 46 * 0.25, 3);
    EXPECT_NEAR(blend[2], 15 * 0.75 + 61 * 0.25, 3);
}

TEST_F(WindowBackendTest, ParticlesAndAPressedButtonShowInTheShot) {
    GameObject* o = Obj("Button");
    o->Add<ButtonProbe>();
    auto* button = o->Add<UiButton>();
    button->behaviour = "ButtonProbe";
    button->operation = "OnB1";
    ScreenRect r = UiRect(*o->Get<UiImage>(), engine);
    RunFrames(engine, 1);
    Picture before = Shot("button_up.png");
    // This pixel near the left edge must be covered while the button is up. Otherwise finding
    // background there later would prove nothing about shrinking.
    EXPECT_NE(before.At(r.x + 3, r.Centre().y), kBackground);
    EXPECT_EQ(before.At(r.Centre().x, r.Centre().y), kFace);
    // The burst of 16 is born at the emitter: a bright dot over the background.
    Rgb spark = WorldPixel(before, 0, 3);
    // Lower bounds instead of an exact colour, since overlapping particles blend with each other
    // and the background.
    EXPECT_GT(spark[0], 200);
    EXPECT_GT(spark[1], 180);

    engine.input().QueuePointerDown(r.Centre());
    RunFrames(engine, 1);
    ASSERT_TRUE(button->pressed);
    Picture held = Shot("button_down.png");
    EXPECT_EQ(held.At(r.x + 3, r.Centre().y), kBackground) << "a held button shrinks";
    Rgb centre = held.At(r.Centre().x, r.Centre().y);
    EXPECT_LT(centre[0], 220) << "and darkens";
    // The lower bound makes sure the button is drawn darker and not simply missing: the
    // background's red is 38.
    EXPECT_GT(centre[0], 150);
}

TEST_F(WindowBackendTest, NarrowScreensKeepTheDesignAreaInTheShot) {
    engine.SetScreenSize(1024, 768);
    RunFrames(engine, 1);
    Picture p = Shot("present_43.png");
    ASSERT_EQ(p.w, 1024);
    EXPECT_EQ(WorldPixel(p, -7.5f, -3.5f), kMagenta);
    EXPECT_EQ(WorldPixel(p, 0, 0), kRed);
    // At 57.6 pixels a unit the 10-unit design area is 576 pixels high, which leaves (768 - 576) /
    // 2 = 96 above it. Row 40 lies in that strip.
    EXPECT_EQ(p.At(512, 40), kBackground) << "more sky above the design area";
}

TEST_F(WindowBackendTest, TheWindowRunsFramesUntilTheGameQuits) {
    // A size unlike the window's, so the 640x360 seen below can only have been set by RunWindow.
    engine.SetScreenSize(10, 10);
    int frames = 0;
    int code = RunWindow(engine, WindowOptions{640, 360, false}, [&](Engine& e) {
        ++frames;
        if (frames == 2) {
            EXPECT_EQ(e.screenWidth(), 640) << "the engine draws at the window's pixel size";
            EXPECT_EQ(e.screenHeight(), 360);
            e.settings().sleepTimeout = kSleepNever;
            // Queued from the callback of frame 2 and seen as held in frame 3, so input put in
            // here reaches the engine by the next callback.
            e.input().QueuePointerDown({600, 340});
        }
        if (frames == 3) {
            EXPECT_TRUE(e.input().PointerHeld());
        }
        // The callback goes on returning true, so it is Quit that ends the loop. The count of 4
        // shows that no further frame is started after it.
        if (frames == 4) e.Quit();
        return true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(frames, 4);
}

TEST_F(WindowBackendTest, MixerSourcesTakeChannelsAndFollowTheClock) {
    // Made before the engine, because it is handed over through the config. The fixture's own
    // engine is left as it is, and this test works on a second one.
    std::unique_ptr<AudioBackend> mixer = CreateMixerAudio();
    ASSERT_NE(mixer, nullptr) << "the dummy audio driver opens";
    EngineConfig config = FixtureConfig("present");
    config.audio = std::move(mixer);
    Engine e(std::move(config));
    ASSERT_TRUE(e.LoadSceneNow(0).empty());
    AudioSource* wake = nullptr;
    for (GameObject* o : e.Objects())
        if (o->name == "Speaker") wake = o->Get<AudioSource>();
    ASSERT_NE(wake, nullptr);
    EXPECT_GE(wake->channel, 0);

    std::vector<AudioSource*> many;
    for (int i = 0; i < 40; ++i) {  // more than the first 32 channels
        auto* s = e.CreateObject(std::string("S").append(std::to_string(i)))->Add<AudioSource>();
        s->clip.asset = e.assets().FindClip("tone");
        // Even numbers loop and odd ones play once, so many[0] and many[1] stand for the two kinds
        // further down.
        s->loop = i % 2 == 0;
        s->Play();
        many.push_back(s);
    }
    std::vector<int> channels;
    for (auto* s : many) channels.push_back(s->channel);
    // Sorting puts equal channels side by side, where adjacent_find sees them. It also brings the
    // lowest to the front, so one check shows that no source was left without a channel.
    std::sort(channels.begin(), channels.end());
    EXPECT_GE(channels.front(), 0);
    EXPECT_EQ(std::adjacent_find(channels.begin(), channels.end()), channels.end()) << "one channel each";

    // The clip lasts 30 frames, and one more lets the sources that don't loop finish and give back
    // their channels.
    RunFrames(e, 31);
    EXPECT_FALSE(wake->isPlaying());
    // -1 stands for holding no channel. It is set when a clip ends by itself and, as checked
    // below, at once on Stop.
    EXPECT_EQ(wake->channel, -1);
    EXPECT_TRUE(many[0]->isPlaying()) << "loops go on";
    EXPECT_GE(many[0]->channel, 0);
    EXPECT_FALSE(many[1]->isPlaying());
    many[0]->Stop();
    EXPECT_EQ(many[0]->channel, -1);
    e.SetPaused(true);
    RunFrames(e, 3);
    // A paused source still counts as playing, so it can go on after the pause.
    EXPECT_TRUE(many[2]->isPlaying());
    e.SetPaused(false);
}

TEST(PresentCommandLine, HeadlessShotsTakeTheWindowSize) {
    std::string dir = ::testing::TempDir();
    std::string script = dir + "shot_size.txt", picture = dir + "shot_size.png";
    // The stream is a temporary that closes at the end of this statement, so the script is fully
    // written before the program reads it.
    std::ofstream(script) << "frames 2\nshot " << picture << "\n";
    // A picture left by an earlier run would otherwise let the test pass without a new one being
    // drawn.
    std::remove(picture.c_str());
    std::string cmd = std::string(BW_EXECUTABLE) + " --headless --window 800x600 --content " +
                      Fixture("present") + " --script " + script;
    // Runs the real program in a shell and waits for it. Zero means it ended without an error, and
    // nothing below makes sense otherwise.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Picture p;
    ASSERT_TRUE(ReadPictureRgba(picture, p.w, p.h, p.rgba));
    // 800x600 differs from the 1280x720 of the other shots, so the size must have come from the
    // command line.
    EXPECT_EQ(p.w, 800);
    EXPECT_EQ(p.h, 600);
}

}  // namespace
}  // namespace bw::test
