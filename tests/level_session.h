// A level scene as the player arrives at it, for the level tests: the real
// content, the colour and sound already chosen, driven through automation
// scripts or frame by frame on the fixed clock.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/app.h"
#include "engine_test_util.h"
#include "frame/GlobalValue.h"
#include "platform/ads/local_ads.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace bw::test {

inline EngineConfig LevelConfig() {
    EngineConfig c;
    c.contentDir = BW_CONTENT_OUT;
    return c;
}

class LevelSession {
public:
    Engine engine{LevelConfig()};

    // Loads the scene; its behaviours start in the first frame that is run.
    void Arrive(const std::string& scene, const std::string& bname = "R", const std::string& btype = "WR",
                bool music = true) {
        engine.SetAdClient(CreateLocalAdClient(engine.assets(), LocalAdOptions{}));
        GlobalValue::Bname = bname;
        GlobalValue::Btype = btype;
        GlobalValue::isMusic = music;
        std::string error;
        ASSERT_TRUE(StartGame(engine, scene, error)) << error;
    }
    // The colour name a ball type's choice sets: the mixed ball "WR" is named red.
    static std::string NameOf(const std::string& btype) { return btype == "WR" ? "R" : btype; }
    void Play(const std::string& script) { PlayScript(engine, script); }
    void Frames(int n) { RunFrames(engine, n); }
    // Runs frames until `done` holds, at most `limit`; the number of frames run
    // (limit + 1 when it never held).
    int FramesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            engine.Frame(kDt);
            if (done()) return i;
        }
        return limit + 1;
    }
    GameObject* Find(const std::string& name) const { return engine.Find(name); }
    int Count(const std::string& name) const {
        int n = 0;
        for (GameObject* o : engine.Objects()) n += o->name == name && o->activeInScene();
        return n;
    }
    static std::string SpriteOf(const GameObject* o) {
        auto* r = o ? o->Get<SpriteRenderer>() : nullptr;
        return r ? r->sprite.name() : "(none)";
    }
    std::string HitAt(Vec2 p) const {
        Collider* c = engine.physics().OverlapPoint(p);
        return c ? c->gameObject().name : "(nothing)";
    }
    // The shown hint hand of that template is at (x, y) on the scene's plane,
    // or none is shown.
    void ExpectHand(const char* clone, bool shown, Vec2 at = {}) const {
        GameObject* h = Find(clone);
        ASSERT_EQ(h != nullptr, shown) << clone;
        if (!h) return;
        EXPECT_NEAR(h->position().x, at.x, 1e-4) << clone;
        EXPECT_NEAR(h->position().y, at.y, 1e-4) << clone;
        EXPECT_NEAR(h->position().z, 0, 1e-4) << clone;
    }
    void ExpectHand(bool shown, Vec2 at = {}) const { ExpectHand("Hand(Clone)", shown, at); }
};

}  // namespace bw::test
