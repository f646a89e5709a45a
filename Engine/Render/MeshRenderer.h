#pragma once
// Draws the mesh of the MeshFilter on its object; SkinnedMeshRenderer holds
// its mesh itself (bones are kept for a later skinning pass).
#include <vector>

#include "Engine/Core/Transform.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"

namespace engine {

// Draws its object's mesh.
class MeshRenderer : public Renderer {
    RTTR_ENABLE(Renderer)
public:
    MeshRenderer() = default;
    // The mesh drawn: the MeshFilter's (or a skinned renderer's own).
    virtual Mesh* drawnMesh() const;
    Bounds localBounds() const override;
};

// Draws a mesh it holds itself.
class SkinnedMeshRenderer : public MeshRenderer {
    RTTR_ENABLE(MeshRenderer)
public:
    SkinnedMeshRenderer() = default;
    Mesh* drawnMesh() const override { return sharedMesh.TryGet(); }

    Ref<Mesh> sharedMesh;
    Ref<Transform> rootBone;
    std::vector<Ref<Transform>> bones;
    bool updateWhenOffscreen = false;
};

}  // namespace engine
