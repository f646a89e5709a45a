#pragma once
// Base of everything drawn: shared materials, per-renderer material instances,
// world bounds, sorting. Enabled renderers on active objects are listed in
// Renderer::All(), which is what the GL backend draws.
#include <string>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Render/Material.h"

namespace engine {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// The base of everything drawn.
class Renderer : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    Renderer() = default;
    ~Renderer() override;

    // The first shared material (null when there is none).
    Material* sharedMaterial() const;
    void set_sharedMaterial(Material* m);
    const std::vector<Ref<Material>>& sharedMaterials() const { return sharedMaterials_; }
    void set_sharedMaterials(const std::vector<Ref<Material>>& m) { sharedMaterials_ = m; }

    // This renderer's own copy of its first material, made on first use and
    // put in place of the shared one (named "<name> (Instance)"). With no
    // material at all the copy is made from Material::Default(). Never null.
    Material* material();
    void set_material(Material* m) { set_sharedMaterial(m); }
    // Own copies of every material slot (made on first use).
    std::vector<Material*> materials();
    void set_materials(const std::vector<Ref<Material>>& m) { set_sharedMaterials(m); }
    // True when slot `index` holds this renderer's own instance.
    bool HasInstanceMaterial(int index = 0) const;

    // World-space bounds of what is drawn.
    virtual Bounds bounds() const;
    // Local-space bounds (before the object's transform).
    virtual Bounds localBounds() const { return {}; }

    const std::string& sortingLayerName() const;
    // Unknown names select "Default" and log an error line.
    void set_sortingLayerName(const std::string& name);
    int sortingLayerID() const { return sortingLayerID_; }
    void set_sortingLayerID(int id);
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int o) { sortingOrder_ = o; }

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = propertyBlock_; }
    bool HasPropertyBlock() const { return !propertyBlock_.isEmpty(); }
    const MaterialPropertyBlock& propertyBlock() const { return propertyBlock_; }

    // Taking part in drawing: enabled and on an active object.
    bool isVisible() const { return listed_; }

    // Every renderer taking part in drawing, in the order they became so.
    static const std::vector<Renderer*>& All();

    void OnEngineEnable() override;
    void OnEngineDisable() override;

protected:
    void OnDestroy() override;

private:
    void DropInstances();
    std::vector<Ref<Material>> sharedMaterials_;
    std::vector<Material*> instances_;  // owned copies
    MaterialPropertyBlock propertyBlock_;
    int sortingLayerID_ = 0;
    mutable std::string sortingLayerNameCache_;
    int sortingOrder_ = 0;
    bool listed_ = false;
};

}  // namespace engine
