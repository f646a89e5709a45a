/*
 * Switches the whole object off from Awake, its other components and children included.
 */
#include "TessorCodeTool/Behaviours/Units/OUSelfInActive.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

void OUSelfInActive::Awake() { gameObject()->SetActive(false); }

}  // namespace Tessor

RTTR_REGISTRATION { engine::reflect::Class<Tessor::OUSelfInActive>("Tessor.OUSelfInActive").Constructible(); }
