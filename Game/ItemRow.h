#pragma once
// One row of the item table.
#include <string>

#include <rttr/type>

struct ItemRow {
    int id = 0;
    std::string name;
    float cd = 0.0f;
};
