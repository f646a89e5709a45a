#pragma once
// Named sorting layers in draw order. "Default" (id 0) always exists; layers
// added later draw after the ones before them. The project's own layers
// (ProjectSettings/Layers.json) follow "Default" from the start. A layer's value is its place
// in that order; its id is a fixed number given when it was added.
#include <string>
#include <vector>

namespace engine {

// Named sorting layers in draw order.
struct SortingLayer {
    int id = 0;
    std::string name;
    // The layer's place in the draw order (0 for "Default" until layers are inserted before it).
    int value() const { return GetLayerValueFromID(id); }

    static std::vector<SortingLayer> layers();
    // Appends a layer; returns its id (the existing id when the name exists).
    static int Add(const std::string& name);
    // Adds a layer at draw position `index` (0 = first drawn).
    static int Insert(const std::string& name, int index);
    // 0 for unknown names.
    static int NameToID(const std::string& name);
    // "" for unknown ids.
    static std::string IDToName(int id);
    static bool IsValid(int id);
    // 0 for unknown names / ids.
    static int GetLayerValueFromName(const std::string& name);
    static int GetLayerValueFromID(int id);
    // Back to "Default" and the project's sorting layers (ProjectLayers.h).
    static void ResetToDefault();
};

}  // namespace engine
