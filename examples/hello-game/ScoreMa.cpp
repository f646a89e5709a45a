/*
 * Connects turn events to the screen and the sound: waking sets up the managers and subscribes,
 * each event updates the score line and plays a beep, and destruction unsubscribes.
 */
#include "ScoreMa.h"

#include <cstdio>
#include <string>

#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "HelloEvents.h"
#include "HelloScreen.h"
#include "TessorCode/Audio/AudioMa.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "TessorCode/UI/UIBasicsMa.h"

void ScoreMa::Awake() {
    SingletonMono<ScoreMa>::Awake();
    // Files come from Assets/Resources; screens are templates under Prefabs/UI/.
    Tessor::ResourcesMa::loadType = Tessor::PD::ELoadType::Resource;
    Tessor::UIBasicsMa::mUIRoot = engine::SceneObject::Find("Canvas");
    Tessor::UIBasicsMa::path = "Prefabs/UI/";
    // OnInit looks for exactly a std::string, so the literal is wrapped; a const char* would not
    // match there.
    Tessor::UIBasicsMa::ShowUI<HelloScreen>(std::string("Hello, Tessor!"));
    Tessor::AudioMa::Init({"Audio/beep"});
    Tessor::EventMa::Register(hello::Turned, this, &ScoreMa::OnTurned);
}

void ScoreMa::OnDestroy() {
    // Names the same event, object and method as in Awake, so the bus does not go on calling a
    // destroyed object.
    Tessor::EventMa::Unregister(hello::Turned, this, &ScoreMa::OnTurned);
    SingletonMono<ScoreMa>::OnDestroy();
}

void ScoreMa::OnTurned(int turns) {
    // The event carries the running total, so it replaces the score: events 1, 2, 3 leave 3, where
    // adding would give 6.
    score_ = turns;
    if (auto* screen = Tessor::UIBasicsMa::GetUI<HelloScreen>()) screen->SetScore(score_);
    Tessor::AudioMa::PlayAudio("Audio/beep", false, 0.0f);
    ++beeps_;
    std::printf("hello-game: turn %d\n", turns);
    std::fflush(stdout);
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<ScoreMa>("ScoreMa").Constructible();
}
