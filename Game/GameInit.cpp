/*
 * Takes the race from set-up to the start signal. Awake prepares resources, screens and sound,
 * then Start holds the rivals and launches DownTime, which ends the countdown by calling
 * OnStartEvent. That call stamps raceStart_, the one value RaceTime and RaceStarted read.
 */
#include "Game/GameInit.h"

#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Sdk/PublisherSdk.h"
#include "Game/TankAI.h"
#include "Game/TankWheel.h"
#include "Game/UIStart.h"
#include "TessorCode/Audio/AudioMa.h"
#include "TessorCode/Audio/AudioSerObj.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "TessorCode/UI/UIBasicsMa.h"

using namespace engine;

void GameInit::Awake() {
    SingletonMono<GameInit>::Awake();
    Tessor::ResourcesMa::loadType = Tessor::PD::ELoadType::Resource;
    SceneObject* canvas = SceneObject::Find("Canvas");
    if (!canvas) Log::Error("GameInit: the scene has no object named \"Canvas\" for the screens");
    Tessor::UIBasicsMa::mUIRoot = canvas;
    Tessor::UIBasicsMa::path = "Prefabs/UI/";
    // Shown in Awake so that DownTime, launched from Start, can fetch this screen with GetUI.
    Tessor::UIBasicsMa::ShowUI<UIStart>();
    Tessor::AudioMa::AddAudioConfig(Tessor::AudioSerObj::I());
    Tessor::AudioMa::Init();
    PublisherSdk::Setup();
}

void GameInit::Start() {
    for (TankAI* ai : SceneObject::FindObjectsOfType<TankAI>()) {
        ai->isStart = false;
        ai->isRun = false;
    }
    StartRoutine(DownTime());
}

Routine GameInit::DownTime() {
    // A handle: the screen may be destroyed while the routine waits.
    Ref<UIStart> ui(Tessor::UIBasicsMa::GetUI<UIStart>());
    // The field itself is used up. From 3, the numbers appear at 0, 1 and 2 seconds and "GO!" at
    // 4; from 0 the loop is skipped and "GO!" comes after one second.
    while (downTime > 0) {
        if (ui) ui->RefreshText(std::to_string(downTime));
        --downTime;
        co_await WaitSeconds{1.0f};
    }
    co_await WaitSeconds{1.0f};
    // "GO!" stands for a second as the tanks set off, then the number goes.
    if (ui) ui->RefreshText("GO!");
    OnStartEvent();
    co_await WaitSeconds{1.0f};
    // Tested again, since the screen may have gone during the last wait.
    if (ui && ui->Num()) ui->Num()->gameObject()->SetActive(false);
}

void GameInit::OnStartEvent() {
    // Stamped before the tanks are released, so code run by TestRun already finds the race
    // started.
    raceStart_ = Time::timeAsDouble();
    for (TankAI* ai : SceneObject::FindObjectsOfType<TankAI>()) {
        ai->isStart = true;
        ai->TestRun();
    }
    if (auto* player = SceneObject::FindObjectOfType<TankWheel>())
        player->isOperation = true;
    else
        Log::Error("GameInit: the scene has no TankWheel for the player");
}

// A negative raceStart_ marks a race not yet started.
double GameInit::RaceTime() const { return raceStart_ < 0.0 ? 0.0 : Time::timeAsDouble() - raceStart_; }

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<GameInit>("GameInit")
        .Constructible()
        .Field("downTime", &GameInit::downTime)
        .Field("confetti", &GameInit::confetti)
        .Method("OnStartEvent", &GameInit::OnStartEvent);
}
