/*
 * Tracks the enabled graphics, turns property changes into a dirty flag and rebuilds vertex lists
 * from it. Setters only mark the graphic; RebuildIfNeeded later runs Rebuild, which fills the mesh
 * through OnPopulateMesh, lets the object's mesh modifiers edit it and records the rectangle it
 * was built for. Hit testing does not read the mesh: Raycast works from the rectangle, the canvas
 * groups and the masks on ancestors. The registry holds plain pointers, so a graphic leaves it
 * both on disable and on destruction.
 */
#include "Engine/UI/Graphic.h"

#include <algorithm>

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Mask.h"
#include "Engine/UI/RectTransformUtility.h"

namespace engine {

namespace {
// A function-local static is constructed on first use, so the list is ready however early the
// first graphic is enabled.
std::vector<Graphic*>& RegistryInGraphic() {
    static std::vector<Graphic*> g;
    return g;
}
// Removing a graphic that is not listed changes nothing, so the destructor can run this again
// after OnEngineDisable.
void UnlistInGraphic(Graphic* g) {
    auto& r = RegistryInGraphic();
    r.erase(std::remove(r.begin(), r.end(), g), r.end());
}
}  // namespace

Vector2 UIWorldToScreen(const Vector3& world, const Camera* cam) {
    return RectTransformUtility::WorldToScreenPoint(cam, world);
}

// This is the live list, not a copy: enabling or disabling a graphic while looping over it
// invalidates the iterators.
const std::vector<Graphic*>& Graphic::all() { return RegistryInGraphic(); }

Graphic::~Graphic() { UnlistInGraphic(this); }

void Graphic::OnEngineEnable() {
    // The search keeps a repeated enable from listing the graphic twice.
    if (std::find(RegistryInGraphic().begin(), RegistryInGraphic().end(), this) == RegistryInGraphic().end())
        RegistryInGraphic().push_back(this);
    SetAllDirty();
}
void Graphic::OnEngineDisable() { UnlistInGraphic(this); }

void Graphic::set_color(const Color& c) {
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}
void Graphic::set_material(Material* m) {
    material_ = m;
    SetVerticesDirty();
}

// Null when the object carries some other kind of transform; the mesh and rectangle code tests for
// that.
RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// A disabled canvas does not end the search; the walk goes on to the ancestors.
Canvas* Graphic::canvas() const {
    for (SceneObject* o = gameObject(); o; o = o->parentObject())
        for (Canvas* c : o->GetComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

// All three marks set the same flag, so a layout change also regenerates the vertices.
void Graphic::SetVerticesDirty() { dirty_ = true; }
void Graphic::SetLayoutDirty() { dirty_ = true; }
void Graphic::SetAllDirty() { dirty_ = true; }

void Graphic::Rebuild() {
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    if (SceneObject* o = gameObject()) {
        for (auto& c : o->components()) {
            // Components that are disabled or waiting for destruction must not edit the mesh. The
            // rest run in component order, each on the previous one's output.
            if (c->destroyRequested() || !c->IsEnabledSelf()) continue;
            if (auto* m = dynamic_cast<IMeshModifier*>(c.get())) m->ModifyMesh(mesh_);
        }
    }
    RectTransform* rt = rectTransform();
    // The fallback must match the one in RebuildIfNeeded; otherwise a graphic without a
    // RectTransform would look changed at each check.
    builtRect_ = rt ? rt->rect() : Rect();
    // Cleared after the mesh is filled, so a mark set during OnPopulateMesh or ModifyMesh does not
    // cause another rebuild.
    dirty_ = false;
    ++rebuildCount_;
}

void Graphic::RebuildIfNeeded() {
    RectTransform* rt = rectTransform();
    // Vertices are relative to the pivot: a new size or pivot means new vertices.
    if (dirty_ || (rt ? rt->rect() : Rect()) != builtRect_) Rebuild();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    AddQuad(vh, rt->rect(), Color32(color_), Vector4(0, 0, 1, 1));
}

void Graphic::AddQuad(VertexHelper& vh, const Rect& r, const Color32& c, const Vector4& uv) const {
    // Corners run lower left, upper left, upper right, lower right; uv.x and uv.y belong to the
    // first, uv.z and uv.w to the third.
    UIVertex q[4] = {{Vector3(r.xMin(), r.yMin(), 0), c, Vector2(uv.x, uv.y)},
                     {Vector3(r.xMin(), r.yMax(), 0), c, Vector2(uv.x, uv.w)},
                     {Vector3(r.xMax(), r.yMax(), 0), c, Vector2(uv.z, uv.w)},
                     {Vector3(r.xMax(), r.yMin(), 0), c, Vector2(uv.z, uv.y)}};
    vh.AddUIVertexQuad(q);
}

Rect Graphic::ScreenRect(const Camera* cam) const {
    RectTransform* rt = rectTransform();
    if (!rt) return Rect();
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // The bounds start inverted so that the first corner replaces both.
    Vector2 mn(1e30f, 1e30f), mx(-1e30f, -1e30f);
    for (auto& w : corners) {
        Vector2 s = UIWorldToScreen(w, cam);
        mn = Vector2(std::min(mn.x, s.x), std::min(mn.y, s.y));
        mx = Vector2(std::max(mx.x, s.x), std::max(mx.y, s.y));
    }
    return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

bool Graphic::ClipRect(Rect& out, const Camera* cam) const {
    bool clipped = false;
    SceneObject* self = gameObject();
    // The walk starts at the parent, so a mask on the graphic's own object does not clip it.
    for (SceneObject* o = self ? self->parentObject() : nullptr; o; o = o->parentObject()) {
        bool masks = false;
        for (auto* m : o->GetComponents<RectMask2D>()) masks = masks || m->enabled();
        for (auto* m : o->GetComponents<Mask>()) masks = masks || m->enabled();
        if (!masks) continue;
        auto* rt = dynamic_cast<RectTransform*>(o->transform());
        if (!rt) continue;
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        Vector2 mn(1e30f, 1e30f), mx(-1e30f, -1e30f);
        for (auto& w : corners) {
            Vector2 s = UIWorldToScreen(w, cam);
            mn = Vector2(std::min(mn.x, s.x), std::min(mn.y, s.y));
            mx = Vector2(std::max(mx.x, s.x), std::max(mx.y, s.y));
        }
        Rect r = Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
        // The first mask sets the rectangle and later ones shrink it: x ranges 0 to 100 and 50 to
        // 200 leave 50 to 100. Without a mask, out stays untouched.
        if (!clipped) {
            out = r;
        } else {
            out = Rect::MinMaxRect(std::max(out.xMin(), r.xMin()), std::max(out.yMin(), r.yMin()),
                                   std::min(out.xMax(), r.xMax()), std::min(out.yMax(), r.yMax()));
        }
        clipped = true;
    }
    return clipped;
}

bool Graphic::Raycast(const Vector2& p, const Camera* cam) const {
    if (!raycastTarget_ || !isActiveAndEnabled()) return false;
    if (!CanvasGroup::BlocksRaycastsOf(gameObject())) return false;
    if (!RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), p, cam)) return false;
    Rect clip;
    if (ClipRect(clip, cam) &&
        !(p.x >= clip.xMin() && p.x <= clip.xMax() && p.y >= clip.yMin() && p.y <= clip.yMax()))
        return false;
    return true;
}

float Graphic::inheritedAlpha() const { return color_.a * CanvasGroup::AlphaOf(gameObject()); }

}  // namespace engine
