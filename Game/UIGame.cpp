#include "Game/UIGame.h"

#include "Engine/Reflect/Register.h"

RTTR_REGISTRATION { engine::reflect::Class<UIGame>("UIGame").Constructible(); }
