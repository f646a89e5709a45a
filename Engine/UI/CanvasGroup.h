#pragma once
// Alpha, interactivity and hit-testing for a whole subtree.
#include "Engine/Core/Behaviour.h"

namespace engine {

// Alpha, interactivity and hit-testing for a subtree.
class CanvasGroup : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Combined over this object and its ancestors (stopping at ignoreParentGroups).
    static float AlphaOf(const SceneObject* o);
    static bool InteractableOf(const SceneObject* o);
    static bool BlocksRaycastsOf(const SceneObject* o);
};

}  // namespace engine
