#pragma once
#include "Engine/Physics/Collider.h"

namespace engine {

// A capsule-shaped collider.
class CapsuleCollider : public Collider {
    RTTR_ENABLE(Collider)
public:
    const Vector3& center() const { return center_; }
    void set_center(const Vector3& c);
    float radius() const { return radius_; }
    void set_radius(float r);
    // Total height including both caps (at least 2 * radius).
    float height() const { return height_; }
    void set_height(float h);
    // Axis of the capsule: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void set_direction(int d);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center_; }

private:
    Vector3 center_ = Vector3::zero;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
