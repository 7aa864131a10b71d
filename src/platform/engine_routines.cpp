// The engine's timed routines (core/routine.h): each runs at once up to its
// first wait, resumes in the first frame whose game clock has reached the end
// of its wait (step 5 of the frame), and ends with its behaviour.
#include "platform/engine.h"

#include <algorithm>

#include "platform/core/behaviour.h"

namespace bw {

void Engine::StartRoutine(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    if (!owner.gameObject().activeInScene()) {  // an inactive object runs no routines
        h.destroy();
        return;
    }
    routines_.push_back({h, &owner, 0, false, true});
    size_t index = routines_.size() - 1;
    h.resume();  // the first step runs at once
    RoutineEntry& e = routines_[index];
    e.running = false;
    if (h.done() || e.dead) {
        e.dead = true;
        return;
    }
    e.due = time_.time + h.promise().wait;
}

void Engine::KillRoutines(const Behaviour* owner) {
    for (auto& r : routines_)
        if (r.owner == owner) r.dead = true;
}

int Engine::RunningRoutines(const Behaviour* owner) const {
    int n = 0;
    for (auto& r : routines_)
        if (!r.dead && (!owner || r.owner == owner)) ++n;
    return n;
}

void Engine::ResumeRoutines() {
    size_t count = routines_.size();  // routines started from here wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        if (routines_[i].dead || routines_[i].due > time_.time + kTimeEpsilon) continue;
        Routine::Handle h = routines_[i].handle;
        routines_[i].running = true;
        h.resume();
        RoutineEntry& e = routines_[i];  // the vector may have grown
        e.running = false;
        if (h.done()) e.dead = true;
        if (!e.dead) e.due = time_.time + h.promise().wait;
    }
    CompactRoutines();
}

void Engine::CompactRoutines() {
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](RoutineEntry& r) {
        if (!r.dead || r.running) return false;
        r.handle.destroy();
        return true;
    });
    routines_.erase(it, routines_.end());
}

}  // namespace bw
