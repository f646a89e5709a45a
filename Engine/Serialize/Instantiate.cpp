/*
 * Copies scene objects, components and other objects, trees in two passes. CopyTree first creates
 * the objects and components and records each original with its copy in a CopyMap; the copy plans
 * then run over the recorded component pairs and remap references through that same map. The root
 * is kept inactive through both passes and takes the original's active flag last. A component is
 * copied by copying its whole object and taking the component at the same index, while other
 * objects go straight through a plan.
 */
#include "Engine/Serialize/Instantiate.h"

#include <unordered_map>
#include <unordered_set>

#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Scene.h"
#include "Engine/Serialize/CopyPlan.h"

namespace engine {
namespace {

class CopyMap : public reflect::ObjectRemap {
public:
    // An object without an entry comes back unchanged, which is how references that leave the
    // copied tree keep their target.
    Object* Map(Object* original) const override {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
    std::unordered_map<Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> components;  // transforms included
    std::unordered_set<const SceneObject*> made;                      // the copies' objects
};

// Makes the objects and components of the tree (asleep: the root is inactive).
SceneObject* CopyTree(const SceneObject* src, Transform* parent, CopyMap& copies, bool root) {
    // The kind of transform is fixed at creation, and the second pass picks the transform's plan
    // by the source type, so a RectTransform original needs a UI copy to receive its fields.
    bool rect = dynamic_cast<const RectTransform*>(src->transform()) != nullptr;
    SceneObject* dst =
        rect ? SceneObject::CreateUI(src->name(), parent) : SceneObject::Create(src->name(), parent);
    // Switched off before any component is added. An active child keeps its own flag, since the
    // inactive root above already holds it asleep.
    if (root || !src->activeSelf()) dst->SetActive(false);
    dst->set_tag(src->tag());
    dst->set_layer(src->layer());
    copies.map[const_cast<SceneObject*>(src)] = dst;
    copies.made.insert(dst);
    copies.map[src->transform()] = dst->transform();
    copies.components.emplace_back(src->transform(), dst->transform());
    const auto& comps = src->components();
    // Index 0 is the transform, which creation already made and which was paired above.
    for (size_t i = 1; i < comps.size(); ++i) {
        const Component* c = comps[i].get();
        if (c->destroyRequested()) continue;
        const serialize::CopyPlan& plan = serialize::CopyPlan::For(rttr::type::get(*c));
        Object* made = plan.Create();
        auto* nc = dynamic_cast<Component*>(made);
        if (!nc) {
            // Reached for a null result as well as for an object that is not a Component; deleting
            // null does nothing.
            delete made;
            Log::Error("Instantiate: cannot create a " + c->TypeName() + " (no registered constructor)");
            continue;
        }
        dst->AddComponent(std::unique_ptr<Component>(nc));
        copies.map[const_cast<Component*>(c)] = nc;
        copies.components.emplace_back(c, nc);
    }
    // By index, skipping copies made here: the copy may have been placed under
    // the original (or one of its children).
    for (size_t i = 0; i < src->transform()->childCount(); ++i) {
        SceneObject* child = src->transform()->GetChild(i)->gameObject();
        // For example, a source with children A and B that is copied under itself now has dst as a
        // third child; following dst would copy the copy without end.
        if (copies.made.count(child)) continue;
        CopyTree(child, dst->transform(), copies, false);
    }
    return dst;
}

}  // namespace

int IndexOfComponent(const Component* c) {
    if (!c || !c->gameObject()) return -1;
    const auto& comps = c->gameObject()->components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == c) return static_cast<int>(i);
    return -1;
}

SceneObject* InstantiateWith(const SceneObject* original, const InstantiateOptions& options) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is null");
        return nullptr;
    }
    Scene* previousActive = SceneRegistry::Active();
    // A parent settles where the copy lives, so the active scene is switched only for a parentless
    // copy meant for another scene.
    bool switchScene = !options.parent && options.scene && options.scene != previousActive;
    if (switchScene) SceneRegistry::SetActive(options.scene);

    CopyMap copies;
    SceneObject* root = CopyTree(original, options.parent, copies, true);
    // Needs the finished map: a component on the first child may refer to the last child, and
    // before that child has an entry the copy would keep pointing at the original.
    for (auto& [src, dst] : copies.components)
        serialize::CopyPlan::For(rttr::type::get(*src)).Copy(*src, *dst, copies);
    // Comes after the plans, because the transform's own plan would otherwise overwrite the world
    // pose with the copied local placement.
    if (options.parent && options.worldPositionStays) {
        root->transform()->SetPositionAndRotation(original->transform()->position(),
                                                  original->transform()->rotation());
    }
    root->set_name(original->name() + (options.nameSuffix ? options.nameSuffix : ""));

    // Put back before the root can wake, so code that runs on waking sees the caller's active
    // scene.
    if (switchScene) SceneRegistry::SetActive(previousActive);
    // This is the step that can wake the copy; an inactive original gives a copy that stays
    // asleep.
    root->SetActive(original->activeSelf());
    return root;
}

SceneObject* Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays) {
    InstantiateOptions o;
    o.parent = parent;
    o.worldPositionStays = worldPositionStays;
    return InstantiateWith(original, o);
}

SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    // Delegates only to share the error line and the null result.
    if (!original) return InstantiateWith(nullptr, {});
    // Placed before it wakes, so Awake sees the final pose.
    CopyMap copies;
    SceneObject* root = CopyTree(original, parent, copies, true);
    for (auto& [src, dst] : copies.components)
        serialize::CopyPlan::For(rttr::type::get(*src)).Copy(*src, *dst, copies);
    root->transform()->SetPositionAndRotation(position, rotation);
    root->set_name(original->name() + "(Clone)");
    root->SetActive(original->activeSelf());
    return root;
}

Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays) {
    if (!original || !original->gameObject()) {
        Log::Error("Instantiate: the object to copy is null");
        return nullptr;
    }
    int index = IndexOfComponent(original);
    SceneObject* copy = Instantiate(original->gameObject(), parent, worldPositionStays);
    if (!copy || index < 0 || static_cast<size_t>(index) >= copy->components().size()) return nullptr;
    return copy->components()[static_cast<size_t>(index)].get();
}

Object* InstantiateObject(const Object* original) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is null");
        return nullptr;
    }
    if (auto* so = dynamic_cast<const SceneObject*>(original)) return Instantiate(so);
    if (auto* c = dynamic_cast<const Component*>(original)) return InstantiateComponent(c);
    const serialize::CopyPlan& plan = serialize::CopyPlan::For(rttr::type::get(*original));
    Object* copy = plan.Create();
    if (!copy) {
        Log::Error("Instantiate: cannot create a " + original->TypeName() + " (no registered constructor)");
        return nullptr;
    }
    // With an empty map each reference is kept, so the copy shares whatever objects the original
    // refers to.
    CopyMap none;
    plan.Copy(*original, *copy, none);
    copy->set_name(original->name() + "(Clone)");
    return copy;
}

}  // namespace engine
