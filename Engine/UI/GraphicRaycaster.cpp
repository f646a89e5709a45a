/*
 * Finds the graphics of one canvas that lie under a pointer and appends them to the caller's list.
 * Raycast numbers the graphics in tree order from the root canvas, drops those of other canvases,
 * those that miss and, if asked, those facing away, then sorts its own hits with
 * RaycastTopmostFirst. Raycasters are listed in a registry while enabled.
 */
#include "Engine/UI/GraphicRaycaster.h"

#include <algorithm>

#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"

namespace engine {

namespace {
std::vector<GraphicRaycaster*>& RegistryInGraphicRaycaster() {
    static std::vector<GraphicRaycaster*> r;
    return r;
}
void UnlistInGraphicRaycaster(GraphicRaycaster* g) {
    auto& r = RegistryInGraphicRaycaster();
    r.erase(std::remove(r.begin(), r.end(), g), r.end());
}
}  // namespace

const std::vector<GraphicRaycaster*>& GraphicRaycaster::all() { return RegistryInGraphicRaycaster(); }
GraphicRaycaster::~GraphicRaycaster() { UnlistInGraphicRaycaster(this); }
void GraphicRaycaster::OnEngineEnable() {
    if (std::find(RegistryInGraphicRaycaster().begin(), RegistryInGraphicRaycaster().end(), this) ==
        RegistryInGraphicRaycaster().end())
        RegistryInGraphicRaycaster().push_back(this);
}
void GraphicRaycaster::OnEngineDisable() { UnlistInGraphicRaycaster(this); }

// Only a canvas on the same object counts, not one on an ancestor; a null result makes Raycast add
// nothing.
Canvas* GraphicRaycaster::canvas() const {
    Canvas* c = GetComponent<Canvas>();
    return c && c->enabled() ? c : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) const {
    Canvas* mine = canvas();
    if (!mine || !isActiveAndEnabled()) return;
    Camera* cam = mine->eventCamera();
    const size_t first = results.size();
    // Draw order: depth-first over the root canvas's tree.
    Canvas* root = mine->rootCanvas();
    int depth = 0;
    for (Graphic* g : root->GetComponentsInChildren<Graphic>()) {
        // Counted before any filter, so raycasters on nested canvases under one root give a
        // graphic the same depth.
        int d = depth++;
        if (g->canvas() != mine) continue;
        if (!g->Raycast(e.position, cam)) continue;
        if (ignoreReversedGraphics) {
            Vector3 fwd = g->transform()->rotation() * Vector3(0, 0, 1);
            Vector3 dir = cam ? cam->ScreenPointToRay(Vector3(e.position.x, e.position.y, 0)).direction
                              : Vector3(0, 0, 1);
            // Edge-on graphics (dot product 0) are dropped too. Without a camera, a half turn
            // about y gives a forward of (0, 0, -1) and a product of -1.
            if (Vector3::Dot(fwd, dir) <= 0) continue;
        }
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.graphic = g;
        r.depth = d;
        r.sortingOrder = mine->renderOrder();
        r.screenPosition = e.position;
        r.worldPosition = g->transform()->position();
        r.distance = cam ? Vector3::Distance(cam->transform()->position(), r.worldPosition) : 0.0f;
        results.push_back(r);
    }
    // Sorts only what this call appended; hits already in the list keep their places.
    std::stable_sort(results.begin() + static_cast<long>(first), results.end(), RaycastTopmostFirst);
}

bool RaycastTopmostFirst(const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
}

}  // namespace engine
