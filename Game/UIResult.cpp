#include "Game/UIResult.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/SceneManager.h"
#include "Engine/Tween/Tween.h"
#include "TessorCode/Audio/AudioMa.h"
#include "TessorCode/Core/Markers.h"

using namespace engine;

void UIResult::OnEnable() { Tessor::AudioMa::PlayAudio("Audio/2", false, 0.0f); }

void UIResult::Start() {
    Button* button = mBtnContinue.TryGet();
    if (!button) {
        Log::Error("UIResult: mBtnContinue is not set");
        return;
    }
    tween::PunchScale(button->transform(), Vector3(0.2f, 0.2f, 0.2f), 1.0f, 1, 1.0f).SetLoops(-1);
    button->onClick.AddListener([] { Continue(); });
}

void UIResult::Continue() {
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene) {
        Log::Error("UIResult: no active scene to race again");
        return;
    }
    // The old race goes at the end of this frame (after the click's callback has
    // returned); the new one is read over the next frames and wakes after that, so
    // its singletons never meet the old ones.
    std::string name = scene->name();
    SceneManager::UnloadScene(scene);
    SceneManager::LoadSceneAsync(name);
}

RTTR_REGISTRATION {
    engine::reflect::Class<UIResult>("UIResult")
        .Constructible()
        .Attribute<Tessor::AAutoQuote>()
        .Field("mBtnContinue", &UIResult::mBtnContinue)
        .Method("Continue", &UIResult::Continue);
}
