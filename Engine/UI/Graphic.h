#pragma once
// Base of drawable UI widgets. A graphic fills a vertex list (OnPopulateMesh),
// which the IMeshModifier components of its object then edit; the list is
// rebuilt when the graphic is dirty (a property or its rectangle changed) at the
// next layout pass, or on Rebuild(). Vertices are in the graphic's local space.
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Render/Material.h"
#include "Engine/UI/VertexHelper.h"

namespace engine {

class Canvas;
class Camera;

// The base of drawable UI widgets.
class Graphic : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    Graphic() = default;
    ~Graphic() override;

    const Color& color() const { return color_; }
    void set_color(const Color& c);
    bool raycastTarget() const { return raycastTarget_; }
    void set_raycastTarget(bool v) { raycastTarget_ = v; }
    Material* material() const { return material_.TryGet(); }
    void set_material(Material* m);

    RectTransform* rectTransform() const;
    // The nearest enabled canvas among this object and its ancestors.
    Canvas* canvas() const;
    // Draw order within the canvas (depth-first index; higher draws on top);
    // set by the layout pass.
    int depth() const { return depth_; }

    void SetVerticesDirty();
    void SetLayoutDirty();
    void SetAllDirty();
    bool verticesDirty() const { return dirty_; }
    // Regenerates the vertex list now (also clears the dirty flag).
    void Rebuild();
    // Rebuilds when dirty or when the rectangle (size or pivot) changed.
    void RebuildIfNeeded();
    const VertexHelper& mesh() const { return mesh_; }
    const std::vector<UIVertex>& vertices() const { return mesh_.vertices(); }
    int rebuildCount() const { return rebuildCount_; }

    // Hit test of a screen point (pixels from the lower-left). Checks
    // raycastTarget, clipping masks and canvas groups.
    virtual bool Raycast(const Vector2& screenPoint, const Camera* eventCamera) const;
    // The rectangle in screen pixels (the bounding box of the world corners).
    Rect ScreenRect(const Camera* eventCamera) const;
    // The clipping rectangle in screen pixels from enclosing masks; false when unclipped.
    bool ClipRect(Rect& out, const Camera* eventCamera) const;
    // Colour alpha times the canvas groups' alpha.
    float inheritedAlpha() const;

    // Every enabled graphic (layout pass, raycasting).
    static const std::vector<Graphic*>& all();

    void OnEngineEnable() override;
    void OnEngineDisable() override;
    void OnParentChanged() override { SetAllDirty(); }

    void set_depth(int d) { depth_ = d; }

protected:
    // Fills the mesh; the base adds one quad over the rect in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // Quad helper: the rect with uvs (u0, v0, u1, v1).
    void AddQuad(VertexHelper& vh, const Rect& r, const Color32& c, const Vector4& uv) const;

    Color color_ = Color::white;
    bool raycastTarget_ = true;
    Ref<Material> material_;

private:
    VertexHelper mesh_;
    bool dirty_ = true;
    Rect builtRect_{0, 0, -1, -1};
    int depth_ = 0;
    int rebuildCount_ = 0;
};

// Screen position of a world point under a canvas's camera (identity for overlay).
Vector2 UIWorldToScreen(const Vector3& world, const Camera* eventCamera);

}  // namespace engine
