/*
 * Marks the object in Awake so that loading another scene does not destroy it.
 */
#include "TessorCodeTool/Behaviours/Units/OUNotDestroy.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

void OUNotDestroy::Awake() { engine::SceneObject::DontDestroyOnLoad(gameObject()); }

}  // namespace Tessor

RTTR_REGISTRATION { engine::reflect::Class<Tessor::OUNotDestroy>("Tessor.OUNotDestroy").Constructible(); }
