/*
 * Stops each tank whose own collider crosses the finish and celebrates the first one that isn't a
 * TankAI. isScuess makes the celebration happen once; OnIVE ends it by hiding the confetti again.
 */
#include "Game/Terminus.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Reflect/Register.h"
#include "Game/GameInit.h"
#include "Game/TankAI.h"
#include "TessorCode/Audio/AudioMa.h"

using namespace engine;

void Terminus::OnTriggerEnter(Collider* other) {
    auto* tank = other ? other->GetComponent<BaseTank>() : nullptr;
    if (!tank) return;
    tank->Stop();
    // Rivals are stopped above but go no further, so they can't use up the celebration.
    if (dynamic_cast<TankAI*>(tank) || isScuess) return;
    isScuess = true;
    Log::Info("游戏结束");
    tank->Stop();
    Tessor::AudioMa::PlayAudio("Audio/1", false, 0.0f);
    if (SceneObject* c = Confetti()) c->SetActive(true);
    // Calls by name, so the string must match the method registered below.
    Invoke("OnIVE", 3.0f);
}

void Terminus::OnIVE() {
    if (SceneObject* c = Confetti()) c->SetActive(false);
}

SceneObject* Terminus::Confetti() {
    // Looked up on each call instead of kept, so OnIVE copes with a GameInit or confetti that
    // vanished during the 3 seconds.
    GameInit* init = GameInit::I();
    SceneObject* c = init ? init->confetti.TryGet() : nullptr;
    if (!c) Log::Error("Terminus: GameInit.I.confetti is not set");
    return c;
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Terminus>("Terminus")
        .Constructible()
        .Field("isScuess", &Terminus::isScuess)
        .Method("OnIVE", &Terminus::OnIVE);
}
