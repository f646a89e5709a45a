#include "Engine/Serialize/Instantiate.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Scene.h"
#include "Engine/Serialize/CopyPlan.h"

namespace engine {
namespace {

// The originals and their copies. Filled while the tree is made, then sorted
// once: the member copies look references up by binary search (a copy of a
// tree makes a hundred entries or so, each a hash node before).
class CopyMap : public reflect::ObjectRemap {
public:
    struct MadeComponent {
        const Component* original;
        Component* copy;
        const serialize::CopyPlan* plan;
    };
    // The lists of a copy, kept for the next copy on the thread (a copy may
    // start another, from a constructor or a property setter: each takes a set
    // of its own). Reused, they cost no allocation per copy.
    struct Lists {
        std::vector<std::pair<Object*, Object*>> map;
        std::vector<MadeComponent> components;
    };

    CopyMap() : lists_(TakeLists()), map(lists_->map), components(lists_->components) {}
    CopyMap(const CopyMap&) = delete;
    CopyMap& operator=(const CopyMap&) = delete;
    ~CopyMap() override {
        map.clear();
        components.clear();
        // A very large copy does not keep its memory for good.
        if (map.capacity() > kKeptEntries) std::vector<std::pair<Object*, Object*>>().swap(map);
        if (components.capacity() > kKeptEntries) std::vector<MadeComponent>().swap(components);
        if (std::vector<std::unique_ptr<Lists>>* spare = SpareLists()) spare->push_back(std::move(lists_));
    }

    Object* Map(Object* original) const override {
        auto it =
            std::lower_bound(map.begin(), map.end(), original,
                             [](const std::pair<Object*, Object*>& e, Object* o) { return e.first < o; });
        return it != map.end() && it->first == original ? it->second : original;
    }
    void Add(const Object* original, Object* copy) { map.emplace_back(const_cast<Object*>(original), copy); }
    // Sorts the entries (each original is made once).
    void Seal() {
        std::sort(map.begin(), map.end(),
                  [](const std::pair<Object*, Object*>& a, const std::pair<Object*, Object*>& b) {
                      return a.first < b.first;
                  });
    }

private:
    static constexpr size_t kKeptEntries = 4096;
    // The thread's spare lists; null once they are gone (a copy made while
    // the thread's storage is torn down keeps its lists to itself).
    struct SpareStore {
        std::vector<std::unique_ptr<Lists>> lists;
        ~SpareStore() { gone = true; }
        static inline thread_local bool gone = false;
    };
    static std::vector<std::unique_ptr<Lists>>* SpareLists() {
        if (SpareStore::gone) return nullptr;
        thread_local SpareStore store;
        return &store.lists;
    }
    static std::unique_ptr<Lists> TakeLists() {
        std::vector<std::unique_ptr<Lists>>* spare = SpareLists();
        if (!spare || spare->empty()) return std::make_unique<Lists>();
        std::unique_ptr<Lists> l = std::move(spare->back());
        spare->pop_back();
        return l;
    }
    std::unique_ptr<Lists> lists_;

public:
    std::vector<std::pair<Object*, Object*>>& map;
    std::vector<MadeComponent>& components;  // transforms included
    // The copies' objects, kept only when the copy goes under the original
    // itself (its walk must skip them).
    std::unordered_set<const SceneObject*> made;
    bool intoOriginal = false;
};

// Whether `parent` lies in the tree of `original` (the copy is placed inside what it copies).
bool InstantiateParentInsideOriginal(const SceneObject* original, const Transform* parent) {
    for (const Transform* t = parent; t; t = t->parent())
        if (t == original->transform()) return true;
    return false;
}

// Makes the objects and components of the tree (asleep: the root is inactive).
SceneObject* CopyTree(const SceneObject* src, Transform* parent, CopyMap& copies, bool root) {
    const bool rect = dynamic_cast<const RectTransform*>(src->transform()) != nullptr;
    SceneObject* dst =
        rect ? SceneObject::CreateUI(src->name(), parent) : SceneObject::Create(src->name(), parent);
    if (root || !src->activeSelf()) dst->SetActive(false);
    dst->set_tag(src->tag());
    dst->set_layer(src->layer());
    copies.Add(src, dst);
    if (copies.intoOriginal) copies.made.insert(dst);
    copies.Add(src->transform(), dst->transform());
    copies.components.push_back(
        {src->transform(), dst->transform(), &serialize::CopyPlan::For(rttr::type::get(*src->transform()))});
    const auto& comps = src->components();
    for (size_t i = 1; i < comps.size(); ++i) {
        const Component* c = comps[i].get();
        if (c->destroyRequested()) continue;
        const serialize::CopyPlan& plan = serialize::CopyPlan::For(rttr::type::get(*c));
        Object* made = plan.Create();
        Component* nc = plan.AsComponent(made);
        if (!nc) {
            delete made;
            Log::Error("Instantiate: cannot create a " + c->TypeName() + " (no registered constructor)");
            continue;
        }
        dst->AddComponent(std::unique_ptr<Component>(nc));
        copies.Add(c, nc);
        copies.components.push_back({c, nc, &plan});
    }
    // By index, skipping copies made here: the copy may have been placed under
    // the original (or one of its children).
    for (size_t i = 0; i < src->transform()->childCount(); ++i) {
        SceneObject* child = src->transform()->GetChild(i)->gameObject();
        if (copies.intoOriginal && copies.made.count(child)) continue;
        CopyTree(child, dst->transform(), copies, false);
    }
    return dst;
}

// The objects and components (transforms included) of the tree.
void CountInstantiateTree(const SceneObject* src, size_t& objects, size_t& components) {
    ++objects;
    components += src->components().size();
    for (size_t i = 0; i < src->transform()->childCount(); ++i)
        CountInstantiateTree(src->transform()->GetChild(i)->gameObject(), objects, components);
}

// Makes the copy of the tree and copies the members of its components.
SceneObject* CopyTreeAndMembers(const SceneObject* original, Transform* parent) {
    CopyMap copies;
    copies.intoOriginal = InstantiateParentInsideOriginal(original, parent);
    size_t objects = 0, components = 0;
    CountInstantiateTree(original, objects, components);
    copies.map.reserve(objects + components);
    copies.components.reserve(components);
    SceneObject* root = CopyTree(original, parent, copies, true);
    copies.Seal();
    for (const CopyMap::MadeComponent& m : copies.components) m.plan->Copy(*m.original, *m.copy, copies);
    return root;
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
    bool switchScene = !options.parent && options.scene && options.scene != previousActive;
    if (switchScene) SceneRegistry::SetActive(options.scene);

    SceneObject* root = CopyTreeAndMembers(original, options.parent);
    if (options.parent && options.worldPositionStays) {
        root->transform()->SetPositionAndRotation(original->transform()->position(),
                                                  original->transform()->rotation());
    }
    root->set_name(original->name() + (options.nameSuffix ? options.nameSuffix : ""));

    if (switchScene) SceneRegistry::SetActive(previousActive);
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
    if (!original) return InstantiateWith(nullptr, {});
    // Placed before it wakes, so Awake sees the final pose.
    SceneObject* root = CopyTreeAndMembers(original, parent);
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
