/*
 * Registers UIGame under its name with the AAutoQuote attribute attached.
 */
#include "Game/UIGame.h"

#include "Engine/Reflect/Register.h"
#include "TessorCode/Core/Markers.h"

RTTR_REGISTRATION {
    engine::reflect::Class<UIGame>("UIGame").Constructible().Attribute<Tessor::AAutoQuote>();
}
