/*
 * Disables the mesh renderer found on the same object and leaves the object itself active, so its
 * other components keep working; without a renderer it just warns.
 */
#include "TessorCodeTool/Behaviours/Units/OUMeshRenderInActive.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Render/MeshRenderer.h"

namespace Tessor {

void OUMeshRenderInActive::Awake() {
    if (auto* r = GetComponent<engine::MeshRenderer>())
        r->set_enabled(false);
    else
        engine::Log::Warning("OUMeshRenderInActive on '" + gameObject()->name() + "': no mesh renderer");
}

}  // namespace Tessor

RTTR_REGISTRATION {
    engine::reflect::Class<Tessor::OUMeshRenderInActive>("Tessor.OUMeshRenderInActive").Constructible();
}
