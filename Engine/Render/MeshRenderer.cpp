/*
 * Finds the mesh to draw through the filter on the same object at each call, so a swapped mesh
 * shows up without any notification.
 */
#include "Engine/Render/MeshRenderer.h"

#include "Engine/Reflect/AutoRegistration.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Render/MeshFilter.h"

namespace engine {

Mesh* MeshRenderer::drawnMesh() const {
    auto* f = GetComponent<MeshFilter>();
    return f ? f->sharedMesh() : nullptr;
}

Bounds MeshRenderer::localBounds() const {
    // The virtual call lets a skinned renderer's own mesh supply the bounds here; with no mesh the
    // result is a default Bounds.
    Mesh* m = drawnMesh();
    return m ? m->bounds() : Bounds();
}

}  // namespace engine

RTTR_REGISTRATION {
    using namespace engine;
    rttr::registration::class_<MeshRenderer>("MeshRenderer").constructor<>()(rttr::policy::ctor::as_raw_ptr);
    rttr::registration::class_<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
        .property("rootBone", &SkinnedMeshRenderer::rootBone)
        .property("bones", &SkinnedMeshRenderer::bones)
        .property("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}
