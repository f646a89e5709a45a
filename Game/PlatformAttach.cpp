/*
 * Makes a tank a child of the platform on entry and gives it back to the scene root on exit, with
 * wheel as the list of current riders. SeparateAttach edits the same list from outside, so a tank
 * that leaves may already be gone from it.
 */
#include "Game/PlatformAttach.h"

#include <algorithm>

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"

using namespace engine;

void PlatformAttach::OnTriggerEnter(Collider* other) {
    auto* tank = other ? other->GetComponentInParent<BaseTank>() : nullptr;
    if (!tank) return;
    // The tank is looked up among the collider's parents, so the object that moves under the
    // platform is the tank's, not the part that touched.
    tank->transform()->SetParent(transform(), true);
    wheel.emplace_back(tank);
}

void PlatformAttach::OnTriggerExit(Collider* other) {
    auto* tank = other ? other->GetComponentInParent<BaseTank>() : nullptr;
    if (!tank) return;
    Detach(tank);
    // Emptied slots give null and tank is not null here, so they can't match.
    auto it =
        std::find_if(wheel.begin(), wheel.end(), [&](const Ref<BaseTank>& r) { return r.TryGet() == tank; });
    if (it != wheel.end()) wheel.erase(it);
}

void PlatformAttach::FixedUpdate() {
    if (wheel.empty()) return;
    auto* own = GetComponent<Collider>();
    if (!own) return;
    Vector3 center = transform()->position();
    Vector3 half = own->bounds().extents;
    for (auto& slot : wheel) {
        BaseTank* tank = slot.TryGet();
        if (!tank) continue;
        for (Collider* c : Physics::OverlapBox(center, half, Quaternion::identity, Physics::AllLayers)) {
            if (c->gameObject() == tank->gameObject()) {
                Detach(tank);
                // The slot is emptied rather than erased, because erasing would invalidate the
                // loop running over wheel.
                slot.Reset();
                break;
            }
        }
    }
}

void PlatformAttach::Detach(BaseTank* tank) {
    // A null parent puts the tank at the scene root.
    if (tank) tank->transform()->SetParent(nullptr, true);
}

RTTR_REGISTRATION {
    engine::reflect::Class<PlatformAttach>("PlatformAttach")
        .Constructible()
        .Field("wheel", &PlatformAttach::wheel);
}
