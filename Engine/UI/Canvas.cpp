/*
 * Keeps root canvases fitted to the screen and runs the per-frame UI pass. Enabled canvases sit in
 * a static registry, and the first one enabled installs a render-stage hook that calls
 * ForceUpdateCanvases. That pass sizes the root rectangles, rebuilds their layouts, numbers the
 * graphics in draw order and then rebuilds the graphics, in that order. Nested canvases take
 * render mode and event camera from their root, found by walking up the parents.
 */
#include "Engine/UI/Canvas.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/LayoutGroup.h"

namespace engine {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> c;
    return c;
}
void Unlist(Canvas* c) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), c), r.end());
}
bool hooked = false;
void EnsureLayoutHook() {
    if (hooked) return;
    hooked = true;
    // Layout runs before everything else of the render stage.
    PlayerLoop::AddHook(
        LoopStage::Render, [] { Canvas::ForceUpdateCanvases(); }, -1000);
}
}  // namespace

const std::vector<Canvas*>& Canvas::all() { return Registry(); }

Canvas::~Canvas() { Unlist(this); }

void Canvas::OnEngineEnable() {
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
    EnsureLayoutHook();
    EventSystem::EnsureHooked();
    UpdateRootRect();
}
void Canvas::OnEngineDisable() { Unlist(this); }

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// The walk goes on to the top, so the outermost enabled canvas wins, not the nearest. Disabled
// ones are passed over, and a canvas with no enabled one above it is its own root.
Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    SceneObject* o = gameObject() ? gameObject()->parentObject() : nullptr;
    for (; o; o = o->parentObject())
        for (Canvas* c : o->GetComponents<Canvas>())
            if (c->enabled()) root = c;
    return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

int Canvas::sortingOrder() const {
    if (overrideSorting || isRootCanvas()) return sortingOrder_;
    // The root answers with its own number, so the recursion is one level deep.
    return rootCanvas()->sortingOrder();
}

int Canvas::renderOrder() const {
    const Canvas* root = rootCanvas();
    // Adding 1 << 20 (1048576) gives overlay canvases a higher number than the rest, as long as
    // sorting orders differ by less than that.
    return (root->renderMode == RenderMode::ScreenSpaceOverlay ? 1 << 20 : 0) + sortingOrder();
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return root->worldCamera.TryGet();
        case RenderMode::WorldSpace: {
            Camera* c = root->worldCamera.TryGet();
            return c ? c : Camera::main();
        }
    }
    return nullptr;
}

// Zero and negative factors become 1 because the screen size is divided by this value. With an
// enabled CanvasScaler on a screen-space root the setting does not last: UpdateRootRect replaces
// it with the scaler's result when that is positive.
void Canvas::set_scaleFactor(float f) {
    if (f <= 0) f = 1;
    if (f == scaleFactor_) return;
    scaleFactor_ = f;
    UpdateRootRect();
}

void Canvas::UpdateRootRect() {
    RectTransform* rt = rectTransform();
    if (!rt || !isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
        float f =
            scaler->ComputeScale(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        if (f > 0) scaleFactor_ = f;
    }
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float s = scaleFactor_;
    // A screen of 1920 by 1080 pixels at scale 2 gives a canvas of 960 by 540 units.
    Vector2 size(w / s, h / s);
    bool changed = false;
    // This runs every frame, so values are compared before they are written, and an unchanged
    // rectangle does not reach LayoutChanged.
    if (rt->anchorMin() != Vector2(0, 0) || rt->anchorMax() != Vector2(0, 0) ||
        rt->pivot() != Vector2(0.5f, 0.5f) || rt->sizeDelta() != size) {
        rt->set_anchorMin(Vector2(0, 0));
        rt->set_anchorMax(Vector2(0, 0));
        rt->set_pivot(Vector2(0.5f, 0.5f));
        rt->set_sizeDelta(size);
        changed = true;
    }
    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.TryGet() : nullptr;
    if (cam) {
        // In front of the camera at planeDistance, one canvas unit covering s pixels.
        Transform* ct = cam->transform();
        float d = planeDistance;
        float worldH = cam->orthographic
                           ? 2.0f * cam->orthographicSize
                           : 2.0f * d * std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f);
        // World height in view, per pixel, times the pixels one unit covers: an orthographic size
        // of 5 shows 10, so with h = 1000 and s = 2 a unit is 0.02.
        float unit = worldH / h * s;
        Vector3 pos = ct->position() + ct->forward() * d;
        if (rt->position() != pos) rt->set_position(pos);
        if (rt->rotation() != ct->rotation()) rt->set_rotation(ct->rotation());
        if (rt->localScale() != Vector3(unit, unit, unit)) rt->set_localScale(Vector3(unit, unit, unit));
    } else {
        // Canvas units times the scale are screen pixels; the pivot sits at the screen's centre.
        Vector2 centre(w / 2, h / 2);
        if (rt->anchoredPosition() != centre) {
            rt->set_anchoredPosition(centre);
            changed = true;
        }
        if (rt->localRotation() != Quaternion::identity) rt->set_localRotation(Quaternion::identity);
        if (rt->localScale() != Vector3(s, s, s)) rt->set_localScale(Vector3(s, s, s));
        if (rt->localPosition().z != 0) rt->set_localPosition(Vector3(centre.x, centre.y, 0));
    }
    if (changed) rt->LayoutChanged();
}

void Canvas::ForceUpdateCanvases() {
    // A copy, since code run during layout may enable or disable canvases; found and have are
    // indexed by its order.
    auto canvases = Registry();
    for (Canvas* c : canvases)
        if (c->isRootCanvas()) c->UpdateRootRect();
    // The graphics each canvas's layout found; they are the ones its draw order
    // numbers below unless code that could change the tree ran in between.
    std::vector<std::vector<Graphic*>> found(canvases.size());
    std::vector<char> have(canvases.size(), 0);
    bool codeRan = false;
    for (size_t i = 0; i < canvases.size(); ++i)
        if (canvases[i]->isRootCanvas()) {
            if (RectTransform* rt = canvases[i]->rectTransform()) {
                LayoutRebuilder::RebuildLayout(rt, found[i], codeRan);
                have[i] = 1;
            }
        }
    // Draw order and meshes of every graphic under a canvas.
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (!c->isRootCanvas()) continue;
        // A canvas that became a root only after the layout pass has no list, and code that ran
        // may have made the lists stale, so the tree is searched again.
        if (codeRan || !have[i]) found[i] = c->GetComponentsInChildren<Graphic>();
        int depth = 0;
        // Numbers follow the order of the list and start again at 0 for each root canvas.
        for (Graphic* g : found[i]) g->set_depth(depth++);
    }
    auto graphics = Graphic::all();
    for (Graphic* g : graphics) g->RebuildIfNeeded();
}

}  // namespace engine
