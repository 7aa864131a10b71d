// A new kind of component is its own class and one line in the registry: the
// engine's physics, content check, dump and drawing ask the component, so a
// kind made here, in the test, takes part in all of them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine_test_util.h"
#include "platform/automation/automation.h"
#include "platform/core/content_check.h"
#include "platform/core/dump_writer.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape_check.h"
#include "platform/render/draw_list.h"
#include "platform/sdl/window.h"

namespace bw::test {
namespace {

// An upright triangle of side `side` around its object: a shape the engine has never seen.
class TriangleCollider : public Collider {
public:
    // The registry entry, TypeName and the test's lookup share this constant, so the name content
    // uses cannot drift from the name the component reports.
    static constexpr const char* kTypeName = "TriangleCollider";
    const char* TypeName() const override { return kTypeName; }
    float side = 2;
    // Binds the base class's fields first, so that the new kind keeps those of an ordinary
    // collider and adds side to them.
    void Fields(FieldBinder& f) override {
        Collider::Fields(f);
        f("side", side);
    }
    // Puts the object's position at the centroid, a third of the height above the base, and scales
    // each axis on its own. With side 4 at scale 1, h is about 3.46 and the corners are (-2,
    // -1.15), (2, -1.15) and (0, 2.31).
    void DescribeShape(Vec2 s, ShapeDesc& out) const override {
        float h = side * 0.8660254f;  // the height of an equilateral triangle
        out.kind = ShapeDesc::Kind::Polygon;
        out.points = {{-side / 2 * s.x, -h / 3 * s.y}, {side / 2 * s.x, -h / 3 * s.y}, {0, 2 * h / 3 * s.y}};
    }
    // Judges the size after scaling, by the larger axis, so a good side under a tiny scale is
    // reported too: 2 at scale 0.00001 is checked as 0.00002.
    std::string ShapeProblemAt(Vec2 s) const override {
        return FieldProblem(*this, "side", SizeProblem("side", side * std::max(s.x, s.y)));
    }
};

// Runs while the program's globals are initialised, before any test body, so the kind is known by
// the time an engine needs it. Keeping the result lets a test assert that the registration took
// effect.
const bool kTriangleRegistered = Registry::Global().Add(
    TriangleCollider::kTypeName, [] { return std::unique_ptr<Component>(std::make_unique<TriangleCollider>()); },
    false);

class ComponentKindsTest : public ::testing::Test {
protected:
    // Each test gets an engine of its own, since gtest builds a new fixture object for every
    // TEST_F.
    Engine engine{FixtureConfig()};

    // A component of the new kind, made by name as content makes it.
    TriangleCollider* Triangle(GameObject* on) {
        auto c = Registry::Global().Create(TriangleCollider::kTypeName);
        // ASSERT_NE returns without a value, so it does not compile in a function that returns a
        // pointer.
        EXPECT_NE(c, nullptr);
        // The raw pointer has to be taken before the move below, which leaves c empty. The cast
        // holds because the factory registered under this name makes a TriangleCollider.
        auto* t = static_cast<TriangleCollider*>(c.get());
        on->Attach(std::move(c));
        return t;
    }
};

TEST_F(ComponentKindsTest, ANewColliderShapeIsBuiltByThePhysicsAndFoundByThePointCast) {
    ASSERT_TRUE(kTriangleRegistered);
    GameObject* ramp = engine.CreateObject("Ramp");
    ramp->localPosition = {0, -2, 0};
    // Set after the component is attached and with no frame run before the queries, so the point
    // cast has to see the new side and not the default of 2.
    Triangle(ramp)->side = 4;
    struct Case { Vec2 at; bool hit; };
    // With the object at y -2 the base lies at about -3.15 and the apex at 0.31. At y -2.5 the
    // half-width is about 1.62, so x 1.6 is just inside; at y -0.5 it is about 0.47, so the same x
    // is outside.
    const Case cases[] = {
        {{0, -2}, true},      // its centre
        {{0, -0.2f}, true},   // near its apex
        {{1.6f, -2.5f}, true},
        {{1.6f, -0.5f}, false},  // inside its bounding box, outside the slope
        {{0, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        Collider* hit = engine.physics().OverlapPoint(c.at);
        EXPECT_EQ(hit != nullptr, c.hit);
        if (hit) {
            EXPECT_EQ(&hit->gameObject(), ramp);
        }
    }

    // A ball dropped on the apex rolls off one side: a real solid, not a box.
    GameObject* ball = engine.CreateObject("Ball");
    // Starts slightly right of the apex, so that the side it falls to is settled. Its lowest point
    // is at 1.75, clear of the apex at 0.31.
    ball->localPosition = {0.05f, 2, 0};
    ball->Add<CircleCollider>()->radius = 0.25f;
    ball->Add<RigidBody>();
    RunFrames(engine, 120);
    // On a flat top the ball would stay near its starting x of 0.05, so passing 0.5 needs the
    // slope.
    EXPECT_GT(ball->position().x, 0.5f) << "slid down the right-hand slope";
}

TEST_F(ComponentKindsTest, ANewColliderChecksItsOwnShapeInTheContentCheck) {
    struct Case { float side; float scale; bool ok; };
    // The sizes after scaling are 2, 0.0001, 0.00002 and 6. The two bad rows reach a tiny size by
    // different ways, one through the field and one through the object's scale.
    const Case cases[] = {{2, 1, true}, {0.0001f, 1, false}, {2, 0.00001f, false}, {2, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + " at scale " + std::to_string(c.scale));
        GameObject* o = engine.CreateObject("Wedge");
        o->localScale = {c.scale, c.scale};
        Triangle(o)->side = c.side;
        std::vector<ContentError> errors;
        ContentCheck check{engine, "scenes/test.json", o->Path(), errors};
        // Asks every component on the object through the base interface, with no mention of the
        // triangle. Problems are gathered in errors, which the check was given above.
        for (auto& comp : o->components()) comp->CheckContent(check);
        if (c.ok) {
            // The streamed text is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(errors.empty()) << errors.front().Text();
        } else {
            // Must stop the test on a wrong count, because the next line reads the first element.
            ASSERT_EQ(errors.size(), 1u);
            // rfind with position 0 can match only at the start, so this tests the prefix.
            EXPECT_EQ(errors[0].message.rfind("TriangleCollider.side: side: ", 0), 0u) << errors[0].message;
        }
        // Removes the wedge at once, so the next row starts without it.
        engine.DestroyImmediate(o);
    }
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

// Body types, constraints and anchors are typed values, named once in content.
TEST(TypedChoices, NamesParseOnceAndReadBackTheSame) {
    struct Case { const char* text; bool ok; const char* shown; };
    // Order and spaces in the text do not matter, and reading back gives one fixed spelling:
    // "rotation,x" comes back as "x,rotation", and all three names together as "all".
    const Case constraints[] = {
        {"none", true, "none"}, {"x", true, "x"}, {"x, rotation", true, "x,rotation"},
        {"rotation,x", true, "x,rotation"}, {"all", true, "all"}, {"x,y,rotation", true, "all"},
        {"x,spin", false, ""}, {"", true, "none"},
    };
    for (const Case& c : constraints) {
        SCOPED_TRACE(c.text);
        // No accepted row means Y alone, so a parse that reports success without storing a value
        // is caught, as is a failed one that overwrites it.
        Constraints v = Constraints::Y;
        ASSERT_EQ(ParseChoice(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(ChoiceText(v), c.shown);
            EXPECT_TRUE(v == c.text) << "a set equals any of its names";
        } else {
            EXPECT_EQ(v, Constraints::Y) << "a bad name leaves the value as it was";
        }
    }
    // "Top" is refused because of its capital letter: names are matched by case.
    const Case anchors[] = {{"top-right", true, "top-right"}, {"center", true, "center"}, {"Top", false, ""}};
    for (const Case& c : anchors) {
        SCOPED_TRACE(c.text);
        Anchor a = Anchor::Bottom;
        ASSERT_EQ(ParseChoice(c.text, a), c.ok);
        if (c.ok) {
            EXPECT_EQ(ChoiceText(a), c.shown);
        }
    }
}

TEST(TypedChoices, ABodyFollowsItsTypedConstraintsAtOnce) {
    Engine engine{FixtureConfig()};
    GameObject* o = engine.CreateObject("Crate");
    o->Add<BoxCollider>();
    RigidBody* body = o->Add<RigidBody>();
    EXPECT_FALSE(body->freezeX() || body->freezeY() || body->freezeRotation());
    EXPECT_TRUE(body->SetConstraints("x,rotation"));
    EXPECT_TRUE(body->freezeX() && body->freezeRotation() && !body->freezeY());
    EXPECT_FALSE(body->SetConstraints("sideways"));
    // 5 is the set of x and rotation, left from the accepted call above.
    EXPECT_EQ(body->constraints, Constraints(5)) << "unchanged by a name that is not one";
    RunFrames(engine, 30);
    EXPECT_NEAR(o->position().x, 0, 1e-4f);
    EXPECT_LT(o->position().y, -0.5f) << "free to fall";
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

// A marker that shows as a plain square of its colour and tells the dump how big it is.
class Marker : public Component {
public:
    static constexpr const char* kTypeName = "Marker";
    const char* TypeName() const override { return kTypeName; }
    float size = 1;  // world units
    Color color{1, 0, 1, 1};
    int order = 0;
    void Fields(FieldBinder& f) override {
        f("size", size);
        f("color", color);
        f("order", order);
    }
    // Turns the world position and size into pixels through the camera. The quad starts at its
    // corner, so half the width is taken off to centre it: at 50 pixels per unit, size 1 is 50
    // pixels wide and begins 25 left of the object.
    void Draw(DrawList& list) const override {
        // Without a camera there is nothing to convert world units with, so nothing is drawn.
        if (!list.camera()) return;
        Vec3 at = list.camera()->WorldToScreenPoint(gameObject().position());
        float px = size * list.camera()->PixelsPerUnit();
        DrawQuad q;
        q.color = color;
        q.fill = true;
        q.fillX = at.x - px / 2;
        q.fillY = at.y - px / 2;
        q.fillW = q.fillH = px;
        // Passes order and depth along with the quad, so the list can place it among the other
        // world drawings.
        list.World(order, gameObject().position().z, q);
    }
    // Begin and End must pair up, as they open and close the nested "marker" object that the dump
    // test looks for.
    void Dump(DumpWriter& w) const override {
        w.Begin("marker");
        w.Number("size", size);
        w.End();
    }
};

const bool kMarkerRegistered = Registry::Global().Add(
    Marker::kTypeName, [] { return std::unique_ptr<Component>(std::make_unique<Marker>()); }, false);

TEST(NewDrawable, ANewComponentIsDrawnAmongTheSpritesAndShownInTheDump) {
    ASSERT_TRUE(kMarkerRegistered);
    // Selects SDL's dummy video driver, so the picture can be made without a display. It has to be
    // set before SDL starts its video.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Engine engine{FixtureConfig()};
    GameObject* camera = engine.CreateObject("Main Camera");
    camera->localPosition = {0, 0, -10};
    // A black background keeps the colour channels near zero wherever no marker is drawn.
    camera->Add<Camera>()->background = {0, 0, 0, 1};
    struct Case { const char* name; Vec2 at; int order; Color color; };
    // Markers are 1 unit wide, so Low covers x from -0.5 to 0.5 and High from 0 to 1. They overlap
    // from 0 to 0.5, which is why the samples below are taken at -0.3 and 0.25.
    const Case cases[] = {
        {"Low", {0, 0}, 1, {1, 0, 0, 1}},   // under the high one where they overlap
        {"High", {0.5f, 0}, 2, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        GameObject* o = engine.CreateObject(c.name);
        o->localPosition = {c.at.x, c.at.y, 0};
        auto made = Registry::Global().Create(Marker::kTypeName);
        ASSERT_NE(made, nullptr);
        auto* m = static_cast<Marker*>(made.get());
        m->order = c.order;
        m->color = c.color;
        o->Attach(std::move(made));
    }
    RunFrames(engine, 1);

    std::string path = ::testing::TempDir() + "new_drawable.png", error;
    ASSERT_TRUE(WriteScreenshot(engine, path, error)) << error;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(ReadPictureRgba(path, w, h, rgba));
    // Uses the camera's screen point directly as a pixel position in the picture. Pixels lie row
    // by row with four bytes each, so red is at the pixel's offset and blue two bytes on.
    auto red = [&](Vec2 world) {
        Vec3 s = engine.mainCamera()->WorldToScreenPoint({world.x, world.y, 0});
        return rgba[(static_cast<size_t>(s.y) * static_cast<size_t>(w) + static_cast<size_t>(s.x)) * 4];
    };
    auto blue = [&](Vec2 world) {
        Vec3 s = engine.mainCamera()->WorldToScreenPoint({world.x, world.y, 0});
        return rgba[(static_cast<size_t>(s.y) * static_cast<size_t>(w) + static_cast<size_t>(s.x)) * 4 + 2];
    };
    EXPECT_GT(red({-0.3f, 0}), 200) << "the low marker where it is alone";
    EXPECT_GT(blue({0.25f, 0}), 200) << "the high marker over the low one";
    // Low red where blue is high means that the upper marker covers the lower one and is not
    // blended with it.
    EXPECT_LT(red({0.25f, 0}), 50);
    EXPECT_LT(red({3, 3}) + blue({3, 3}), 20) << "the background elsewhere";

    std::ostringstream out;
    ScriptPlayer player;
    ASSERT_TRUE(player.LoadText("dump\n", error)) << error;
    std::ostringstream err;
    // Plays the dump on this same engine, so its output describes the very objects that were
    // drawn.
    ASSERT_EQ(RunScriptHeadless(engine, player, out, err), 0) << err.str();
    EXPECT_NE(out.str().find(R"("name":"High","active":true)"), std::string::npos);
    // 1.0 is the default size, which the test leaves alone.
    EXPECT_NE(out.str().find(R"("marker":{"size":1.0})"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace bw::test
