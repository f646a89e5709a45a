/*
 * Loads the item table on first use, keeps its own copy of the rows and hands them out by checked
 * index.
 */
#include "Game/ItemData.h"

#include "Engine/Assets/DataAsset.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace {
Ref<ItemData> gInstance;
}

ItemData* ItemData::I() {
    if (ItemData* kept = gInstance.TryGet()) return kept;
    auto* asset = Resources::Load<DataAsset>("ItemData");
    ItemData* source = asset ? asset->As<ItemData>() : nullptr;
    if (!source) {
        Log::Error("ItemData: the data asset \"ItemData\" was not found in the resources folder");
        return nullptr;
    }
    // The rows are copied into a new object, so changing them leaves the loaded asset as it was.
    auto* copy = new ItemData();
    copy->set_name("ItemData(Clone)");
    copy->row = source->row;
    // The asset store owns the copy; the handle turns null when the engine destroys it.
    Resources::Adopt(copy);
    gInstance = copy;
    return copy;
}

const ItemRow* ItemData::Get(int index) const {
    // With 3 rows, 0 to 2 pass, while -1 and 3 give null. The returned pointer lasts only until
    // row is resized or the table is destroyed.
    if (index < 0 || static_cast<size_t>(index) >= row.size()) return nullptr;
    return &row[static_cast<size_t>(index)];
}

RTTR_REGISTRATION {
    engine::reflect::Class<ItemData>("ItemData").Constructible().Field("row", &ItemData::row);
}
