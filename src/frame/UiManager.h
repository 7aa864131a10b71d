// The menu of every scene after the main menu: the ball choice and each level.
// Back, Home, Retry and Next move between scenes by the click transition; the
// colour buttons of the ball choice record the colour and lead to the first
// level. Releasing the back key acts as Back.
#pragma once

#include <string>

#include "platform/components.h"
#include "platform/core/behaviour.h"

namespace bw {

class UiManager : public Behaviour {
    BW_BEHAVIOUR(UiManager)
public:
    void OnBack();
    void Home();
    void Retry();
    void OnNext();
    void OnB1(const std::string& s);

    void Fields(FieldBinder& f) override;
    void Operations(OperationBinder& op) override;
    void OnStart() override;
    void OnUpdate() override;
    void CheckContent(ContentCheck& c) const override;

    // The scene after `current`; past the last level that is the main menu.
    static int NextScene(int current, int sceneCount);

private:
    AudioSource* Mu = nullptr;  // the click: the audio source on our own object

    Routine IsBack();
    Routine IsHome();
    Routine IsRetry();
    Routine IsNext();
    Routine IsB1();
    Routine is_show_ads();
    float ClickLength() const;
    void Click();
};

}  // namespace bw
