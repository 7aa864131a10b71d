// Declaring a component's fields once, for content, the checker and the dump.
//
//   void Fields(FieldBinder& f) override {
//       f("Next", Next);
//       f("T1", T1);
//       f("Mu", Mu);          // a component on another object, by path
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
#include <string>
#include <type_traits>
#include <vector>

#include "assets.h"
#include "math.h"
#include "object.h"

namespace bw {

enum class FieldKind { Bool, Int, Float, Text, Vec2, Vec3, Color, Points, Object, Component, Sprite, Clip };

// A reference to a component of a given class on another object.
struct ComponentSlot {
    Component* current = nullptr;
    const char* typeName = "";                 // for messages: "AudioSource"
    bool (*matches)(Component*) = nullptr;     // is this component of the field's class?
    void (*assign)(void* slot, Component*) = nullptr;
    void* slot = nullptr;
};

class FieldBinder {
public:
    virtual ~FieldBinder() = default;

    void operator()(const char* n, bool& v) { Bool(n, v); }
    void operator()(const char* n, int& v) { Int(n, v); }
    void operator()(const char* n, float& v) { Float(n, v); }
    void operator()(const char* n, std::string& v) { Text(n, v); }
    void operator()(const char* n, bw::Vec2& v) { Vector2(n, v); }
    void operator()(const char* n, bw::Vec3& v) { Vector3(n, v); }
    void operator()(const char* n, bw::Color& v) { Colour(n, v); }
    void operator()(const char* n, std::vector<bw::Vec2>& v) { Points(n, v); }
    void operator()(const char* n, GameObject*& v) { Object(n, v); }
    void operator()(const char* n, bw::Sprite& v) { SpriteRef(n, v); }
    void operator()(const char* n, AudioClip& v) { Clip(n, v); }
    template <class C>
        requires std::is_base_of_v<Component, C>
    void operator()(const char* n, C*& v) {
        ComponentSlot s;
        s.current = v;
        s.typeName = C::kTypeName;
        s.matches = [](Component* c) { return dynamic_cast<C*>(c) != nullptr; };
        s.assign = [](void* slot, Component* c) { *static_cast<C**>(slot) = static_cast<C*>(c); };
        s.slot = &v;
        ComponentRef(n, s);
    }

protected:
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
};

class OperationBinder {
public:
    virtual ~OperationBinder() = default;
    virtual void operator()(const char* name, std::function<void()> op) = 0;
    virtual void operator()(const char* name, std::function<void(const std::string&)> op) = 0;
};

}  // namespace bw
