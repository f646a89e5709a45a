#pragma once
// Base of 2D shapes. A collider belongs to the nearest Rigidbody2D on its object
// or an ancestor; without one it is static.
#include "Engine/Core/Component.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Math/Vector2.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class Rigidbody2D;
class Physics2DWorld;

// The base of 2D shapes.
class Collider2D : public Component {
    RTTR_ENABLE(Component)
public:
    Collider2D();
    ~Collider2D() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool e);
    bool IsEnabledSelf() const override { return enabled_; }
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool t);
    const Vector2& offset() const { return offset_; }
    void set_offset(const Vector2& o);
    float friction() const { return friction_; }
    void set_friction(float f);
    float bounciness() const { return bounciness_; }
    void set_bounciness(float b);

    Rigidbody2D* attachedRigidbody() const;
    Bounds bounds() const;
    bool OverlapPoint(const Vector2& point) const;

    // Internal: adds this shape to `body` (offset and angle in radians in the body's frame);
    // null (after an error line) when the shape is invalid.
    virtual b2Fixture* CreateFixture(b2Body* body, b2FixtureDef& def, const Vector2& offsetInBody,
                                     float angleInBody, const Vector2& scale) const = 0;

    void OnEngineEnable() override;
    void OnEngineDisable() override;
    void OnParentChanged() override;
    uint64_t sequence() const { return sequence_; }

protected:
    void DestroyNow() override;
    void Rebuild();

private:
    friend class Physics2DWorld;
    bool enabled_ = true;
    bool isTrigger_ = false;
    Vector2 offset_;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;
    uint64_t sequence_ = 0;
    bool inWorld_ = false;
};

// A box-shaped 2D collider.
class BoxCollider2D : public Collider2D {
    RTTR_ENABLE(Collider2D)
public:
    const Vector2& size() const { return size_; }
    void set_size(const Vector2& s);
    b2Fixture* CreateFixture(b2Body* body, b2FixtureDef& def, const Vector2& offsetInBody, float angleInBody,
                             const Vector2& scale) const override;

private:
    Vector2 size_{1.0f, 1.0f};
};

// A circle-shaped 2D collider.
class CircleCollider2D : public Collider2D {
    RTTR_ENABLE(Collider2D)
public:
    float radius() const { return radius_; }
    void set_radius(float r);
    b2Fixture* CreateFixture(b2Body* body, b2FixtureDef& def, const Vector2& offsetInBody, float angleInBody,
                             const Vector2& scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
