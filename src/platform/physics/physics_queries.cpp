// What is at a point (a tap's pick, topmost first), where a collider can be
// hit, its box, and the paths whose crossings count (CountPath).
#include "platform/physics/physics_impl.h"

#include "platform/physics/colliders.h"
#include "platform/core/world.h"

namespace bw {

std::vector<Collider*> Physics::OverlapPointAll(Vec2 point) const {
    struct Query : b2QueryCallback {
        b2Vec2 p;
        std::vector<ColliderImpl*> hits;
        bool ReportFixture(b2Fixture* f) override {
            if (f->TestPoint(p))
                if (auto* c = Impl::Of(f); c && c->live) hits.push_back(c);
            return true;
        }
    } q;
    q.p = ToB2(point);
    impl_->Flush();
    impl_->SyncFromObjects();  // a tap sees objects where they are drawn this frame
    b2AABB box;
    box.lowerBound = {point.x - 1e-3f, point.y - 1e-3f};
    box.upperBound = {point.x + 1e-3f, point.y + 1e-3f};
    impl_->world.QueryAABB(&q, box);
    std::sort(q.hits.begin(), q.hits.end(),
              [](ColliderImpl* a, ColliderImpl* b) { return DrawsAbove(*a->collider, *b->collider); });
    std::vector<Collider*> out;
    for (auto* c : q.hits) out.push_back(c->collider);
    return out;
}

bool Physics::DrawsAbove(const Collider& a, const Collider& b) {
    auto order = [](const Collider& c) { return c.world().DrawOrder(c.gameObject()); };
    int oa = order(a), ob = order(b);
    if (oa != ob) return oa > ob;
    float za = a.gameObject().position().z, zb = b.gameObject().position().z;
    if (za != zb) return za < zb;
    std::uint64_t ia = a.gameObject().id(), ib = b.gameObject().id();
    if (ia != ib) return ia > ib;
    return a.impl && b.impl && a.impl->serial > b.impl->serial;
}

std::optional<Vec2> Physics::InsidePoint(const Collider& c) const {
    impl_->Flush();
    impl_->SyncFromObjects();
    if (!c.impl || !c.impl->live || !c.impl->fixture) return std::nullopt;
    b2Fixture* f = c.impl->fixture;
    // The centre of mass of a circle or a convex polygon lies inside it; an edge contains no point.
    b2MassData md;
    f->GetShape()->ComputeMass(&md, 1.0f);
    b2Vec2 w = f->GetBody()->GetWorldPoint(md.center);
    if (!f->TestPoint(w)) return std::nullopt;
    return Vec2{w.x, w.y};
}

std::optional<std::pair<Vec2, Vec2>> Physics::Bounds(const Collider& c) const {
    impl_->Flush();
    impl_->SyncFromObjects();
    if (!c.impl || !c.impl->live || !c.impl->fixture) return std::nullopt;
    b2Fixture* f = c.impl->fixture;
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
    for (int i = 1; i < f->GetShape()->GetChildCount(); ++i) {
        b2AABB more;
        f->GetShape()->ComputeAABB(&more, f->GetBody()->GetTransform(), i);
        box.Combine(more);
    }
    return std::pair<Vec2, Vec2>{{box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}};
}

void Physics::CountPath(const GameObject& object, Vec2 from) {
    for (const auto& path : impl_->paths)
        if (path.id == object.id()) return;  // the first start of the frame holds
    impl_->paths.push_back({&object, object.id(), ToB2(from)});
}

Collider* Physics::OverlapPoint(Vec2 point) const {
    auto all = OverlapPointAll(point);
    return all.empty() ? nullptr : all.front();
}

}  // namespace bw
