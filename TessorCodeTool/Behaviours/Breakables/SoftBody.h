#pragma once
// Makes a mesh wobble like jelly: each vertex follows its resting place on a
// damped spring, fully at the top of the object and not at all at the bottom.
// The object shows a private copy of its mesh.
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "TessorCode/Utility/WarnOnce.h"

namespace Tessor {

// A jelly wobble: the vertices of a private mesh copy follow their resting places on damped springs.
class SoftBody : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    struct JellyVertex {
        int index = 0;
        engine::Vector3 position;
        engine::Vector3 velocity;
        engine::Vector3 force;
        JellyVertex(int i, const engine::Vector3& p) : index(i), position(p) {}
        // One spring step toward `target`; settles on it once the motion is negligible.
        void Shake(const engine::Vector3& target, float mass, float stiffness, float damping);
    };

    float intensity = 1.0f;
    float mass = 1.0f;
    float stiffness = 1.0f;
    float damping = 0.78f;

    void Start() override;
    void FixedUpdate() override;
    // The shown copy belongs to the component; the filter gets the original back.
    void OnDestroy() override;

    const std::vector<JellyVertex>& jellyVertices() const { return jv_; }
    engine::Mesh* shownMesh() const { return copy_.TryGet(); }

private:
    engine::Ref<engine::Mesh> source_;
    engine::Ref<engine::Mesh> copy_;
    engine::Ref<engine::MeshRenderer> renderer_;
    std::vector<JellyVertex> jv_;
    std::vector<engine::Vector3> work_;
    engine::Ref<engine::MeshFilter> filter_;
    WarnOnce warnSettings_;
};

}  // namespace Tessor
