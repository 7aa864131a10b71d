// What each drawable component asks to have drawn: its pictures placed on the
// screen (draw_list.h). The renderer only sorts them and puts them there.
#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_layout.h"

namespace bw {

namespace {

// Works channel by channel, alpha included, so white leaves the other colour as it is and a tint
// with alpha 0.5 halves the opacity.
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// `k` is not clamped here: 0 gives `a`, 1 gives `b`. The caller passes Particle::Progress, which
// never exceeds 1.
Color Mix(Color a, Color b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

// The product of the scales from the object up through its parents.
Vec2 WorldScale(const GameObject& o) {
    Vec2 s = o.localScale;
    // Signs are kept, because the callers read a mirrored object from a negative product; -1 under
    // a parent of -1 comes out as 1, not mirrored.
    for (const GameObject* p = o.parent(); p; p = p->parent()) s = {s.x * p->localScale.x, s.y * p->localScale.y};
    return s;
}

}  // namespace

void SpriteRenderer::Draw(DrawList& list) const {
    const Camera* camera = list.camera();
    if (!camera || !sprite) return;
    const SpriteAsset& a = *sprite.asset;
    const GameObject& o = gameObject();
    const float ppu = camera->PixelsPerUnit();
    Vec2 scale = WorldScale(o);
    // The nudge is added in world units before projecting, so it neither turns nor scales with the
    // object. OnPicture in inspector.cpp has to undo it the same way.
    Vec3 at = camera->WorldToScreenPoint(o.position() + Vec3(nudge.x, nudge.y, 0));
    DrawQuad q;
    q.sprite = &a;
    Placement& p = q.place;
    p.anchor = at.xy();
    // Picture pixels over the asset's ppu give world units, and the camera's ppu turns those into
    // screen pixels: 200 px at 100 per unit, scaled 1.5 and shown at 50 per unit, is 2 * 1.5 * 50
    // = 150 px.
    p.width = static_cast<float>(a.width) / a.ppu * std::fabs(scale.x) * nudgeScale * ppu;
    p.height = static_cast<float>(a.height) / a.ppu * std::fabs(scale.y) * nudgeScale * ppu;
    p.pivot = a.pivot;
    p.rotation = o.rotation();
    // The size above lost its sign to fabs, so mirroring travels as flags; a negative scale and
    // `flipX` together cancel out.
    p.flipX = (scale.x < 0) != flipX;
    p.flipY = scale.y < 0;
    q.color = Multiply(color, shade);
    list.World(order, o.position().z, q);
}

void LineRenderer::Draw(DrawList& list) const {
    const Camera* camera = list.camera();
    if (!camera) return;
    const GameObject& o = gameObject();
    DrawLine line;
    line.points.reserve(points.size());
    for (Vec2 p : points) line.points.push_back(camera->WorldToScreenPoint(o.TransformPoint({p.x, p.y, 0})).xy());
    line.color = color;
    list.WorldLine(order, o.position().z, std::move(line));
}

void ParticleEmitter::Draw(DrawList& list) const {
    const Camera* camera = list.camera();
    if (!camera || liveParticles() <= 0) return;
    const float ppu = camera->PixelsPerUnit();
    const float depth = gameObject().position().z;
    // `size` is a particle's width and the height follows the picture: 64 x 32 gives 0.5. The max
    // keeps a zero width from being a divisor.
    float aspect = sprite ? static_cast<float>(sprite.asset->height) / static_cast<float>(std::max(1, sprite.asset->width))
                          : 1.0f;
    for (const Particle& q : particles()) {
        float k = q.Progress();
        // From 0.2 to 0.6 at half its life a particle measures 0.4 units, or 40 px at 100 px per
        // unit.
        float size = (sizeStart + (sizeEnd - sizeStart) * k) * ppu;
        Vec3 at = camera->WorldToScreenPoint({q.position.x, q.position.y, 0});
        DrawQuad d;
        d.sprite = sprite ? sprite.asset : nullptr;
        d.color = Mix(colorStart, colorEnd, k);
        // Without its picture a particle is a square of its colour.
        d.fill = true;
        d.fillX = at.x - size / 2;
        d.fillY = at.y - size / 2;
        d.fillW = d.fillH = size;
        d.place.anchor = at.xy();
        d.place.width = size;
        d.place.height = size * aspect;
        d.place.rotation = q.rotation;
        list.World(order, depth, d);
    }
}

void UiImage::Draw(DrawList& list) const {
    const GameObject& o = gameObject();
    const UiButton* button = o.Get<UiButton>();
    // A disabled button never shows as held, even if `pressed` is still set.
    bool pressed = button && button->enabled() && button->pressed;
    ScreenRect r = UiRect(*this, list.screenWidth(), list.screenHeight());
    Vec2 scale = WorldScale(o);
    DrawQuad q;
    q.color = color;
    if (pressed) {
        // Held down: a touch smaller and darker, so the finger sees the button give.
        scale = scale * 0.92f;
        q.color = Multiply(q.color, {0.82f, 0.82f, 0.82f, 1});
    }
    Placement& p = q.place;
    p.anchor = r.Centre();
    p.width = r.w * std::fabs(scale.x);
    p.height = r.h * std::fabs(scale.y);
    p.rotation = o.rotation();
    p.flipX = scale.x < 0;
    p.flipY = scale.y < 0;
    q.sprite = sprite ? sprite.asset : nullptr;
    // A UiImage without a picture is a plain panel of its colour.
    q.fill = !sprite;
    // Taken from the size after the press shrink, so the panel gives towards its centre: 200 px
    // wide becomes 184, each side moving in by 8.
    q.fillX = p.anchor.x - p.width / 2;
    q.fillY = p.anchor.y - p.height / 2;
    q.fillW = p.width;
    q.fillH = p.height;
    list.Ui(order, q);
}

}  // namespace bw
