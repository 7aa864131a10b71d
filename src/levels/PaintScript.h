// Paints its object's picture in the player's ball colour as it first shows:
// the new rubber and the balls of level 1 come out of the machine in the
// colour picked on the ball choice.
#pragma once

#include "platform/core/asset_handles.h"
#include "platform/core/behaviour.h"

namespace bw {

class PaintScript : public Behaviour {
    BW_BEHAVIOUR(PaintScript)
public:
    Sprite R, G, W, WR;  // by colour type; with no match the scene's picture stays

    void Fields(FieldBinder& f) override {
        f("R", R);
        f("G", G);
        f("W", W);
        f("WR", WR);
    }
    void CheckContent(ContentCheck& c) const override;
    void OnStart() override;
};

}  // namespace bw
