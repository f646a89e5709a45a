/*
 * Handles tanks entering the finish trigger and answers who came in where. The arrivals_ list is
 * the shared record: OnTriggerEnter appends to it, an entry's index is the tank's place, and
 * FinishPlace, FinishTime and RanksBefore read it. The first living tank that is not a TankAI also
 * sets off the sound, the confetti, the stored progress and the result screen.
 */
#include "Game/Terminus.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Reflect/Register.h"
#include "Game/GameInit.h"
#include "Game/LevelProgress.h"
#include "Game/TankAI.h"
#include "Game/UIResult.h"
#include "TessorCode/Audio/AudioMa.h"
#include "TessorCode/UI/UIBasicsMa.h"

using namespace engine;

void Terminus::OnTriggerEnter(Collider* other) {
    auto* tank = other ? other->GetComponent<BaseTank>() : nullptr;
    if (!tank) return;
    // A dead tank that slides in has not finished.
    if (!tank->isDead && FinishPlace(tank) < 0) {
        GameInit* init = GameInit::I();
        arrivals_.push_back({Ref<BaseTank>(tank), init ? init->RaceTime() : 0.0});
    }
    tank->Stop();
    // Rivals end here, stopped and listed. isScuess lets the part below run only once.
    if (dynamic_cast<TankAI*>(tank) || isScuess || tank->isDead) return;
    isScuess = true;
    Log::Info("游戏结束");
    tank->Stop();
    Tessor::AudioMa::PlayAudio("Audio/1", false, 0.0f);
    if (SceneObject* c = Confetti()) c->SetActive(true);
    Invoke("OnIVE", 3.0f);
    // Stored places count from 1, so index 1 is recorded as 2. This has to come before ShowUI,
    // because the result screen compares the race time with the stored best.
    if (Scene* scene = gameObject()->scene())
        LevelProgress::RecordFinish(scene->name(), FinishPlace(tank) + 1, FinishTime(tank));
    // The player sees where they came and can race again or go on.
    Tessor::UIBasicsMa::ShowUI<UIResult>();
}

void Terminus::OnIVE() {
    if (SceneObject* c = Confetti()) c->SetActive(false);
}

int Terminus::FinishPlace(const BaseTank* tank) const {
    for (size_t i = 0; i < arrivals_.size(); ++i)
        if (arrivals_[i].tank.TryGet() == tank) return static_cast<int>(i);
    return -1;
}

double Terminus::FinishTime(const BaseTank* tank) const {
    int place = FinishPlace(tank);
    return place < 0 ? -1.0 : arrivals_[static_cast<size_t>(place)].raceTime;
}

SceneObject* Terminus::Confetti() {
    GameInit* init = GameInit::I();
    SceneObject* c = init ? init->confetti.TryGet() : nullptr;
    if (!c) Log::Error("Terminus: GameInit.I.confetti is not set");
    return c;
}

bool RanksBefore(const Terminus* finish, const BaseTank* a, float distanceA, const BaseTank* b,
                 float distanceB) {
    int pa = finish && a ? finish->FinishPlace(a) : -1;
    int pb = finish && b ? finish->FinishPlace(b) : -1;
    // Places 0 and 2 put the first tank ahead; -1 and 2 put b ahead even when a is nearer.
    // Distance decides only when both are -1, which is also the case without a finish.
    if (pa >= 0 || pb >= 0) {
        if (pa < 0) return false;
        if (pb < 0) return true;
        return pa < pb;
    }
    return distanceA < distanceB;
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Terminus>("Terminus")
        .Constructible()
        .Field("isScuess", &Terminus::isScuess)
        .Method("OnIVE", &Terminus::OnIVE);
}
