// Declaring a component's fields once, for content, the checker, the dump and
// the README's table of components: each field with its name, and what content
// may give it beyond its type (its range, its unit, whether it must be set).
//
//   void Fields(FieldBinder& f) override {
//       f("Next", Next);
//       f("T1", T1);
//       f("Mu", Mu);                                        // a component on another object, by path
//       f("Goal", Goal, required);                          // one the content must set
//       f("density", density, {0, limits::kMaxDensity, "kg/m^2"});  // a range and a unit
//       f("spin", spin, Unit("deg/s"));                     // a unit alone
//   }
//
// and a behaviour's button operations:
//
//   void Operations(OperationBinder& op) override {
//       op("Play", [this] { Play(); });
//       op("OnB1", [this](const std::string& s) { OnB1(s); });
//   }
#pragma once

#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/limits.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bw {

struct Sprite;
struct AudioClip;

enum class FieldKind { Bool, Int, Float, Text, Vec2, Vec3, Color, Points, Object, Component, Sprite, Clip, Choice };

// A field that takes one of a closed set of named values (an enum), parsed once
// when content is loaded; an unknown name is a content error, never a silent
// default. Give the enum its names beside it:
//
//   template <> struct ChoiceNames<BodyType> {
//       static constexpr const char* names[] = {"dynamic", "kinematic", "static"};
//       static constexpr bool flags = false;
//   };
//
// `names` are in the order of the values 0, 1, 2... With `flags` the value is a
// set of bits, bit i named names[i]: content writes "x,rotation", "none" for
// the empty set and "all" for every bit.
template <class E>
struct ChoiceNames;

struct ChoiceSlot {
    const char* const* names = nullptr;
    int count = 0;
    bool flags = false;
    int value = 0;                              // the field's value now
    void (*assign)(void* slot, int value) = nullptr;
    void* slot = nullptr;
};

// The value named by `text` (false when no name fits), and the name of a value.
bool ParseChoice(const ChoiceSlot& choice, const std::string& text, int& value);
std::string ChoiceText(const ChoiceSlot& choice, int value);
// The names a content file may use, for messages: "dynamic, kinematic or static".
std::string ChoiceList(const ChoiceSlot& choice);

template <class E>
ChoiceSlot ChoiceOf(E& field) {
    using Names = ChoiceNames<E>;
    ChoiceSlot c;
    c.names = Names::names;
    c.count = static_cast<int>(std::size(Names::names));
    c.flags = Names::flags;
    c.value = static_cast<int>(field);
    c.assign = [](void* slot, int v) { *static_cast<E*>(slot) = static_cast<E>(v); };
    c.slot = &field;
    return c;
}

template <class E>
bool ParseChoice(const std::string& text, E& out) {
    int v = 0;
    if (!ParseChoice(ChoiceOf(out), text, v)) return false;
    out = static_cast<E>(v);
    return true;
}

template <class E>
std::string ChoiceText(E value) {
    return ChoiceText(ChoiceOf(value), static_cast<int>(value));
}

// A reference to a component of a given class on another object.
struct ComponentSlot {
    Component* current = nullptr;
    const char* typeName = "";                 // for messages: "AudioSource"
    bool (*matches)(Component*) = nullptr;     // is this component of the field's class?
    void (*assign)(void* slot, Component*) = nullptr;
    void* slot = nullptr;
};

// What a field's declaration says besides its name and type.
//
// `low` and `high` bound a number field, and each number of a vector or of a
// list of points; content outside them is refused with one line ("must be from
// 0 to 100, not -5"). A field that gives none is held to the general limit
// for numbers. `unit` is for the reader (the README's table): lengths are in
// world units, which the physics takes as metres ("m"); the screen is 10 high.
// Angles are degrees ("deg"). `required`: content must set the field (not
// leave it out, nor set it to null), or the loader refuses the component with
// one line, so the code never finds it empty.
struct FieldDeclaration {
    double low = -limits::kMaxNumber;
    double high = limits::kMaxNumber;
    const char* unit = "";
    bool required = false;

    bool HasRange() const { return low != -limits::kMaxNumber || high != limits::kMaxNumber; }
};

// A field the content must set:  f("Goal", Goal, required);
inline constexpr FieldDeclaration required{.required = true};
// A unit and no range of its own:  f("spin", spin, Unit("deg/s"));
constexpr FieldDeclaration Unit(const char* unit) { return FieldDeclaration{.unit = unit}; }

class FieldBinder {
public:
    virtual ~FieldBinder() = default;

    void operator()(const char* n, bool& v, const FieldDeclaration& s = {}) { Bind(n, s, [&] { Bool(n, v); }); }
    void operator()(const char* n, int& v, const FieldDeclaration& s = {}) { Bind(n, s, [&] { Int(n, v); }); }
    void operator()(const char* n, float& v, const FieldDeclaration& s = {}) { Bind(n, s, [&] { Float(n, v); }); }
    void operator()(const char* n, std::string& v, const FieldDeclaration& s = {}) { Bind(n, s, [&] { Text(n, v); }); }
    void operator()(const char* n, bw::Vec2& v, const FieldDeclaration& s = {}) { Bind(n, s, [&] { Vector2(n, v); }); }
    void operator()(const char* n, bw::Vec3& v, const FieldDeclaration& s = {}) { Bind(n, s, [&] { Vector3(n, v); }); }
    void operator()(const char* n, bw::Color& v, const FieldDeclaration& s = {}) { Bind(n, s, [&] { Colour(n, v); }); }
    void operator()(const char* n, std::vector<bw::Vec2>& v, const FieldDeclaration& s = {}) {
        Bind(n, s, [&] { Points(n, v); });
    }
    void operator()(const char* n, GameObject*& v, const FieldDeclaration& s = {}) { Bind(n, s, [&] { Object(n, v); }); }
    void operator()(const char* n, bw::Sprite& v, const FieldDeclaration& s = {}) { Bind(n, s, [&] { SpriteRef(n, v); }); }
    void operator()(const char* n, AudioClip& v, const FieldDeclaration& s = {}) { Bind(n, s, [&] { Clip(n, v); }); }
    template <class E>
        requires std::is_enum_v<E> && requires { ChoiceNames<E>::names; }
    void operator()(const char* n, E& v, const FieldDeclaration& s = {}) {
        Bind(n, s, [&] { Choice(n, ChoiceOf(v)); });
    }
    template <class C>
        requires std::is_base_of_v<Component, C>
    void operator()(const char* n, C*& v, const FieldDeclaration& s = {}) {
        ComponentSlot slot;
        slot.current = v;
        slot.typeName = C::kTypeName;
        slot.matches = [](Component* c) { return dynamic_cast<C*>(c) != nullptr; };
        slot.assign = [](void* at, Component* c) { *static_cast<C**>(at) = static_cast<C*>(c); };
        slot.slot = &v;
        Bind(n, s, [&] { ComponentRef(n, slot); });
    }

protected:
    // The declaration of the field being bound, for the typed calls below
    // (outside one: the declaration of a field that says nothing more).
    const FieldDeclaration& declared() const { return *declared_; }
    // Called after a required field is bound; only the loader acts on it.
    virtual void Require(const char* /*name*/) {}
    virtual void Bool(const char* name, bool& v) = 0;
    virtual void Int(const char* name, int& v) = 0;
    virtual void Float(const char* name, float& v) = 0;
    virtual void Text(const char* name, std::string& v) = 0;
    virtual void Vector2(const char* name, bw::Vec2& v) = 0;
    virtual void Vector3(const char* name, bw::Vec3& v) = 0;
    virtual void Colour(const char* name, bw::Color& v) = 0;
    virtual void Points(const char* name, std::vector<bw::Vec2>& v) = 0;
    virtual void Object(const char* name, GameObject*& v) = 0;
    virtual void ComponentRef(const char* name, const ComponentSlot& slot) = 0;
    virtual void SpriteRef(const char* name, bw::Sprite& v) = 0;
    virtual void Clip(const char* name, AudioClip& v) = 0;
    virtual void Choice(const char* name, const ChoiceSlot& choice) = 0;

private:
    static constexpr FieldDeclaration kPlain{};
    const FieldDeclaration* declared_ = &kPlain;

    template <class BindTyped>
    void Bind(const char* n, const FieldDeclaration& s, BindTyped bind) {
        const FieldDeclaration* outer = declared_;
        declared_ = &s;
        bind();
        if (s.required) Require(n);
        declared_ = outer;
    }
};

// A binder that follows only the fields pointing at other objects and
// components, and passes over every value: for code that walks references.
class ReferenceBinder : public FieldBinder {
protected:
    void Bool(const char*, bool&) override {}
    void Int(const char*, int&) override {}
    void Float(const char*, float&) override {}
    void Text(const char*, std::string&) override {}
    void Vector2(const char*, bw::Vec2&) override {}
    void Vector3(const char*, bw::Vec3&) override {}
    void Colour(const char*, bw::Color&) override {}
    void Points(const char*, std::vector<bw::Vec2>&) override {}
    void SpriteRef(const char*, bw::Sprite&) override {}
    void Clip(const char*, AudioClip&) override {}
    void Choice(const char*, const ChoiceSlot&) override {}
};

class OperationBinder {
public:
    virtual ~OperationBinder() = default;
    virtual void operator()(const char* name, std::function<void()> op) = 0;
    virtual void operator()(const char* name, std::function<void(const std::string&)> op) = 0;
};

}  // namespace bw
