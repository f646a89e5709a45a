#pragma once
// A click sound for a UI button without code: its own clip, else the UI-wide
// default click sound of UIUnifyConfig, played as a direct clip play.
#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Plays a click sound when its UI button is clicked.
class UGUIButtonAudio : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // Set by designers; may be empty.
    engine::Ref<engine::AudioClip> clip;

    // Listens to the button on this object, if there is one now.
    void Awake() override;
    void OnDestroy() override;

    // What a click does.
    void OnClick();

private:
    int listenerId_ = 0;
};

}  // namespace Tessor
