/*
 * Keeps one ordered list of sorting layers for the whole program, in which a layer's position is
 * its draw value and its id stays the same when others move. The list is built from the project's
 * layer names on first use, and the static methods then search or edit that same list.
 */
#include "Engine/Render/SortingLayer.h"

#include <algorithm>

#include "Engine/Core/ProjectLayers.h"

namespace engine {
namespace {
struct Layers {
    std::vector<SortingLayer> order{{0, "Default"}};
    int nextId = 1;
};
// A name already in the list is skipped, so a repeated entry or one called "Default" uses up no
// id.
Layers WithProjectLayers() {
    Layers l;
    for (const std::string& name : LayerNames::ProjectSortingLayers()) {
        bool known = false;
        for (auto& s : l.order) known = known || s.name == name;
        if (!known) l.order.push_back({l.nextId++, name});
    }
    return l;
}
Layers& L() {
    static Layers l = WithProjectLayers();
    return l;
}
}  // namespace

std::vector<SortingLayer> SortingLayer::layers() { return L().order; }

int SortingLayer::Add(const std::string& name) { return Insert(name, static_cast<int>(L().order.size())); }

// A known name keeps its place and `index` is ignored. With only "Default" present, Insert("Back",
// 0) returns id 1 at value 0, and "Default" moves to value 1.
int SortingLayer::Insert(const std::string& name, int index) {
    auto& l = L();
    for (auto& s : l.order)
        if (s.name == name) return s.id;
    index = std::clamp(index, 0, static_cast<int>(l.order.size()));
    SortingLayer s{l.nextId++, name};
    l.order.insert(l.order.begin() + index, s);
    return s.id;
}

int SortingLayer::NameToID(const std::string& name) {
    for (auto& s : L().order)
        if (s.name == name) return s.id;
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    for (auto& s : L().order)
        if (s.id == id) return s.name;
    return {};
}

bool SortingLayer::IsValid(int id) { return !IDToName(id).empty(); }

int SortingLayer::GetLayerValueFromID(int id) {
    auto& o = L().order;
    for (size_t i = 0; i < o.size(); ++i)
        if (o[i].id == id) return static_cast<int>(i);
    return 0;
}

int SortingLayer::GetLayerValueFromName(const std::string& name) {
    auto& o = L().order;
    for (size_t i = 0; i < o.size(); ++i)
        if (o[i].name == name) return static_cast<int>(i);
    return 0;
}

// Ids count from 1 again, so an id kept from before may now name another layer or none.
void SortingLayer::ResetToDefault() { L() = WithProjectLayers(); }

}  // namespace engine
