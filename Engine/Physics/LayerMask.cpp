/*
 * Layer names are looked up and set through LayerNames, and masks are built by OR-ing one bit per
 * known name.
 */
#include "Engine/Physics/LayerMask.h"

#include "Engine/Core/ProjectLayers.h"

namespace engine {

int LayerMask::NameToLayer(const std::string& name) { return LayerNames::NameToLayer(name); }

std::string LayerMask::LayerToName(int layer) { return LayerNames::LayerToName(layer); }

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    // Layers 0 and 2 give 1 | 4 = 5.
    for (const std::string& s : names)
        if (int l = NameToLayer(s); l >= 0) mask |= 1 << l;
    return mask;
}

bool LayerMask::SetLayerName(int layer, const std::string& name) {
    return LayerNames::SetLayerName(layer, name);
}

}  // namespace engine
