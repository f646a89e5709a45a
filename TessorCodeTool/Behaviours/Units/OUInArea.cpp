/*
 * Registers the component with reflection, so it can be created by name.
 */
#include "TessorCodeTool/Behaviours/Units/OUInArea.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"

RTTR_REGISTRATION { engine::reflect::Class<Tessor::OUInArea>("Tessor.OUInArea").Constructible(); }
