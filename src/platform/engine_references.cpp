// The lifetime rule's sweep (object.h): before what was destroyed or removed
// this frame is freed, every object and component field that points at it, in
// the objects that stay, is cleared to nullptr.
#include "platform/engine.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/behaviour.h"

namespace bw {

namespace {
// Clears the object and component fields that point at what is about to be freed.
class ReferenceSweeper : public ReferenceBinder {
public:
    explicit ReferenceSweeper(const std::vector<std::unique_ptr<Component>>& removed) : removed_(removed) {}

protected:
    void Object(const char*, GameObject*& v) override {
        if (v && v->destroyed()) v = nullptr;
    }
    void ComponentRef(const char*, const ComponentSlot& s) override {
        if (!s.current) return;
        bool gone = s.current->gameObject().destroyed() ||
                    std::any_of(removed_.begin(), removed_.end(), [&](auto& c) { return c.get() == s.current; });
        if (gone) s.assign(s.slot, nullptr);
    }

private:
    const std::vector<std::unique_ptr<Component>>& removed_;
};

// Notes whether a component declares any object or component field.
class ReferenceFinder : public ReferenceBinder {
public:
    bool any = false;

protected:
    void Object(const char*, GameObject*&) override { any = true; }
    void ComponentRef(const char*, const ComponentSlot&) override { any = true; }
};

// Most kinds of component (sprites, colliders, bodies) point at nothing, so the
// sweep skips them; each kind is asked once, by its name.
bool HoldsReferences(Component& c) {
    static std::unordered_map<const char*, bool> known;
    auto [it, fresh] = known.try_emplace(c.TypeName(), false);
    if (fresh) {
        ReferenceFinder finder;
        c.Fields(finder);
        it->second = finder.any;
    }
    return it->second;
}
}  // namespace

void Engine::ForgetReferences(const std::vector<std::unique_ptr<Component>>& removed) {
    PruneTriggerSubscriptions();  // engine_triggers.cpp
    ReferenceSweeper sweep(removed);
    for (auto& o : objects_) {
        if (o->destroyed_) continue;
        for (auto& c : o->components_)
            if (HoldsReferences(*c)) c->Fields(sweep);
    }
}

}  // namespace bw
