/*
 * Passes a behaviour's routines and trigger subscriptions to its world, and finds button
 * operations by name: Operations reports to a finder that keeps the handler whose name matches, to
 * be run or just classified.
 */
#include "platform/core/behaviour.h"

#include <functional>
#include <string>

#include "platform/core/world.h"

namespace bw {

void Behaviour::StartRoutine(Routine routine) { world().StartRoutine(*this, std::move(routine)); }

Behaviour::~Behaviour() {
    if (subscribedTo_) subscribedTo_->UnsubscribeTriggers(*this);
}

bool Behaviour::SubscribeTrigger(const std::string& triggerObject, TriggerHandler onBegin, TriggerHandler onEnd) {
    if (!world().SubscribeTrigger(*this, triggerObject, std::move(onBegin), std::move(onEnd))) return false;
    // Set only once the world has accepted, so the destructor has nothing to withdraw after a
    // failed attempt.
    subscribedTo_ = &world();
    return true;
}

// ---- operations ----------------------------------------------------------------

namespace {
class OperationFinder : public OperationBinder {
public:
    explicit OperationFinder(const std::string& name) : name_(name) {}
    void operator()(const char* n, std::function<void()> op) override {
        if (name_ == n) plain = std::move(op);
    }
    void operator()(const char* n, std::function<void(const std::string&)> op) override {
        if (name_ == n) withText = std::move(op);
    }
    std::function<void()> plain;
    std::function<void(const std::string&)> withText;

private:
    // Held by reference, so the caller's string must outlive the finder.
    const std::string& name_;
};
}  // namespace

bool InvokeOperation(Behaviour& b, const std::string& name, const std::string* argument) {
    OperationFinder f(name);
    b.Operations(f);
    // An argument for a plain operation, or none for one that wants text, falls through to false.
    if (argument && f.withText) {
        f.withText(*argument);
        return true;
    }
    if (!argument && f.plain) {
        f.plain();
        return true;
    }
    return false;
}

int OperationArity(Behaviour& b, const std::string& name) {
    OperationFinder f(name);
    b.Operations(f);
    // A name bound both ways gives 0, not 1.
    return f.plain ? 0 : f.withText ? 1 : -1;
}

}  // namespace bw
