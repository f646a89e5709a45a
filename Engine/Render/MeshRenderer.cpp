/*
 * Looks up the mesh through the object's MeshFilter on every call instead of caching it, so a
 * replaced mesh or filter shows at once in both the drawn mesh and the bounds.
 */
#include "Engine/Render/MeshRenderer.h"

#include "Engine/Reflect/RttrClass.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Render/MeshFilter.h"

namespace engine {

Mesh* MeshRenderer::drawnMesh() const {
    auto* f = GetComponent<MeshFilter>();
    return f ? f->sharedMesh() : nullptr;
}

Bounds MeshRenderer::localBounds() const {
    Mesh* m = drawnMesh();
    return m ? m->bounds() : Bounds();
}

}  // namespace engine

// SkinnedMeshRenderer registers a sharedMesh property of its own, whereas MeshRenderer has none
// and relies on the filter.
RTTR_REGISTRATION {
    using namespace engine;
    engine::reflect::RttrClass<MeshRenderer>("MeshRenderer").constructor<>()(rttr::policy::ctor::as_raw_ptr);
    engine::reflect::RttrClass<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
        .property("rootBone", &SkinnedMeshRenderer::rootBone)
        .property("bones", &SkinnedMeshRenderer::bones)
        .property("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}
