/*
 * Turns the running game into one JSON value: general state first, then the sections registered
 * with the engine, then an entry for each object. For an object, components other than behaviours
 * write their own parts through `JsonDumpWriter`, while behaviours list their fields through
 * `FieldDumper`. Keys keep the order in which they are added, so the order of the statements is
 * the order of the output. Positions and other fractional values pass through `DumpNumber`, which
 * keeps dumps easy to compare.
 */
#include "platform/automation/dump.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/dump_writer.h"
#include "platform/engine.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_layout.h"

namespace bw {

using nlohmann::ordered_json;

// Keeps four decimals: 0.123456 becomes 0.1235. A value such as -0.00001 rounds to negative zero,
// which compares equal to 0 and is replaced by plain 0.0.
double DumpNumber(double v) {
    double r = std::round(v * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r;  // no "-0"
}

namespace {

ordered_json Vec(Vec2 v) { return ordered_json::array({DumpNumber(v.x), DumpNumber(v.y)}); }
ordered_json Vec(Vec3 v) { return ordered_json::array({DumpNumber(v.x), DumpNumber(v.y), DumpNumber(v.z)}); }

class FieldDumper : public FieldBinder {
public:
    // Only reads: each override copies the field it is handed into `out_` under the field's name.
    // `out_` is a reference, so the JSON object must outlive the dumper.
    explicit FieldDumper(ordered_json& out) : out_(out) {}

protected:
    void Bool(const char* n, bool& v) override { out_[n] = v; }
    void Int(const char* n, int& v) override { out_[n] = v; }
    void Float(const char* n, float& v) override { out_[n] = DumpNumber(v); }
    void Text(const char* n, std::string& v) override { out_[n] = v; }
    void Vector2(const char* n, bw::Vec2& v) override { out_[n] = Vec(v); }
    void Vector3(const char* n, bw::Vec3& v) override { out_[n] = Vec(v); }
    void Colour(const char* n, bw::Color& v) override {
        // Four plain numbers in braces become a JSON array, not an object.
        out_[n] = {DumpNumber(v.r), DumpNumber(v.g), DumpNumber(v.b), DumpNumber(v.a)};
    }
    void Points(const char* n, std::vector<bw::Vec2>& v) override {
        // Made an array explicitly, so an empty list is written as [] and not as null.
        ordered_json a = ordered_json::array();
        for (auto& p : v) a.push_back(Vec(p));
        out_[n] = a;
    }
    void Object(const char* n, GameObject*& v) override {
        // A field can still point at an object that has been destroyed; it is written as null,
        // just like an empty one.
        out_[n] = v && !v->destroyed() ? ordered_json(v->Path()) : ordered_json(nullptr);
    }
    // Written as content names it: the object's path, with "#i" when it is not
    // the first component of the field's type there.
    void ComponentRef(const char* n, const ComponentSlot& s) override {
        if (!s.current || s.current->gameObject().destroyed()) {
            out_[n] = nullptr;
            return;
        }
        GameObject& o = s.current->gameObject();
        // Counts the matching components ahead of the one referred to. With two before it the
        // result is the path plus "#2"; components of other types do not count.
        int index = 0;
        for (auto& c : o.components()) {
            if (c.get() == s.current) break;
            if (s.matches(c.get())) ++index;
        }
        out_[n] = index == 0 ? o.Path() : o.Path() + "#" + std::to_string(index);
    }
    void SpriteRef(const char* n, bw::Sprite& v) override { out_[n] = v ? ordered_json(v.name()) : nullptr; }
    void Clip(const char* n, AudioClip& v) override { out_[n] = v ? ordered_json(v.name()) : nullptr; }
    void Choice(const char* n, const ChoiceSlot& c) override { out_[n] = ChoiceText(c, c.value); }

private:
    ordered_json& out_;
};

// A component's part of its object's line, into the object's JSON.
class JsonDumpWriter : public DumpWriter {
public:
    // The bottom of the stack is the object's own JSON; each open group adds one level, and writes
    // go to the innermost.
    explicit JsonDumpWriter(ordered_json& object) : stack_{&object} {}
    bool Has(const char* key) const override { return Top().contains(key); }
    void Bool(const char* key, bool v) override { Top()[key] = v; }
    void Int(const char* key, long long v) override { Top()[key] = v; }
    void Number(const char* key, double v) override { Top()[key] = DumpNumber(v); }
    void Text(const char* key, const std::string& v) override { Top()[key] = v; }
    void Null(const char* key) override { Top()[key] = nullptr; }
    void Begin(const char* key) override {
        // The stored pointer stays good because, while the group is open, writes go into it and
        // its parent gains no keys. A key already present is replaced by an empty object.
        ordered_json& inner = Top()[key];
        inner = ordered_json::object();
        stack_.push_back(&inner);
    }
    void End() override {
        // The bottom entry is never popped, so `Top` has a target even after one `End` too many.
        if (stack_.size() > 1) stack_.pop_back();
    }

private:
    std::vector<ordered_json*> stack_;
    ordered_json& Top() const { return *stack_.back(); }
};

// A rectangle of the screen in window pixels from the top-left corner: [x, y, w, h].
ordered_json ScreenBox(float x, float y, float w, float h) {
    return ordered_json::array({DumpNumber(x), DumpNumber(y), DumpNumber(w), DumpNumber(h)});
}

ordered_json DumpObject(GameObject& o, const Engine& engine) {
    ordered_json j;
    j["path"] = o.Path();
    j["name"] = o.name;
    j["active"] = o.activeInScene();
    Vec3 w = o.position();
    j["x"] = DumpNumber(w.x);
    j["y"] = DumpNumber(w.y);
    j["lx"] = DumpNumber(o.localPosition.x);
    j["ly"] = DumpNumber(o.localPosition.y);
    j["lz"] = DumpNumber(o.localPosition.z);
    j["rot"] = DumpNumber(o.localRotation);
    // Each component writes its own part, in the order of its rank.
    std::vector<const Component*> parts;
    for (auto& c : o.components())
        if (c->kind() != ComponentKind::Behaviour) parts.push_back(c.get());
    // Stable, so components of equal rank keep their order on the object and the output stays
    // repeatable.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Component* a, const Component* b) { return a->dumpRank() < b->dumpRank(); });
    JsonDumpWriter writer(j);
    // All parts share one flat object: a key written again replaces the earlier value, and `Has`
    // lets a component look first.
    for (const Component* c : parts) c->Dump(writer);
    // Where a UI picture or button lies on the screen now, so a script can check a layout.
    if (const UiImage* image = o.Get<UiImage>()) {
        // The same rectangle whose centre the script's `click` presses.
        ScreenRect r = UiRect(*image, engine);
        j["screen"] = ScreenBox(r.x, r.y, r.w, r.h);
    }
    ordered_json behaviours = ordered_json::array();
    for (auto& c : o.components()) {
        if (c->kind() != ComponentKind::Behaviour) continue;
        // The cast relies on the kind check just above.
        auto* b = static_cast<Behaviour*>(c.get());
        ordered_json bj;
        bj["class"] = b->TypeName();
        bj["enabled"] = b->enabled();
        // Starts as an object, so a behaviour without fields shows {}. The dumper fills it by
        // reference, and it is copied into the entry only afterwards.
        ordered_json fields = ordered_json::object();
        FieldDumper d(fields);
        b->Fields(d);
        bj["fields"] = fields;
        behaviours.push_back(bj);
    }
    // Objects without behaviours leave the key out altogether.
    if (!behaviours.empty()) j["behaviours"] = behaviours;
    return j;
}

}  // namespace

ordered_json DumpState(Engine& engine) {
    ordered_json j;
    j["frame"] = engine.time().frame;
    j["time"] = DumpNumber(engine.time().time);
    j["scene"] = engine.CurrentSceneIndex();
    j["quit"] = engine.settings().quit;
    j["timeScale"] = DumpNumber(engine.time().timeScale);
    j["sleepTimeout"] = engine.settings().sleepTimeout;
    for (auto& [key, fill] : engine.dumpSections()) {
        ordered_json section = ordered_json::object();
        // Each section fills an empty object of its own and cannot reach the keys around it.
        fill(section);
        j[key] = section;
    }
    // The banner's place beside the state the ad client gives of it, while it shows.
    if (AdRect r; j.contains("ads") && j["ads"].contains("banner") && engine.ads() &&
                  engine.ads()->BannerArea(static_cast<float>(engine.screenWidth()),
                                           static_cast<float>(engine.screenHeight()), r)) {
        // Has to follow the sections, since it adds to the banner entry one of them wrote. The
        // `contains` checks come first because indexing a missing key would create it.
        j["ads"]["banner"]["screen"] = ScreenBox(r.x, r.y, r.w, r.h);
    }
    ordered_json objects = ordered_json::array();
    // Nothing is filtered here; an object's own "active" key tells whether it is active.
    for (GameObject* o : engine.Objects()) objects.push_back(DumpObject(*o, engine));
    j["objects"] = objects;
    return j;
}

}  // namespace bw
