#pragma once
// Layer and sorting-layer names of the project, read once from
// "<data path>/ProjectSettings/Layers.json":
//   { "layers": { "8": "Effect" }, "sortingLayers": ["Effect", "UI"] }
// `layers` names user layers (3, 6, 7, 8..31); `sortingLayers` are added after
// "Default" in draw order. A missing file means no project names; a malformed
// one logs one error line and is ignored.
#include <array>
#include <string>
#include <vector>

namespace engine {

// The project's layer and sorting-layer names.
class LayerNames {
public:
    // -1 for an unknown or empty name.
    static int NameToLayer(const std::string& name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Names a user layer; false (and an error line) for built-in or out-of-range layers.
    static bool SetLayerName(int layer, const std::string& name);
    static bool IsBuiltIn(int layer);
    // The named layers as "0 Default, 1 TransparentFX, ..." (for error messages).
    static std::string Listing();

    // Sorting layers named by the project file, in draw order after "Default".
    static const std::vector<std::string>& ProjectSortingLayers();

    // Reads the project file again (after the data path changed).
    static void Reload();
};

}  // namespace engine
