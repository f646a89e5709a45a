/*
 * Lets an object draw a shared mesh until mesh() is called, then swaps in a private copy that
 * sharedMesh() also returns.
 */
#include "Engine/Render/MeshFilter.h"

#include "Engine/Reflect/RttrClass.h"

namespace engine {

MeshFilter::~MeshFilter() { DropInstance(); }

void MeshFilter::DropInstance() {
    // Skips a copy whose destruction has already been requested elsewhere.
    if (instance_ && !instance_->destroyRequested()) Object::DestroyImmediate(instance_);
    instance_ = nullptr;
}

void MeshFilter::set_sharedMesh(Mesh* m) {
    // Assigning the filter's own copy back changes nothing.
    if (m == instance_ && m) return;
    sharedMesh_ = Ref<Mesh>(m);
}

Mesh* MeshFilter::mesh() {
    if (instance_ && sharedMesh_.TryGet() == instance_) return instance_;
    Mesh* source = sharedMesh_.TryGet();
    if (!source) return nullptr;
    // The source cannot be the dropped copy, since that case returned above.
    DropInstance();
    instance_ = Mesh::Copy(*source);
    instance_->set_name(source->name() + " Instance");
    sharedMesh_ = Ref<Mesh>(instance_);
    return instance_;
}

}  // namespace engine

RTTR_REGISTRATION {
    using engine::MeshFilter;
    engine::reflect::RttrClass<MeshFilter>("MeshFilter")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("mesh", &MeshFilter::sharedMeshRef, &MeshFilter::set_sharedMeshRef);
}
