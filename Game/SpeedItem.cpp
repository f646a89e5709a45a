/*
 * Gives a tank one push each time its own collider enters. The direction is the strip's forward,
 * whichever way the tank is heading, and a tank without a Rigidbody is not pushed.
 */
#include "Game/SpeedItem.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"

using namespace engine;

void SpeedItem::OnTriggerEnter(Collider* other) {
    auto* tank = other ? other->GetComponent<BaseTank>() : nullptr;
    if (!tank) return;
    if (auto* rb = tank->GetComponent<Rigidbody>())
        rb->AddForce(transform()->forward() * force, ForceMode::Acceleration);
    Log::Info("施加力度-加速带");
}

RTTR_REGISTRATION {
    engine::reflect::Class<SpeedItem>("SpeedItem").Constructible().Field("force", &SpeedItem::force);
}
