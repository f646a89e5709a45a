#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
#include "Engine/Core/Component.h"
#include "Engine/Render/Mesh.h"

namespace engine {

// Holds the mesh its object's renderer draws.
class MeshFilter : public Component {
    RTTR_ENABLE(Component)
public:
    MeshFilter() = default;
    ~MeshFilter() override;

    Mesh* sharedMesh() const { return sharedMesh_.TryGet(); }
    void set_sharedMesh(Mesh* m);
    // This filter's own copy of its mesh, made on first use (editing it leaves
    // the shared mesh alone). Null when there is no mesh.
    Mesh* mesh();
    void set_mesh(Mesh* m) { set_sharedMesh(m); }

    // Designer field (scene files set "mesh").
    const Ref<Mesh>& sharedMeshRef() const { return sharedMesh_; }
    void set_sharedMeshRef(const Ref<Mesh>& m) { set_sharedMesh(m.TryGet()); }

private:
    void DropInstance();
    Ref<Mesh> sharedMesh_;
    Mesh* instance_ = nullptr;  // owned copy
};

}  // namespace engine
