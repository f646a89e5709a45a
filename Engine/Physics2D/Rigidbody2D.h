#pragma once
// A 2D body simulated by Box2D in the x-y plane. Its object's transform follows
// the body after each step; moving the transform by code moves the body.
#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Math/Vector2.h"

class b2Body;

namespace engine {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Physics2DWorld;

// A 2D body simulated by Box2D.
class Rigidbody2D : public Component {
    RTTR_ENABLE(Component)
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void set_bodyType(RigidbodyType2D t);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    void set_isKinematic(bool k) { set_bodyType(k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
    // Positive and finite; other values are refused with an error line.
    float mass() const { return mass_; }
    void set_mass(float m);
    float gravityScale() const { return gravityScale_; }
    void set_gravityScale(float g);
    Vector2 velocity() const;
    void set_velocity(const Vector2& v);
    // Degrees per second (counter-clockwise positive).
    float angularVelocity() const;
    void set_angularVelocity(float w);
    Vector2 position() const;
    float rotation() const;

    void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(const Vector2& force, const Vector2& position,
                            ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    void OnEngineEnable() override;
    void OnEngineDisable() override;
    void OnParentChanged() override;

    // Internal.
    b2Body* body() const { return body_; }

protected:
    void DestroyNow() override;

private:
    friend class Physics2DWorld;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    Vector2 velocity_;
    float angularVelocity_ = 0.0f;
    b2Body* body_ = nullptr;
};

}  // namespace engine
