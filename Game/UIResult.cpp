#include "Game/UIResult.h"

#include "Engine/Core/Log.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Tween/Tween.h"
#include "TessorCode/Audio/AudioMa.h"

using namespace engine;

void UIResult::OnEnable() { Tessor::AudioMa::PlayAudio("Audio/2", false, 0.0f); }

void UIResult::Start() {
    Button* button = mBtnContinue.TryGet();
    if (!button) {
        Log::Error("UIResult: mBtnContinue is not set");
        return;
    }
    tween::PunchScale(button->transform(), Vector3(0.2f, 0.2f, 0.2f), 1.0f, 1, 1.0f).SetLoops(-1);
}

RTTR_REGISTRATION {
    engine::reflect::Class<UIResult>("UIResult")
        .Constructible()
        .Field("mBtnContinue", &UIResult::mBtnContinue);
}
