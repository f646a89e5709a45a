#pragma once
// UI-wide settings: the default click sound of buttons.
#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// UI-wide settings such as the default click sound.
class UIUnifyConfig : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::AudioClip> buttonAudio;

    // The component, set when it wakes (null before, and once it is destroyed).
    static UIUnifyConfig* I() { return instance_.TryGet(); }
    void Awake() override { instance_ = this; }

private:
    static inline engine::Ref<UIUnifyConfig> instance_;
};

}  // namespace Tessor
