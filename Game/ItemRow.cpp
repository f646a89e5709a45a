/*
 * Registers an item row's fields under the names that the data asset uses as keys.
 */
#include "Game/ItemRow.h"

#include "Engine/Reflect/Register.h"

RTTR_REGISTRATION {
    engine::reflect::Class<ItemRow>("ItemRow")
        .Constructible()
        .Field("id", &ItemRow::id)
        .Field("name", &ItemRow::name)
        .Field("cd", &ItemRow::cd);
}
