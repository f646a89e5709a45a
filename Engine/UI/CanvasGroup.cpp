/*
 * Combines the group settings that apply to an object by walking from it up to the root: alphas
 * multiply, and each flag holds only if it is set in every group visited.
 */
#include "Engine/UI/CanvasGroup.h"

#include "Engine/Core/SceneObject.h"

namespace engine {

namespace {
template <typename Fn>
void ForGroups(const SceneObject* o, Fn&& fn) {
    for (; o; o = o->parentObject()) {
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            fn(*g);
            // Ends the whole walk, so later groups on this same object are skipped as well.
            if (g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const SceneObject* o) {
    float a = 1.0f;
    ForGroups(o, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}
bool CanvasGroup::InteractableOf(const SceneObject* o) {
    bool v = true;
    ForGroups(o, [&](const CanvasGroup& g) { v = v && g.interactable; });
    return v;
}
bool CanvasGroup::BlocksRaycastsOf(const SceneObject* o) {
    bool v = true;
    ForGroups(o, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts; });
    return v;
}

}  // namespace engine
