#pragma once
#include "Engine/Physics/Collider.h"

namespace engine {

// A box-shaped collider.
class BoxCollider : public Collider {
    RTTR_ENABLE(Collider)
public:
    const Vector3& center() const { return center_; }
    void set_center(const Vector3& c);
    // Full size in the object's local units (scaled by the transform).
    const Vector3& size() const { return size_; }
    void set_size(const Vector3& s);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center_; }

private:
    Vector3 center_ = Vector3::zero;
    Vector3 size_ = Vector3::one;
};

}  // namespace engine
