/*
 * Takes a tank off the platform named in attach as soon as one of its colliders enters this
 * volume, using that platform's own rider list and Detach.
 */
#include "Game/SeparateAttach.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"

using namespace engine;

void SeparateAttach::OnTriggerEnter(Collider* other) {
    auto* tank = other ? other->GetComponentInParent<BaseTank>() : nullptr;
    if (!tank) return;
    PlatformAttach* platform = attach.TryGet();
    if (!platform) {
        // Logged once per object, or each contact would repeat the line.
        if (!attachWarned_) Log::Error("SeparateAttach: attach is not set on " + gameObject()->name());
        attachWarned_ = true;
        return;
    }
    auto& riders = platform->wheel;
    auto it = std::find_if(riders.begin(), riders.end(),
                           [&](const Ref<BaseTank>& r) { return r.TryGet() == tank; });
    // A tank that isn't on this platform's list keeps its parent, which may be another platform.
    if (it == riders.end()) return;
    riders.erase(it);
    PlatformAttach::Detach(tank);
}

RTTR_REGISTRATION {
    engine::reflect::Class<SeparateAttach>("SeparateAttach")
        .Constructible()
        .Field("attach", &SeparateAttach::attach);
}
