/*
 * Keeps local position, rotation and scale as the source of truth and derives world values lazily.
 * Setters write local values and call MarkChanged, which dirties the subtree; world getters go
 * through EnsureWorld, which rebuilds from the parent down, and inverse transforms add a cached
 * inverse on top. World setters first convert into the parent's space, then use the local setters.
 * SetParent relinks the tree, keeps the scene's root list in step and can recompute local values
 * so that the world placement stays.
 */
#include "Engine/Core/Transform.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"

namespace engine {

namespace {
// Rows 0..2 of the inverse of an affine matrix (finite, last row exactly
// 0 0 0 1, as every product of TRS matrices has), in float as
// Matrix4x4::inverse() gives them: the same cofactors in double with the
// terms that are exactly zero (or a factor exactly one) for such a matrix
// left out, divided by the same determinant. The results are bit for bit
// those of the full inverse at a fraction of its cost. False for other
// matrices and for singular ones (the caller takes the full inverse then).
struct AffineInverse {
    // Refers to the caller's storage, which is written only when Of succeeds.
    float (&r)[3][4];  // r[row][col]
    // Elements are column-major, with the translation in f[12] to f[14]. For scale (2, 1, 1) and
    // translation x = 4, det is 2, inv[0] is 1 and inv[12] is -4, so row 0 becomes 0.5, 0, 0, -2
    // and the world x of 6 maps back to 1.
    bool Of(const Matrix4x4& mat) {
        const float* f = mat.m;
        if (f[3] != 0.0f || f[7] != 0.0f || f[11] != 0.0f || f[15] != 1.0f) return false;
        double a[15];
        for (int i = 0; i < 15; ++i) {
            if (!std::isfinite(f[i])) return false;
            a[i] = f[i];
        }
        double inv[15];
        inv[0] = a[5] * a[10] - a[9] * a[6];
        inv[4] = -a[4] * a[10] + a[8] * a[6];
        inv[8] = a[4] * a[9] - a[8] * a[5];
        inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
                  a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
        inv[1] = -a[1] * a[10] + a[9] * a[2];
        inv[5] = a[0] * a[10] - a[8] * a[2];
        inv[9] = -a[0] * a[9] + a[8] * a[1];
        inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
                  a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
        inv[2] = a[1] * a[6] - a[5] * a[2];
        inv[6] = -a[0] * a[6] + a[4] * a[2];
        inv[10] = a[0] * a[5] - a[4] * a[1];
        inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
                  a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
        double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8];
        if (det == 0.0 || !std::isfinite(det)) return false;
        // Swaps from the column-major inv to r[row][col]; dividing in double and rounding to float
        // last keeps the results equal to the full inverse.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) r[row][col] = static_cast<float>(inv[col * 4 + row] / det);
        return true;
    }
};

// As Matrix4x4::MultiplyPoint3x4 and MultiplyVector with the rows of an AffineInverse.
Vector3 InverseRowsPoint(const float (&r)[3][4], const Vector3& p) {
    return {r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z + r[0][3],
            r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z + r[1][3],
            r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z + r[2][3]};
}
// Leaves out column 3, as a vector has no position for the translation to move.
Vector3 InverseRowsVector(const float (&r)[3][4], const Vector3& v) {
    return {r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z, r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
            r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z};
}
}  // namespace

Transform::~Transform() = default;

// The version grows on each call, even when the early return below skips the walk, so several sets
// between two reads walk the subtree just once.
void Transform::MarkChanged() {
    ++changeVersion_;
    // A dirty transform's descendants are dirty already.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (Transform* c : children_) c->MarkChanged();
}

// Const getters end up here and write the mutable caches. Bringing the parent up to date first
// means a clean transform has clean ancestors, which the early return in MarkChanged relies on.
void Transform::EnsureWorld() const {
    if (!worldDirty_) return;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        parent_->EnsureWorld();
        localToWorld_ = parent_->localToWorld_ * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
    // The stored rows belong to the matrix just replaced, so the next EnsureInverse has to compute
    // them again.
    inverseKnown_ = false;
}

// A failed attempt is remembered as well, so a matrix without an affine inverse is not tried again
// until it is rebuilt.
bool Transform::EnsureInverse() const {
    EnsureWorld();
    if (!inverseKnown_) {
        inverseAffine_ = AffineInverse{inverseRows_}.Of(localToWorld_);
        inverseKnown_ = true;
    }
    return inverseAffine_;
}

// The hook runs after MarkChanged, so an override that reads world values gets the new ones.
void Transform::set_localPosition(const Vector3& p) {
    localPosition_ = p;
    MarkChanged();
    LocalPositionAssigned();
}

void Transform::set_localRotation(const Quaternion& q) {
    // Normalising here keeps products of rotations from drifting away from unit length.
    localRotation_ = q.normalized();
    MarkChanged();
}

void Transform::set_localScale(const Vector3& s) {
    localScale_ = s;
    MarkChanged();
}

Vector3 Transform::localEulerAngles() const { return localRotation_.eulerAngles(); }
void Transform::set_localEulerAngles(const Vector3& e) { set_localRotation(Quaternion::Euler(e)); }

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    MarkChanged();
    LocalPositionAssigned();
}

Vector3 Transform::position() const {
    EnsureWorld();
    return localToWorld_.GetPosition();
}

// The local position is relative to the parent, so the world point goes through the parent's
// inverse, not this transform's own.
void Transform::set_position(const Vector3& p) {
    set_localPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    EnsureWorld();
    return worldRotation_;
}

// World rotation is parent * local, so local is the parent's inverse * q; the order matters
// because quaternion products do not commute.
void Transform::set_rotation(const Quaternion& q) {
    set_localRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const { return rotation().eulerAngles(); }
void Transform::set_eulerAngles(const Vector3& e) { set_rotation(Quaternion::Euler(e)); }

// Multiplies the scales up the chain axis by axis and ignores rotation: local (1, 2, 1) under a
// parent of (2, 2, 2) gives (2, 4, 2). Under rotated, unevenly scaled parents this is only an
// approximation of the matrix.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s = Vector3(s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z);
    return s;
}

// Sets both values in one step, so the subtree is marked and the position hook called once instead
// of once per value.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (parent_) {
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p),
                                    Quaternion::Inverse(parent_->rotation()) * q);
    } else {
        SetLocalPositionAndRotation(p, q);
    }
}

Vector3 Transform::forward() const { return rotation() * Vector3::forward; }
Vector3 Transform::up() const { return rotation() * Vector3::up; }
Vector3 Transform::right() const { return rotation() * Vector3::right; }
void Transform::set_forward(const Vector3& f) { set_rotation(Quaternion::LookRotation(f)); }
// Builds the rotation from the world axis alone, so the previous rotation, including any turn
// about the new up, is replaced.
void Transform::set_up(const Vector3& u) { set_rotation(Quaternion::FromToRotation(Vector3::up, u)); }
void Transform::set_right(const Vector3& r) { set_rotation(Quaternion::FromToRotation(Vector3::right, r)); }

const Matrix4x4& Transform::localToWorldMatrix() const {
    EnsureWorld();
    return localToWorld_;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

void Transform::Translate(const Vector3& t, Space relativeTo) {
    if (relativeTo == Space::World) {
        set_position(position() + t);
    } else {
        // TransformDirection applies rotation without scale, so the distance moved in world units
        // is the length of t.
        set_position(position() + TransformDirection(t));
    }
}

void Transform::Translate(const Vector3& t, Transform* relativeTo) {
    set_position(position() + (relativeTo ? relativeTo->TransformDirection(t) : t));
}

// Multiplying on the right turns about the transform's own axes; multiplying on the left, as in
// the other branch, turns about the world's.
void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        set_localRotation(localRotation_ * q);
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    // A local axis is brought into world space first, so both cases can share the left
    // multiplication below.
    Vector3 worldAxis = relativeTo == Space::Self ? TransformDirection(axis) : axis;
    set_rotation(Quaternion::AngleAxis(angle, worldAxis) * rotation());
}

// Swings the offset from the pivot and turns the object by the same rotation: position (2, 0, 0)
// turned 180 degrees about y through (1, 0, 0) lands at the origin.
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    Vector3 p = point + q * (position() - point);
    SetPositionAndRotation(p, q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is left as it
    // was.
    if (dir.sqrMagnitude() < 1e-12f) return;
    set_rotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
// Unlike TransformDirection this goes through the matrix, so scale changes the vector's length.
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
// Uses the cached rows when the matrix has an affine inverse; otherwise the full inverse is
// computed on each call.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    if (EnsureInverse()) return InverseRowsPoint(inverseRows_, p);
    return worldToLocalMatrix().MultiplyPoint3x4(p);
}
// Undoes rotation only, so the length is kept whatever the scale.
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(rotation()) * d;
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    if (EnsureInverse()) return InverseRowsVector(inverseRows_, v);
    return worldToLocalMatrix().MultiplyVector(v);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// The index is unsigned, so a negative value passed in wraps to a huge one and throws too.
Transform* Transform::GetChild(size_t index) const {
    if (index >= children_.size()) throw std::out_of_range("Transform child out of bounds");
    return children_[index];
}

// Walks one path part at a time and takes the first child with that name at each level, without
// backtracking into a later child of the same name. A missing part gives null. An empty part, as
// in "" or after the slash in "A/", is looked up as a child with an empty name.
Transform* Transform::Find(const std::string& nameOrPath) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= nameOrPath.size()) {
        size_t slash = nameOrPath.find('/', start);
        std::string part =
            nameOrPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

// Counts the transform itself as its own child; null gives false.
bool Transform::IsChildOf(const Transform* p) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == p) return true;
    return false;
}

// Drops only the parent's side of the link; SetParent then overwrites the child's parent_.
void Transform::RemoveChild(Transform* c) {
    auto it = std::find(children_.begin(), children_.end(), c);
    if (it != children_.end()) children_.erase(it);
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    SceneObject* go = gameObject();
    // IsChildOf is true for the transform itself, so this refuses self-parenting as well as loops,
    // which would make the upward walks endless.
    if (p && p->IsChildOf(this)) {
        Log::Error("Cannot make '" + go->name() + "' a child of its own descendant '" +
                   p->gameObject()->name() + "'");
        return;
    }
    Vector3 wp;
    Quaternion wr;
    Vector3 ws;
    // World values have to be read while the old parent is still linked; later they would be
    // computed from the new one.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    Scene* scene = go->scene();
    // An object is either in its parent's child list or among the scene's roots, so it leaves the
    // one that holds it before joining the other.
    if (parent_) {
        parent_->RemoveChild(this);
    } else if (scene) {
        scene->RemoveRoot(go);
    }
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
        go->SetSceneRecursive(p->gameObject()->scene());
    } else {
        // An object without a scene joins the active one when it becomes a root; if there is none,
        // it stays outside any root list.
        if (!scene) scene = SceneRegistry::Active();
        go->SetSceneRecursive(scene);
        if (scene) scene->AddRoot(go);
    }
    worldDirty_ = false;  // force the change to reach the children
    MarkChanged();
    if (worldPositionStays) {
        if (p) {
            Vector3 ps = p->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3. A zero parent scale cannot be
            // divided out, so the world value is kept for that axis.
            auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
            localScale_ = Vector3(div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z));
            localRotation_ = (Quaternion::Inverse(p->rotation()) * wr).normalized();
            localPosition_ = p->InverseTransformPoint(wp);
        } else {
            localScale_ = ws;
            localRotation_ = wr;
            localPosition_ = wp;
        }
        // The fields above were written directly, without the setters, so the change has to be
        // announced again.
        MarkChanged();
    }
    LocalPositionAssigned();
    // Components of the whole subtree are told only now, when links, scene and local values are
    // final.
    go->VisitTree(true, [](SceneObject* o) {
        for (auto& c : o->components()) c->OnParentChanged();
        return true;
    });
    go->UpdateActiveInHierarchy(go->ParentAllowsActive());
}

// A root's position comes from the scene's root list instead; a root without a scene reports 0.
int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = parent_ ? &parent_->children_ : nullptr;
    if (list) return static_cast<int>(std::find(list->begin(), list->end(), this) - list->begin());
    Scene* s = gameObject()->scene();
    if (!s) return 0;
    auto& roots = s->GetRootGameObjects();
    return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject()) - roots.begin());
}

// The index is the final place, since the transform is taken out before the insertion: moving A to
// 1 in A, B, C gives B, A, C. Order does not affect placement, so nothing is marked as changed.
void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& list = parent_->children_;
        list.erase(std::find(list.begin(), list.end(), this));
        // Clamped after the erase, so the largest valid index appends at the end.
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, this);
    } else if (Scene* s = gameObject()->scene()) {
        s->RemoveRoot(gameObject());
        s->AddRoot(gameObject(), index);
    }
}

// Relies on the clamp for children, as the value is far above a real child count; for roots it is
// passed to AddRoot unclamped.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Each SetParent call removes the last child from children_, which is what ends the loop; world
// placement is kept.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace engine
