#pragma once
// Copies of live objects and templates. The copy deep-copies the object tree
// (names, tags, layers, active flags, transforms) and every component's
// reflected fields; references that point inside the copied tree are remapped
// to the copy, the others are kept. The copy's root is named "<name>(Clone)";
// it is placed under `parent` (or at the root of the active scene) and then
// woken (Awake/OnEnable) when it is active in the hierarchy.
#include <type_traits>

#include "Engine/Core/Component.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"

namespace engine {

class Scene;

// Index of `c` in its object's component list (-1 when not attached).
int IndexOfComponent(const Component* c);

// worldPositionStays: false keeps the original's local placement under the new
// parent; true keeps its world placement.
SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr,
                         bool worldPositionStays = false);
// Placed at world `position` and `rotation`.
SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);

// Copies the component's object and returns the copy's matching component.
Component* InstantiateComponent(const Component* original, Transform* parent = nullptr,
                                bool worldPositionStays = false);

template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* component, Transform* parent = nullptr,
                                                        bool worldPositionStays = false) {
    return static_cast<T*>(InstantiateComponent(component, parent, worldPositionStays));
}
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* component, const Vector3& position,
                                                        const Quaternion& rotation,
                                                        Transform* parent = nullptr) {
    if (!component) return nullptr;
    int index = IndexOfComponent(component);
    SceneObject* copy = Instantiate(component->gameObject(), position, rotation, parent);
    if (!copy || index < 0 || static_cast<size_t>(index) >= copy->components().size()) return nullptr;
    return static_cast<T*>(copy->components()[static_cast<size_t>(index)].get());
}

// Any object: scene objects and components as above; other objects (data
// assets) are created by type and get their reflected fields copied, named
// "<name>(Clone)". Null when the type cannot be created.
Object* InstantiateObject(const Object* original);

// Where and how a copy is placed.
struct InstantiateOptions {
    Transform* parent = nullptr;
    bool worldPositionStays = false;
    // Scene for a root copy (null: the active scene). Ignored with a parent.
    Scene* scene = nullptr;
    // Suffix of the root's name.
    const char* nameSuffix = "(Clone)";
};
SceneObject* InstantiateWith(const SceneObject* original, const InstantiateOptions& options);

}  // namespace engine
