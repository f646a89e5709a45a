#pragma once
// The item table, a data asset "ItemData" in the resources folder:
//   {"kind": "data", "type": "ItemData", "values": {"row": [{"id": 0, "name": "grow", "cd": 1}]}}
#include <vector>

#include "Engine/Core/Object.h"
#include "Game/ItemRow.h"

class ItemData : public engine::Object {
    RTTR_ENABLE(engine::Object)
public:
    std::vector<ItemRow> row;

    // The one loaded copy; loaded again after the engine destroyed it. Null, with
    // an error line, when the asset is missing.
    static ItemData* I();
    // row[index]; null when index lies outside the table.
    const ItemRow* Get(int index) const;
};
