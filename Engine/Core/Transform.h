#pragma once
// Position, rotation and scale of a scene object, and its place in the tree.
// Left-handed, y up, z forward; angles in degrees. Getters are plain names,
// setters are set_<name>.
#include <string>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"

namespace engine {

class RectTransform;

enum class Space { World = 0, Self = 1 };

// Position, rotation and scale of a scene object, and its place in the tree.
class Transform : public Component {
    RTTR_ENABLE(Component)
public:
    Transform() = default;
    ~Transform() override;

    // Local placement.
    const Vector3& localPosition() const { return localPosition_; }
    void set_localPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void set_localRotation(const Quaternion& q);
    const Vector3& localScale() const { return localScale_; }
    void set_localScale(const Vector3& s);
    Vector3 localEulerAngles() const;
    void set_localEulerAngles(const Vector3& e);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // World placement.
    Vector3 position() const;
    void set_position(const Vector3& p);
    Quaternion rotation() const;
    void set_rotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void set_eulerAngles(const Vector3& e);
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;
    void set_forward(const Vector3& f);
    Vector3 up() const;
    void set_up(const Vector3& u);
    Vector3 right() const;
    void set_right(const Vector3& r);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Translate(const Vector3& translation, Transform* relativeTo);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up);

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    // Tree.
    Transform* parent() const { return parent_; }
    // Same as SetParent(p, true).
    void set_parent(Transform* p) { SetParent(p, true); }
    void SetParent(Transform* p, bool worldPositionStays = true);
    Transform* root() const;
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path "A/B" below this transform.
    Transform* Find(const std::string& nameOrPath) const;
    bool IsChildOf(const Transform* p) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Bumped on every change of this transform or an ancestor's.
    uint64_t changeVersion() const { return changeVersion_; }
    // This transform as a RectTransform, or null (no dynamic cast: layout asks often).
    RectTransform* AsRect() { return rect_; }
    const RectTransform* AsRect() const { return rect_; }

protected:
    // Recomputes the cached world matrix when needed.
    void EnsureWorld() const;
    // The world matrix's affine inverse, kept until the matrix changes: false
    // when the matrix has none of that form (the full inverse is taken then).
    bool EnsureInverse() const;
    void MarkChanged();
    // Called after the local position was assigned through the Transform API.
    virtual void LocalPositionAssigned() {}
    // Sets the local position without the hook (derived layouts use it).
    void localPositionRaw(const Vector3& p) {
        localPosition_ = p;
        MarkChanged();
    }

private:
    friend class SceneObject;
    friend class Scene;
    void RemoveChild(Transform* c);

    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable bool worldDirty_ = true;
    // The inverse's rows below are those of the current world matrix (found at
    // the first inverse transform after the matrix was rebuilt).
    mutable bool inverseKnown_ = false;
    mutable bool inverseAffine_ = false;  // false: the full inverse is taken instead
    mutable Matrix4x4 localToWorld_ = Matrix4x4::identity;
    mutable Quaternion worldRotation_ = Quaternion::identity;
    mutable float inverseRows_[3][4] = {};
    uint64_t changeVersion_ = 0;

protected:
    RectTransform* rect_ = nullptr;
};

}  // namespace engine
