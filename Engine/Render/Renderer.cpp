/*
 * Keeps one process-wide list of the renderers that take part in drawing, and gives a renderer its
 * own material copies on demand. OnEngineEnable and OnEngineDisable move a renderer in and out of
 * the list, with listed_ recording membership so that a repeated call changes nothing. material()
 * and materials() swap clones into the slots of sharedMaterials_ and note them in instances_, from
 * where DropInstances destroys them. World bounds are worked out afresh from localBounds() and the
 * transform.
 */
#include "Engine/Render/Renderer.h"

#include <algorithm>
#include "Engine/Reflect/RttrClass.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/SortingLayer.h"

namespace engine {
namespace {
std::vector<Renderer*>& ListedInRenderer() {
    static std::vector<Renderer*> all;
    return all;
}
}  // namespace

Renderer::~Renderer() {
    // A renderer can be deleted while still listed; without this All() would keep a dangling
    // pointer.
    if (listed_) {
        auto& all = ListedInRenderer();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    DropInstances();
}

void Renderer::OnDestroy() { DropInstances(); }

// Runs from both OnDestroy and the destructor; the emptied instances_ makes the second run do
// nothing.
void Renderer::DropInstances() {
    for (Material* m : instances_) {
        // Slots let go of the copy before it is destroyed; slots holding other materials stay as
        // they are.
        for (auto& slot : sharedMaterials_)
            if (slot.TryGet() == m) slot.Reset();
        if (!m->destroyRequested()) Object::DestroyImmediate(m);
    }
    instances_.clear();
}

Material* Renderer::sharedMaterial() const {
    return sharedMaterials_.empty() ? nullptr : sharedMaterials_[0].TryGet();
}

void Renderer::set_sharedMaterial(Material* m) {
    if (sharedMaterials_.empty())
        sharedMaterials_.emplace_back(m);
    else
        sharedMaterials_[0] = Ref<Material>(m);
}

bool Renderer::HasInstanceMaterial(int index) const {
    if (index < 0 || index >= static_cast<int>(sharedMaterials_.size())) return false;
    Material* m = sharedMaterials_[static_cast<size_t>(index)].TryGet();
    return m && std::find(instances_.begin(), instances_.end(), m) != instances_.end();
}

Material* Renderer::material() {
    // Slot 0 must exist before it is indexed below; an empty slot leads to a clone of
    // Material::Default().
    if (sharedMaterials_.empty()) sharedMaterials_.emplace_back();
    if (HasInstanceMaterial(0)) return sharedMaterials_[0].get();
    Material* source = sharedMaterials_[0].TryGet();
    Material* copy = Material::Clone(source ? *source : *Material::Default());
    copy->set_name(copy->name() + " (Instance)");
    instances_.push_back(copy);
    sharedMaterials_[0] = Ref<Material>(copy);
    return copy;
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    if (sharedMaterials_.empty()) {
        out.push_back(material());
        return out;
    }
    for (size_t i = 0; i < sharedMaterials_.size(); ++i) {
        // A slot that already holds an own copy is kept, so a second call returns the same
        // pointers. Two slots sharing one material get separate clones.
        if (!HasInstanceMaterial(static_cast<int>(i))) {
            Material* source = sharedMaterials_[i].TryGet();
            Material* copy = Material::Clone(source ? *source : *Material::Default());
            copy->set_name(copy->name() + " (Instance)");
            instances_.push_back(copy);
            sharedMaterials_[i] = Ref<Material>(copy);
        }
        out.push_back(sharedMaterials_[i].get());
    }
    return out;
}

Bounds Renderer::bounds() const {
    Bounds local = localBounds();
    Transform* t = transform();
    if (!t) return local;
    const Matrix4x4& m = t->localToWorldMatrix();
    Vector3 lo = local.min(), hi = local.max();
    Bounds out(m.MultiplyPoint3x4(lo), Vector3::zero);
    // The bits of i pick a corner: i = 5 (binary 101) takes hi.x, lo.y, hi.z. All eight are needed
    // because a rotation can make any of them the outermost.
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(
            m.MultiplyPoint3x4({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
    return out;
}

const std::string& Renderer::sortingLayerName() const {
    // IDToName returns by value, so the member holds the text that the returned reference points
    // to; a later call overwrites it.
    sortingLayerNameCache_ = SortingLayer::IDToName(sortingLayerID_);
    if (sortingLayerNameCache_.empty()) sortingLayerNameCache_ = "Default";
    return sortingLayerNameCache_;
}

void Renderer::set_sortingLayerName(const std::string& name) {
    int id = SortingLayer::NameToID(name);
    // NameToID gives 0 both for "Default" and for unknown names; only comparing the name tells
    // them apart.
    if (id == 0 && name != "Default") {
        std::string known;
        for (const SortingLayer& l : SortingLayer::layers()) known += (known.empty() ? "" : ", ") + l.name;
        Log::Error("Unknown sorting layer '" + name + "' on '" + (gameObject() ? gameObject()->name() : "") +
                   "' (known: " + known + "); it stays on Default");
    }
    sortingLayerID_ = id;
}

void Renderer::set_sortingLayerID(int id) { sortingLayerID_ = SortingLayer::IsValid(id) ? id : 0; }

const std::vector<Renderer*>& Renderer::All() { return ListedInRenderer(); }

void Renderer::OnEngineEnable() {
    if (listed_) return;
    ListedInRenderer().push_back(this);
    listed_ = true;
}

void Renderer::OnEngineDisable() {
    if (!listed_) return;
    auto& all = ListedInRenderer();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    listed_ = false;
}

}  // namespace engine

// "materials" is bound to the shared accessors, so reading it through reflection makes no clones.
RTTR_REGISTRATION {
    using engine::Renderer;
    engine::reflect::RttrClass<Renderer>("Renderer")
        .property("materials", &Renderer::sharedMaterials, &Renderer::set_sharedMaterials)
        .property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::set_sortingLayerName)
        .property("sortingOrder", &Renderer::sortingOrder, &Renderer::set_sortingOrder)
        .property("receiveShadows", &Renderer::receiveShadows);
}
