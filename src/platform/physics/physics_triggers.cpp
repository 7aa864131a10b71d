// The step's events: solids that begin to touch (from Box2D), and triggers
// that something enters, found by overlap tests of our own, along a counted path too.
#include "platform/physics/physics_impl.h"

#include "platform/physics/colliders.h"

namespace bw {

// Box2D calls this in the middle of its step, when bodies must not be created or destroyed, so the
// pair is only noted in solidBegun. A fixture with no ColliderImpl behind it is passed over.
void Physics::Impl::BeginContact(b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (a->IsSensor() || b->IsSensor()) return;  // triggers are found by overlap tests
    ColliderImpl* ca = Of(a);
    ColliderImpl* cb = Of(b);
    if (!ca || !cb) return;
    if (ca->back || cb->back) {
        // A two-sided edge is two fixtures: touching both at once is one contact.
        for (b2ContactEdge* e = a->GetBody()->GetContactList(); e; e = e->next) {
            b2Contact* other = e->contact;
            // The new contact is already in this list and already marked as touching; without the
            // first test it would match itself and no two-sided edge would ever be reported.
            if (other == contact || !other->IsTouching()) continue;
            ColliderImpl* oa = Of(other->GetFixtureA());
            ColliderImpl* ob = Of(other->GetFixtureB());
            if ((oa == ca && ob == cb) || (oa == cb && ob == ca)) return;
        }
    }
    solidBegun.push_back({ca->collider, cb->collider, false});
}

// Each pair is stored as (lower, higher) in one set and mirrored in the other, so both ranges are
// needed. For serial 5 with pairs (2,5) and (5,9), the first half finds (5,9) and erases (9,5)
// from the mirror; the second finds (5,2) there and erases (2,5). Pairs dropped here get no end
// event.
void Physics::Impl::ForgetPairs(std::uint64_t serial) {
    constexpr auto kAll = std::numeric_limits<std::uint64_t>::max();
    auto first = overlapping.lower_bound({serial, 0});
    auto firstEnd = overlapping.upper_bound({serial, kAll});
    for (auto it = first; it != firstEnd; ++it) overlappingBySecond.erase({it->second, it->first});
    overlapping.erase(first, firstEnd);
    auto second = overlappingBySecond.lower_bound({serial, 0});
    auto secondEnd = overlappingBySecond.upper_bound({serial, kAll});
    for (auto it = second; it != secondEnd; ++it) overlapping.erase({it->second, it->first});
    overlappingBySecond.erase(second, secondEnd);
}

// Builds the touching pairs afresh in `now` and compares them with `overlapping`, the pairs of the
// previous call: new ones begin, missing ones end, and `now` then takes its place.
void Physics::Impl::FindTriggerOverlaps(std::vector<Contact>& begun, std::vector<Contact>* ended) {
    std::set<std::pair<std::uint64_t, std::uint64_t>> now;
    for (auto& [serial, t] : sensors) {
        if (!t->live || !t->fixture || !t->collider->trigger) continue;
        FixturesFound q;
        for (int child = 0; child < t->fixture->GetShape()->GetChildCount(); ++child)
            world.QueryAABB(&q, t->fixture->GetAABB(child));
        std::vector<ColliderImpl*> others;
        for (b2Fixture* f : q.found) {
            ColliderImpl* o = Of(f);
            if (!o || o == t || !o->live) continue;
            if (&o->collider->gameObject() == &t->collider->gameObject()) continue;
            // A collider can turn up more than once: a chain reports per segment, and a two-sided
            // edge has two fixtures with one ColliderImpl.
            if (std::find(others.begin(), others.end(), o) == others.end()) others.push_back(o);
        }
        std::sort(others.begin(), others.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
        for (ColliderImpl* o : others) {
            if (!Touching(*t, *o)) continue;
            auto key = std::minmax(t->serial, o->serial);
            if (now.count(key)) continue;  // a trigger-trigger pair is seen from both sides
            now.insert(key);
            if (!overlapping.count(key)) begun.push_back({t->collider, o->collider, true});
        }
    }
    // This has to come before the swap below, while `overlapping` still holds the previous pairs.
    FindCrossedOnPaths(now, begun, ended);
    if (ended)
        for (auto& key : overlapping) {
            if (now.count(key)) continue;
            auto x = bySerial.find(key.first), y = bySerial.find(key.second);
            if (x == bySerial.end() || y == bySerial.end()) continue;
            // The trigger first, as at the pair's begin.
            bool xTrigger = x->second->collider->trigger;
            // When both are triggers the lower serial comes first, as it did at the begin, because
            // `sensors` is walked in ascending serial.
            ColliderImpl* t = xTrigger ? x->second : y->second;
            ColliderImpl* o = xTrigger ? y->second : x->second;
            ended->push_back({t->collider, o->collider, true});
        }
    overlapping.swap(now);
    overlappingBySecond.clear();
    for (auto& [a, b] : overlapping) overlappingBySecond.insert({b, a});
}

void Physics::Impl::FindCrossedOnPaths(const std::set<std::pair<std::uint64_t, std::uint64_t>>& now,
                                        std::vector<Contact>& begun, std::vector<Contact>* ended) {
    std::vector<Path> work;
    // Emptying `paths` makes each counted move good for one call; a second step in the same frame
    // does not report it again.
    work.swap(paths);
    for (const Path& path : work) {
        const auto* list = CollidersOf(*path.object);
        if (!list) continue;
        for (ColliderImpl* m : *list) {
            if (!m->live || !m->fixture || m->collider->gameObject().id() != path.id) continue;
            const b2Vec2 from = path.from;
            const b2Shape* ms = m->fixture->GetShape();
            const b2Transform end = m->fixture->GetBody()->GetTransform();
            b2Vec2 delta = ToB2(m->collider->gameObject().position().xy()) - from;  // the body sits at its object
            float length = delta.Length();
            if (!std::isfinite(length) || length <= 0) continue;
            b2AABB box;
            ms->ComputeAABB(&box, end, 0);
            for (int i = 1; i < ms->GetChildCount(); ++i) {
                b2AABB more;
                ms->ComputeAABB(&more, end, i);
                box.Combine(more);
            }
            b2Vec2 extent = box.upperBound - box.lowerBound;
            float spacing = std::max(0.01f, 0.25f * std::min(extent.x, extent.y));
            // A box 1 by 0.4 gives a spacing of 0.1, so a path of 2.95 takes 30 samples. The
            // minimum of 2 guarantees a test at the midpoint; past 4096 the samples lie farther
            // apart instead of growing in number.
            int samples = std::clamp(static_cast<int>(std::ceil(length / spacing)), 2, 4096);
            b2AABB swept = box;
            // Stretches the end box back over the start: for a delta of (3, -1) the lower x drops
            // by 3 and the upper y rises by 1.
            swept.lowerBound -= b2Vec2(std::max(delta.x, 0.0f), std::max(delta.y, 0.0f));
            swept.upperBound -= b2Vec2(std::min(delta.x, 0.0f), std::min(delta.y, 0.0f));
            FixturesFound q;
            world.QueryAABB(&q, swept);
            std::vector<std::pair<float, ColliderImpl*>> crossed;
            for (b2Fixture* f : q.found) {
                ColliderImpl* o = Of(f);
                if (!o || o == m || !o->live || !o->fixture) continue;
                if (&o->collider->gameObject() == &m->collider->gameObject()) continue;
                if (!m->collider->trigger && !o->collider->trigger) continue;
                auto key = std::minmax(m->serial, o->serial);
                if (now.count(key) || overlapping.count(key)) continue;  // in it at an end, or already
                if (std::any_of(crossed.begin(), crossed.end(), [&](auto& c) { return c.second == o; })) continue;
                auto touches = [&](float s) {  // s: 0 at the path's start, 1 at its end
                    b2Transform xf = end;
                    // Only the position is moved back; the shape keeps the angle it has at the
                    // end.
                    xf.p -= b2Vec2(delta.x * (1 - s), delta.y * (1 - s));
                    return Touching(*ms, xf, *o);
                };
                // Touching at the start is no crossing. The end needs no sample, since pairs that
                // touch there are in `now` and were skipped above.
                if (touches(0)) continue;
                for (int n = 1; n < samples; ++n) {
                    float s = static_cast<float>(n) / static_cast<float>(samples);
                    if (touches(s)) {
                        crossed.push_back({s, o});
                        break;
                    }
                }
            }
            std::sort(crossed.begin(), crossed.end(), [](auto& x, auto& y) {
                return x.first != y.first ? x.first < y.first : x.second->serial < y.second->serial;
            });
            for (auto& [s, o] : crossed) {
                bool mTrigger = m->collider->trigger;
                // The pair goes into neither set, so nothing is left over to end in a later step.
                begun.push_back({mTrigger ? m->collider : o->collider, mTrigger ? o->collider : m->collider, true});
                // Crossed on the way, out again at the end: its end comes in the same step.
                if (ended)
                    ended->push_back({mTrigger ? m->collider : o->collider, mTrigger ? o->collider : m->collider, true});
            }
        }
    }
}

// Takes the first shape's transform separately, so a path can test places where the body is not.
// `b` must have a fixture. One fixture of a two-sided edge is enough, as the other has the same
// points reversed.
bool Physics::Impl::Touching(const b2Shape& sa, const b2Transform& xa, const ColliderImpl& b) {
    const b2Shape* sb = b.fixture->GetShape();
    const b2Transform& xb = b.fixture->GetBody()->GetTransform();
    for (int i = 0; i < sa.GetChildCount(); ++i)
        for (int k = 0; k < sb->GetChildCount(); ++k)
            if (b2TestOverlap(&sa, i, sb, k, xa, xb)) return true;
    return false;
}

// The same test with both shapes where their bodies now are; both colliders need a fixture.
bool Physics::Impl::Touching(const ColliderImpl& a, const ColliderImpl& b) {
    const b2Shape* sa = a.fixture->GetShape();
    const b2Shape* sb = b.fixture->GetShape();
    const b2Transform& xa = a.fixture->GetBody()->GetTransform();
    const b2Transform& xb = b.fixture->GetBody()->GetTransform();
    for (int i = 0; i < sa->GetChildCount(); ++i)
        for (int k = 0; k < sb->GetChildCount(); ++k)
            if (b2TestOverlap(sa, i, sb, k, xa, xb)) return true;
    return false;
}

}  // namespace bw
