/*
 * Plays a sound on each click of the button found when the component wakes. Awake keeps the
 * listener's id, and OnDestroy uses it to take the listener off again.
 */
#include "TessorCode/Audio/UGUIButtonAudio.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "Engine/UI/Button.h"
#include "TessorCode/Audio/AudioMa.h"
#include "TessorCode/UI/UIUnifyConfig.h"

namespace Tessor {

void UGUIButtonAudio::Awake() {
    auto* button = GetComponent<engine::Button>();
    if (!button) return;
    // The listener may outlive this component: it holds a handle, not a pointer.
    engine::Ref<UGUIButtonAudio> self(this);
    listenerId_ = button->onClick.AddListener([self] {
        if (UGUIButtonAudio* s = self.TryGet()) s->OnClick();
    });
}

void UGUIButtonAudio::OnDestroy() {
    // An id of 0 means Awake found no button, so there is nothing to remove.
    if (listenerId_ == 0) return;
    if (auto* button = GetComponent<engine::Button>()) button->onClick.RemoveListener(listenerId_);
    listenerId_ = 0;
}

void UGUIButtonAudio::OnClick() {
    // The component's own clip wins; the shared configuration is asked only when that reference
    // gives nothing.
    if (engine::AudioClip* own = clip.TryGet()) {
        AudioMa::Play(own, false, 0.0f);
    } else if (UIUnifyConfig* config = UIUnifyConfig::I()) {
        AudioMa::Play(config->buttonAudio.TryGet(), false, 0.0f);
    }
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::UGUIButtonAudio>("Tessor.UGUIButtonAudio")
        .Constructible()
        .Field("clip", &Tessor::UGUIButtonAudio::clip);
}
