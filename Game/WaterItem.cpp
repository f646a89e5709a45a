/*
 * Looks for a BaseTank on the entering collider's own object; a null collider or one without a
 * tank is ignored before Death is called.
 */
#include "Game/WaterItem.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"

using namespace engine;

void WaterItem::OnTriggerEnter(Collider* other) {
    auto* tank = other ? other->GetComponent<BaseTank>() : nullptr;
    if (!tank) return;
    tank->Death();
    Log::Info("游戏结束");
}

RTTR_REGISTRATION { engine::reflect::Class<WaterItem>("WaterItem").Constructible(); }
