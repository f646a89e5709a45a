#pragma once
#include "Engine/Physics/Collider.h"

namespace engine {

// A sphere-shaped collider.
class SphereCollider : public Collider {
    RTTR_ENABLE(Collider)
public:
    const Vector3& center() const { return center_; }
    void set_center(const Vector3& c);
    // Scaled by the largest axis of the transform's scale.
    float radius() const { return radius_; }
    void set_radius(float r);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center_; }

private:
    Vector3 center_ = Vector3::zero;
    float radius_ = 0.5f;
};

}  // namespace engine
