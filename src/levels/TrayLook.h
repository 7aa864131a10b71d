// The tray inside the freezer of level 2, as the player watches it: water while
// it waits, frost creeping in while the freezer runs, ice once the freezing is
// done (and from then on, whatever the freezer shows).
#pragma once

#include "platform/core/asset_handles.h"
#include "platform/core/behaviour.h"

namespace bw {

class Scene2Script;

class TrayLook : public Behaviour {
    BW_BEHAVIOUR(TrayLook)
public:
    GameObject* Freezer = nullptr;  // the object with the level's Scene2Script
    Sprite Water, Frosting, Ice;

    void Fields(FieldBinder& f) override;
    void CheckContent(ContentCheck& c) const override;
    void OnStart() override { Show(); }
    void OnUpdate() override { Show(); }

private:
    bool frozen_ = false;
    Scene2Script* Level() const;
    void Show();
};

}  // namespace bw
