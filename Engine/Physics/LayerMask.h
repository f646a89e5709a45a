#pragma once
// The 32 layers of scene objects, their names, and masks of layers.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

// Layer names and masks of layers.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    // Built-in names: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI";
    // the project's own names come from ProjectSettings/Layers.json (ProjectLayers.h).
    // -1 for an unknown name.
    static int NameToLayer(const std::string& name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers (unknown names are skipped).
    static int GetMask(std::initializer_list<std::string> names);
    // Names a user layer (8..31 and 3, 6, 7); built-in layers keep their names.
    static bool SetLayerName(int layer, const std::string& name);
};

}  // namespace engine
