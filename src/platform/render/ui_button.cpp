/*
 * Binds a button's fields, dumps the operation it names, and checks that this operation can be
 * found and agrees with the argument setting.
 */
#include "platform/render/ui_button.h"

#include "platform/core/content_check.h"
#include "platform/core/behaviour.h"
#include "platform/core/dump_writer.h"
#include "platform/render/ui_image.h"

namespace bw {

void UiButton::Fields(FieldBinder& f) {
    f("target", target);
    f("behaviour", behaviour);
    f("operation", operation);
    f("argument", argument);
    f("hasArgument", hasArgument);
}

void UiButton::Dump(DumpWriter& w) const {
    // A writer that already has a "button" entry keeps it, and this one is left out.
    if (w.Has("button")) return;
    w.Begin("button");
    w.Text("behaviour", behaviour);
    w.Text("operation", operation);
    if (hasArgument) w.Text("argument", argument);
    w.End();
}

int UiButton::dumpRank() const { return dump_rank::kButton; }

void UiButton::CheckContent(ContentCheck& c) const {
    const GameObject& o = gameObject();
    const GameObject* on = target ? target : &o;
    Behaviour* found = nullptr;
    // The kind test comes first because it is what makes the cast to Behaviour valid. Of two with
    // the same class name, the last is checked.
    for (auto& tc : on->components())
        if (tc->kind() == ComponentKind::Behaviour && behaviour == tc->TypeName()) found = static_cast<Behaviour*>(tc.get());
    if (!o.Get<UiImage>()) c.Fail("a UiButton needs a UiImage beside it");
    if (!found) {
        c.Fail("UiButton: no behaviour '" + behaviour + "' on '" + on->Path() + "'");
        return;
    }
    int arity = OperationArity(*found, operation);
    // A negative arity means no such operation. Otherwise it must be 1 with hasArgument and 0
    // without.
    if (arity < 0)
        c.Fail("UiButton: " + behaviour + " has no operation '" + operation + "'");
    else if (arity != (hasArgument ? 1 : 0))
        c.Fail("UiButton: " + behaviour + "." + operation + (arity ? " takes an argument" : " takes no argument"));
}

}  // namespace bw
