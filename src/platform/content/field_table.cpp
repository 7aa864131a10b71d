/*
 * Builds the Markdown table by creating each built-in component afresh and passing its Fields() a
 * binder that reads the fields instead of setting them. Each handler turns the field's present
 * value into text for Row, so the default column shows what construction left there. Rows go
 * straight into one shared string, in the order of the registry and then of the declarations.
 */
#include "platform/content/field_table.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/asset_handles.h"
#include "platform/core/diagnostics.h"
#include "platform/core/fields.h"
#include "platform/core/registry.h"

namespace bw {

namespace {

std::string Numbers(std::initializer_list<float> values) {
    std::string out = "[";
    // A size above 1 means a number already follows the bracket, so a comma is due.
    for (float v : values) out += (out.size() > 1 ? ", " : "") + diag::Number(v);
    return out + "]";
}

// A table cell: a `|` would end it.
std::string Cell(std::string text) {
    // The search resumes two on, past the added backslash and the `|` it moved: in "a|b" the bar
    // goes from 1 to 2 and the next search starts at 3. One on would find the same bar forever.
    for (size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + 2)) text.insert(at, "\\");
    return text;
}

// One row a field, from the declarations of one component.
class TableBinder : public FieldBinder {
public:
    TableBinder(std::string type, std::string& out) : type_(std::move(type)), out_(out) {}

protected:
    void Bool(const char* n, bool& v) override { Row(n, "true or false", v ? "true" : "false"); }
    void Int(const char* n, int& v) override { Row(n, "whole number", diag::Number(v)); }
    void Float(const char* n, float& v) override { Row(n, "number", diag::Number(v)); }
    // The quotes keep an empty default visible in the table.
    void Text(const char* n, std::string& v) override { Row(n, "text", "\"" + v + "\""); }
    void Vector2(const char* n, Vec2& v) override { Row(n, "[x, y]", Numbers({v.x, v.y})); }
    void Vector3(const char* n, Vec3& v) override { Row(n, "[x, y] or [x, y, z]", Numbers({v.x, v.y, v.z})); }
    void Colour(const char* n, Color& v) override {
        Row(n, "[r, g, b, a] or \"#rrggbb\"", Numbers({v.r, v.g, v.b, v.a}));
    }
    void Points(const char* n, std::vector<Vec2>& v) override {
        // Only the number of points is given, to keep the cell short.
        Row(n, "list of [x, y]", v.empty() ? "[]" : std::to_string(v.size()) + " points");
    }
    void Object(const char* n, GameObject*&) override { Row(n, "object path", "none"); }
    void ComponentRef(const char* n, const ComponentSlot& s) override {
        Row(n, std::string("path to a ") + s.typeName + " (\"Car#1\": the second)", "none");
    }
    void SpriteRef(const char* n, Sprite& v) override { Row(n, "sprite name", v ? v.name() : "none"); }
    void Clip(const char* n, AudioClip& v) override { Row(n, "sound name", v ? v.name() : "none"); }
    void Choice(const char* n, const ChoiceSlot& c) override { Row(n, ChoiceList(c), ChoiceText(c, c.value)); }

private:
    std::string type_;
    std::string& out_;

    void Row(const char* name, const std::string& kind, const std::string& value) {
        // Range, unit and the must-be-set mark come from the declaration of the field being bound,
        // so Row works only from inside a handler.
        const FieldDeclaration& s = declared();
        const std::string range = s.HasRange() ? diag::Number(s.low) + " to " + diag::Number(s.high) : "";
        out_ += "| " + type_ + " | `" + name + "` | " + Cell(kind) + " | " + Cell(value) + " | " + range + " | " +
                Cell(s.unit) + " | " + (s.required ? "yes" : "") + " |\n";
    }
};

}  // namespace

std::string ComponentFieldTable() {
    // These seven columns must stay in step with the order in which Row writes its cells.
    std::string out =
        "| component | field | content gives | default | range | unit | must be set |\n"
        "|---|---|---|---|---|---|---|\n";
    for (const std::string& type : Registry::Global().builtIn()) {
        // Create is expected to know each name builtIn() lists: the result is used without a test.
        std::unique_ptr<Component> c = Registry::Global().Create(type);
        TableBinder rows(type, out);
        c->Fields(rows);
    }
    return out;
}

}  // namespace bw
