/*
 * Polls a list of scene parts on each Update and sends one notification when all of them carry
 * their ready flag. The first part that is absent or not ready ends the check for that frame. An
 * empty list counts as ready at the first Update.
 */
#include "TessorCode/Scene/Scene3DPack.h"

#include "Engine/Core/Scene.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/SceneManager.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/Events/FrameworkEvents.h"
#include "TessorCode/Scene/Scene3DPackInit.h"

namespace Tessor {

void Scene3DPackInit::Update() {
    if (isSendEvent) return;
    for (const auto& pack : packList) {
        // A part that is missing or destroyed has not reported itself ready.
        Scene3DPack* p = pack.TryGet();
        if (!p || !p->isInit) return;
    }
    // Set before notifying, so a handler that throws or leads back here cannot cause a second
    // announcement.
    isSendEvent = true;
    Scene3DPackInitArgs args;
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    args.sceneName = active ? active->name() : std::string();
    EventMa::Notify(Scene3DPackInitArgs::EventId, args);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::Scene3DPack>("Tessor.Scene3DPack")
        .Constructible()
        .Field("isInit", &Tessor::Scene3DPack::isInit);
    Class<Tessor::Scene3DPackInit>("Tessor.Scene3DPackInit")
        .Constructible()
        .Field("packList", &Tessor::Scene3DPackInit::packList);
}
