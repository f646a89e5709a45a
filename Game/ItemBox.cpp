/*
 * Looks up a row of the shared item table when a tank's own collider enters, and acts on that row.
 * A collider without a BaseTank on its object clears curTank and ends there. The row whose id is 0
 * makes the tank grow to 1.3 times scale; other rows have no effect here.
 */
#include "Game/ItemBox.h"

#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Tween/Tween.h"
#include "Game/ItemData.h"

using namespace engine;

void ItemBox::OnTriggerEnter(Collider* other) {
    BaseTank* tank = other ? other->GetComponent<BaseTank>() : nullptr;
    curTank = tank;
    if (!tank) return;
    ItemData* data = ItemData::I();
    if (!data) return;
    int count = static_cast<int>(data->row.size());
    // With an empty table count is 0, and Get refuses whatever index comes out, so the error below
    // reports it.
    int index = isRandom ? Random::Range(0, count) : id;
    const ItemRow* item = data->Get(index);
    if (!item) {
        Log::Error("ItemBox: item " + std::to_string(index) + " is outside the item table (" +
                   std::to_string(count) + " rows)");
        return;
    }
    // Tests the row's id field, not its position in the table.
    if (item->id == 0) tween::Scale(tank->transform(), Vector3(1.3f, 1.3f, 1.3f), 1.0f);
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<ItemBox>("ItemBox")
        .Constructible()
        .Field("id", &ItemBox::id)
        .Field("isRandom", &ItemBox::isRandom)
        .Field("curTank", &ItemBox::curTank);
}
