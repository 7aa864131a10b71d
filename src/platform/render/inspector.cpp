/*
 * Turns the engine's current state into flat lists of lines and boxes in screen pixels.
 * BuildInspector and BuildProblems each empty the picture they are given before filling it, so two
 * calls on one picture leave only the second result. World things pass through the main camera and
 * are left out without one, while the timing panel needs none. Boxes are painted in list order, so
 * a panel has to be added before its text; where its size depends on the text, the text is
 * gathered in a separate list first. Text and spacing are measured in `cell`, a whole number of
 * pixels that follows the screen density.
 */
#include "platform/render/inspector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace bw {

namespace {

// The overlay's block letters, 3 cells wide and 5 high, top row first.
struct Glyph {
    char c;
    // OverlayText indexes three characters in each row and fills a cell where it finds '1', so a
    // new letter needs five strings of at least three characters.
    const char* rows[5];
};
// Letters are listed in capitals only, since GlyphOf folds lower case first. Space has no entry
// because OverlayText steps over it before looking here.
constexpr Glyph kGlyphs[] = {
    {'A', {"010", "101", "111", "101", "101"}}, {'B', {"110", "101", "110", "101", "110"}},
    {'C', {"011", "100", "100", "100", "011"}}, {'D', {"110", "101", "101", "101", "110"}},
    {'E', {"111", "100", "110", "100", "111"}}, {'F', {"111", "100", "110", "100", "100"}},
    {'G', {"011", "100", "101", "101", "011"}}, {'H', {"101", "101", "111", "101", "101"}},
    {'I', {"111", "010", "010", "010", "111"}}, {'J', {"001", "001", "001", "101", "010"}},
    {'K', {"101", "101", "110", "101", "101"}}, {'L', {"100", "100", "100", "100", "111"}},
    {'M', {"101", "111", "111", "101", "101"}}, {'N', {"110", "101", "101", "101", "101"}},
    {'O', {"010", "101", "101", "101", "010"}}, {'P', {"110", "101", "110", "100", "100"}},
    {'Q', {"010", "101", "101", "110", "011"}}, {'R', {"110", "101", "110", "101", "101"}},
    {'S', {"011", "100", "010", "001", "110"}}, {'T', {"111", "010", "010", "010", "010"}},
    {'U', {"101", "101", "101", "101", "111"}}, {'V', {"101", "101", "101", "101", "010"}},
    {'W', {"101", "101", "111", "111", "101"}}, {'X', {"101", "101", "010", "101", "101"}},
    {'Y', {"101", "101", "010", "010", "010"}}, {'Z', {"111", "001", "010", "100", "111"}},
    {'0', {"111", "101", "101", "101", "111"}}, {'1', {"010", "110", "010", "010", "111"}},
    {'2', {"110", "001", "010", "100", "111"}}, {'3', {"110", "001", "010", "001", "110"}},
    {'4', {"101", "101", "111", "001", "001"}}, {'5', {"111", "100", "110", "001", "110"}},
    {'6', {"011", "100", "111", "101", "111"}}, {'7', {"111", "001", "010", "010", "010"}},
    {'8', {"111", "101", "111", "101", "111"}}, {'9', {"111", "101", "111", "001", "110"}},
    {'.', {"000", "000", "000", "000", "010"}}, {',', {"000", "000", "000", "010", "100"}},
    {':', {"000", "010", "000", "010", "000"}}, {'-', {"000", "000", "111", "000", "000"}},
    {'/', {"001", "001", "010", "100", "100"}}, {'(', {"010", "100", "100", "100", "010"}},
    {')', {"010", "001", "001", "001", "010"}}, {'_', {"000", "000", "000", "000", "111"}},
    {'#', {"101", "111", "101", "111", "101"}}, {'=', {"000", "111", "000", "111", "000"}},
    {'\'', {"010", "010", "000", "000", "000"}}, {'"', {"101", "101", "000", "000", "000"}},
    {'+', {"000", "010", "111", "010", "000"}}, {'%', {"101", "001", "010", "100", "101"}},
    {'!', {"010", "010", "010", "000", "010"}}, {'?', {"110", "001", "010", "000", "010"}},
    {'<', {"001", "010", "100", "010", "001"}}, {'>', {"100", "010", "001", "010", "100"}},
    {';', {"000", "010", "000", "010", "100"}}, {'[', {"110", "100", "100", "100", "110"}},
    {']', {"011", "001", "001", "001", "011"}}, {'{', {"011", "010", "100", "010", "011"}},
    {'}', {"110", "010", "001", "010", "110"}}, {'*', {"000", "101", "010", "101", "000"}},
    {'&', {"010", "101", "010", "101", "011"}}, {'|', {"010", "010", "010", "010", "010"}},
    {'@', {"111", "101", "111", "100", "011"}}, {'$', {"011", "110", "010", "011", "110"}},
    {'~', {"000", "011", "110", "000", "000"}}, {'^', {"010", "101", "000", "000", "000"}},
    {'`', {"100", "010", "000", "000", "000"}}, {'\\', {"100", "100", "010", "001", "001"}},
};

// Returns nullptr for a character without an entry, which OverlayText turns into a solid block.
// Only ASCII a to z is folded.
const Glyph* GlyphOf(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

Vec2 ToScreen(const Camera& cam, Vec2 world) {
    Vec3 s = cam.WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
}

// Unlike WorldScale in drawing.cpp this drops the sign at the end, so a mirrored object still
// hands its collider positive sizes: -2 under 0.5 gives 1.
Vec2 WorldScaleOf(const GameObject& o) {
    Vec2 s = o.localScale;
    for (const GameObject* p = o.parent(); p; p = p->parent()) s = {s.x * p->localScale.x, s.y * p->localScale.y};
    return {std::fabs(s.x), std::fabs(s.y)};
}

// A collider's outline in screen pixels, as the physics builds its shape.
void Outline(const Camera& cam, const Collider& c, InspectorPicture& out) {
    const GameObject& o = c.gameObject();
    ShapeDesc shape;
    // The scale goes in here and the shape comes back in the object's own directions, so the
    // points below need only turning and moving. Scaling them again would double it.
    c.DescribeShape(WorldScaleOf(o), shape);
    const Vec3 at = o.position();
    const float a = o.rotation() * kDegToRad, ca = std::cos(a), sa = std::sin(a);
    // Turns a point by the object's rotation, then moves it to the object: (1, 0) on an object at
    // (5, 2) turned 90 degrees lands at (5, 3).
    auto world = [&](Vec2 p) { return Vec2{at.x + p.x * ca - p.y * sa, at.y + p.x * sa + p.y * ca}; };
    OverlayLine line;
    line.color = c.trigger ? inspector::kTrigger : inspector::kSolid;
    switch (shape.kind) {
    case ShapeDesc::Kind::None:
        return;
    case ShapeDesc::Kind::Box: {
        const Vec2 h = shape.halfSize, m = shape.centre;
        // The first corner is listed again as the fifth, since a line does not close itself.
        for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}, Vec2{-h.x, -h.y}})
            line.points.push_back(ToScreen(cam, world(m + corner)));
        break;
    }
    case ShapeDesc::Kind::Circle: {
        constexpr int kSides = 32;
        // `<=` gives 33 points for 32 sides; the last one, a full turn round, meets the first and
        // closes the circle.
        for (int i = 0; i <= kSides; ++i) {
            const float t = 2 * 3.14159265f * static_cast<float>(i) / kSides;
            line.points.push_back(
                ToScreen(cam, world(shape.centre + Vec2{std::cos(t) * shape.radius, std::sin(t) * shape.radius})));
        }
        break;
    }
    // A polygon is closed by repeating its first point, a chain stays open. The empty check
    // matters because front() on an empty vector is undefined.
    case ShapeDesc::Kind::Polygon:
    case ShapeDesc::Kind::Chain:
        for (Vec2 p : shape.points) line.points.push_back(ToScreen(cam, world(p)));
        if (shape.kind == ShapeDesc::Kind::Polygon && !shape.points.empty())
            line.points.push_back(line.points.front());
        break;
    }
    // Two pixels wide: a second pass one pixel over, so the outline reads over any picture.
    OverlayLine thick = line;
    // Shifted after projection, so the second line is one screen pixel away at any zoom. The copy
    // has to be made before `line` is moved out below.
    for (Vec2& p : thick.points) p = p + Vec2{1, 0};
    out.lines.push_back(std::move(line));
    out.lines.push_back(std::move(thick));
}

// Three decimals of a millisecond: 0.0166667 s reads as "16.667".
std::string Ms(float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(seconds) * 1000.0);
    return buf;
}

}  // namespace

// Each character advances the pen four cells, three for the letter and one for the gap, so the
// returned width includes a gap after the last letter: "FPS" at cell 2 is 24. It writes a single
// row and knows no line breaks. Text is read byte by byte, so a character of several bytes shows
// as several blocks.
float OverlayText(const std::string& text, float x, float y, float cell, Color color, std::vector<OverlayBox>& out) {
    float pen = x;
    for (char ch : text) {
        if (ch != ' ') {
            if (const Glyph* g = GlyphOf(ch)) {
                for (int row = 0; row < 5; ++row)
                    for (int col = 0; col < 3; ++col)
                        if (g->rows[row][col] == '1')
                            out.push_back({pen + static_cast<float>(col) * cell, y + static_cast<float>(row) * cell,
                                           cell, cell, color});
            } else {
                out.push_back({pen, y, 3 * cell, 5 * cell, color});
            }
        }
        pen += 4 * cell;
    }
    return pen - x;
}

void BuildProblems(const Engine& engine, InspectorPicture& out) {
    // Emptied before the early return, so once the problems are gone the old band goes too.
    out.lines.clear();
    out.boxes.clear();
    if (engine.contentProblems.empty()) return;
    // Rounding keeps the letters on whole pixels and the minimum of 1 keeps them visible: density
    // 1.3 gives 2.6 and so 3.
    const float cell = std::max(1.0f, std::round(2 * engine.screenDensity()));
    const float screenW = static_cast<float>(engine.screenWidth());
    // Four cells of margin on either side and four cells a letter: a screen 808 px wide at cell 2
    // holds (808 - 16) / 8 = 99 letters.
    const size_t perLine = std::max<size_t>(8, static_cast<size_t>((screenW - 8 * cell) / (4 * cell)));
    std::vector<std::string> rows{"THE CONTENT HAS PROBLEMS; THE LAST GOOD SCENE PLAYS ON:"};
    // The heading counts towards this limit, so at most 11 rows of problems are shown.
    constexpr size_t kMostRows = 12;
    for (const std::string& p : engine.contentProblems)
        for (size_t at = 0; at < p.size() && rows.size() < kMostRows; at += perLine)
            rows.push_back((at ? "  " : "") + p.substr(at, perLine - (at ? 2 : 0)));
    const float rowH = 7 * cell;
    std::vector<OverlayBox> text;
    float y = 4 * cell;
    for (size_t i = 0; i < rows.size(); ++i, y += rowH)
        OverlayText(rows[i], 4 * cell, y, cell, i ? inspector::kText : inspector::kTrigger, text);
    // After the loop `y` stands one row below the last text, which is what sizes the band: three
    // rows at cell 2 end at 8 + 3 * 14 = 50, so the band is 54 high. It goes in ahead of the text,
    // or it would cover it.
    out.boxes.push_back({0, 0, screenW, y + 2 * cell, Color{0.45f, 0.02f, 0.05f, 0.85f}});
    out.boxes.insert(out.boxes.end(), text.begin(), text.end());
}

namespace {
// Whether world point `w` lies on the rectangle sprite `r` is drawn in.
bool OnPicture(const SpriteRenderer& r, Vec2 w) {
    const SpriteAsset* a = r.sprite.asset;
    if (!a || a->ppu <= 0 || a->width <= 0 || a->height <= 0) return false;
    const GameObject& o = r.gameObject();
    Vec2 scale = o.localScale;
    for (const GameObject* p = o.parent(); p; p = p->parent()) scale = {scale.x * p->localScale.x, scale.y * p->localScale.y};
    const Vec3 at = o.position();
    // The negative angle undoes the object's rotation. The nudge comes off before turning because
    // drawing adds it in world directions.
    const float turn = -o.rotation() * 3.14159265f / 180;
    const float dx = w.x - at.x - r.nudge.x, dy = w.y - at.y - r.nudge.y;
    const float lx = dx * std::cos(turn) - dy * std::sin(turn), ly = dx * std::sin(turn) + dy * std::cos(turn);
    // The size formula of SpriteRenderer::Draw without the camera's pixels per unit, since the
    // point is in world units here.
    const float width = static_cast<float>(a->width) / a->ppu * std::fabs(scale.x) * r.nudgeScale;
    const float height = static_cast<float>(a->height) / a->ppu * std::fabs(scale.y) * r.nudgeScale;
    // A mirrored picture has its pivot at the mirrored fraction: 0.25 becomes 0.75, so one 4 units
    // wide reaches from -3 to 1 around the object.
    const float px = (scale.x < 0) != r.flipX ? 1 - a->pivot.x : a->pivot.x;
    const float py = scale.y < 0 ? 1 - a->pivot.y : a->pivot.y;
    return lx >= -px * width && lx <= (1 - px) * width && ly >= -py * height && ly <= (1 - py) * height;
}
}  // namespace

const GameObject* InspectedObject(const Engine& engine) {
    const Camera* cam = engine.mainCamera();
    if (!cam) return nullptr;
    const Vec2 pointer = engine.input().PointerPosition();
    const Vec2 w = cam->ScreenToWorldPoint({pointer.x, pointer.y, 0}).xy();
    // What a tap there would reach first: a collider, solid or trigger.
    if (const Collider* c = engine.physics().OverlapPoint(w)) return &c->gameObject();
    // Else the picture drawn on top there (a machine's body round its small
    // trigger, a prop without a collider), as the pictures are drawn: by order,
    // then nearer depth, then the later in the scene.
    const SpriteRenderer* top = nullptr;
    for (GameObject* o : engine.Objects()) {
        if (!o->activeInScene()) continue;
        const auto* r = o->Get<SpriteRenderer>();
        if (!r || !r->enabled() || !OnPicture(*r, w)) continue;
        const float z = o->position().z;
        // Order decides first and depth only between equals. `<=` rather than `<` lets the later
        // object win when both match.
        if (!top || r->order > top->order || (r->order == top->order && z <= top->gameObject().position().z)) top = r;
    }
    return top ? &top->gameObject() : nullptr;
}

void BuildInspector(const Engine& engine, InspectorPicture& out) {
    out.lines.clear();
    out.boxes.clear();
    const float cell = std::max(1.0f, std::round(2 * engine.screenDensity()));
    const Camera* cam = engine.mainCamera();

    // The colliders, in scene order.
    if (cam)
        for (GameObject* o : engine.Objects()) {
            if (!o->activeInScene()) continue;
            // The whole component list is walked, so an object with several colliders gets an
            // outline for each.
            for (const auto& comp : o->components())
                if (auto* c = GameObject::As<Collider>(comp.get()); c && c->IsLive()) Outline(*cam, *c, out);
        }

    // The game's marks (the hint hand's target): a cross and its label.
    std::vector<Engine::InspectorMark> marks;
    // The callbacks all receive the same list, and they run even without a camera; only the
    // drawing of the marks needs one.
    for (const auto& fill : engine.inspectorMarks) fill(engine, marks);
    if (cam)
        for (const auto& m : marks) {
            const Vec2 s = ToScreen(*cam, m.at);
            const float r = 8 * cell;
            out.lines.push_back({{s + Vec2{-r, -r}, s + Vec2{r, r}}, inspector::kMark});
            out.lines.push_back({{s + Vec2{-r, r}, s + Vec2{r, -r}}, inspector::kMark});
            // The label starts one cell beyond the arms of the cross, and two cells up puts the
            // middle of its five-cell letters about level with the mark.
            OverlayText(m.label, s.x + r + cell, s.y - 2 * cell, cell, inspector::kMark, out.boxes);
        }

    // The object under the pointer: its name and path beside the pointer.
    const Vec2 pointer = engine.input().PointerPosition();
    if (cam) {
        if (const GameObject* under = InspectedObject(engine)) {
            const GameObject& o = *under;
            // Held apart until the width is known, because the panel behind it must be added
            // first.
            std::vector<OverlayBox> text;
            const float x = pointer.x + 6 * cell, y = pointer.y + 6 * cell;
            float width = OverlayText(o.name, x, y, cell, inspector::kText, text);
            const std::string path = o.Path();
            const bool nested = path != o.name;  // a root's path is its name
            if (nested) width = std::max(width, OverlayText(path, x, y + 7 * cell, cell, inspector::kSolid, text));
            // The panel starts one cell up and left of the text. On the right the gap after the
            // last letter serves as margin, so one extra cell of width is enough. The height of 13
            // is one cell of margin, seven for the name's row and five for the path; 6 is the
            // margin and the name alone.
            out.boxes.push_back({x - cell, y - cell, width + cell, (nested ? 13 : 6) * cell, inspector::kPanel});
            out.boxes.insert(out.boxes.end(), text.begin(), text.end());
        }
    }

    // The frame rate and the time split, top left.
    const auto& splits = engine.frameSplits();
    float frames = 0, rate = 0;
    Engine::FrameSplit last;
    for (const auto& s : splits) frames += s.frame;
    // Frames over their summed time, so long frames weigh fully: 60 frames taking 1.2 s give 50.
    // With no time recorded the rate stays 0 instead of dividing by it.
    if (frames > 0) rate = static_cast<float>(splits.size()) / frames;
    if (!splits.empty()) last = splits.back();
    // Bottom left, clear of the menus' buttons along the top.
    const float graphH = 40 * cell, barW = std::max(1.0f, cell);
    // Measured up from the bottom, which leaves six cells under the panel; on a short screen it
    // stops eight cells from the top instead. At height 1080 and cell 2, `y0` is 1080 - 80 - 100 =
    // 900.
    const float x0 = 8 * cell, y0 = std::max(8 * cell, static_cast<float>(engine.screenHeight()) - graphH - 50 * cell);
    const float panelW = std::max(static_cast<float>(Engine::kSplitFrames) * barW, 60 * cell) + 4 * cell;
    // The 46 cells besides the graph are 2 above, five text rows of 7, 2 under the graph, 5 for
    // the scale's letters and 2 below. Another row of text means raising this and the 50 above.
    out.boxes.push_back({x0 - 2 * cell, y0 - 2 * cell, panelW, graphH + 46 * cell, inspector::kPanel});
    char head[64];
    std::snprintf(head, sizeof head, "%.1f FPS", static_cast<double>(rate));
    OverlayText(head, x0, y0, cell, inspector::kText, out.boxes);
    struct Part { const char* name; float seconds; Color color; };
    // The names take the colours of the bars below, so these rows double as the graph's legend.
    const Part parts[] = {{"INPUT", last.input, inspector::kInput},
                          {"BEHAVIOURS", last.behaviours, inspector::kBehaviours},
                          {"PHYSICS", last.physics, inspector::kPhysics},
                          {"DRAWING", last.drawing, inspector::kDrawing}};
    float y = y0 + 7 * cell;
    for (const Part& p : parts) {
        float wName = OverlayText(p.name, x0, y, cell, p.color, out.boxes);
        // The times line up at 44 cells, just past the longest name: BEHAVIOURS takes 10 * 4 = 40.
        OverlayText(Ms(p.seconds) + " MS", x0 + std::max(wName, 44 * cell), y, cell, inspector::kText, out.boxes);
        y += 7 * cell;
    }
    // The graph: a bar a frame, its parts stacked; its full height is the first
    // of these that holds the longest frame shown (a 60 Hz frame in a window).
    float longest = 0;
    // Adds up the four parts that are stacked, not `s.frame`, which counts only towards the rate.
    for (const auto& s : splits) longest = std::max(longest, s.input + s.behaviours + s.physics + s.drawing);
    // Stays in force when no step below fits. A longest frame of 3 ms picks 0.004, one of 20 ms
    // keeps 1/30.
    float full = 1.0f / 30;
    for (float f : {0.0001f, 0.001f, 0.004f, 1.0f / 60})
        if (longest <= f) {
            full = f;
            break;
        }
    const float base = y + graphH;
    // Pixels per second of time: a graph 80 px high for 0.004 s gives 20000, so 1 ms is 20 px.
    const float perSecond = graphH / full;
    // A one-pixel rule at the graph's top edge, worth the time printed under the graph.
    out.boxes.push_back({x0, base - graphH, static_cast<float>(Engine::kSplitFrames) * barW, 1,
                         Color{1, 1, 1, 0.5f}});
    OverlayText(Ms(full) + " MS", x0, base + 2 * cell, cell, Color{1, 1, 1, 0.7f}, out.boxes);
    // Starts further right while fewer frames are recorded, so the newest bar always ends at the
    // right edge. `splits` must not hold more than kSplitFrames entries, as the subtraction is
    // unsigned.
    float bx = x0 + static_cast<float>(Engine::kSplitFrames - splits.size()) * barW;
    for (const auto& s : splits) {
        float top = base;
        for (const Part& p : {Part{"", s.input, inspector::kInput}, Part{"", s.behaviours, inspector::kBehaviours},
                              Part{"", s.physics, inspector::kPhysics}, Part{"", s.drawing, inspector::kDrawing}}) {
            // Limited to the room left in the bar, so a frame over the full height is cut off at
            // the top: with 80 px for 1/30 s, parts of 10 and 30 ms want 24 and 72 px and get 24
            // and 56.
            const float h = std::min(p.seconds * perSecond, top - (base - graphH));
            if (h <= 0) continue;
            // Screen y grows downwards, so each part is stacked by moving `top` up before its box
            // is placed.
            top -= h;
            out.boxes.push_back({bx, top, barW, h, p.color});
        }
        bx += barW;
    }
}

}  // namespace bw
