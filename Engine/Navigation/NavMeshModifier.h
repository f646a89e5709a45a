#pragma once
// Marks an object (and, with applyToChildren, its descendants) for the navigation
// bake: the area of its geometry, or that it is left out.
#include "Engine/Core/Component.h"

namespace engine {

// Sets the navigation area of an object's geometry, or leaves it out of the bake.
class NavMeshModifier : public Component {
    RTTR_ENABLE(Component)
public:
    bool overrideArea = true;
    int area = 0;
    bool ignoreFromBuild = false;
    bool applyToChildren = true;
};

}  // namespace engine
