#pragma once

#include <string>

#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace bw {

// Makes a UiImage on the same object a button that runs a behaviour's
// operation, found by class name on the `target` object, when tapped.
class UiButton : public Component {
public:
    using KindClass = UiButton;
    static constexpr ComponentKind kKind = ComponentKind::UiButton;
    UiButton() : Component(kKind) {}
    static constexpr const char* kTypeName = "UiButton";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    GameObject* target = nullptr;
    std::string behaviour;
    std::string operation;
    std::string argument;
    bool hasArgument = false;

    bool pressed = false;  // the pointer went down on it and is still held

    // Its picture beside it, and an operation of that name on the target.
    void CheckContent(ContentCheck& c) const override;
};

}  // namespace bw
