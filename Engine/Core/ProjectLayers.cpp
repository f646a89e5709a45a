/*
 * Builds one process-wide table of 32 layer names and the extra sorting-layer names from the
 * built-in names and the project's JSON file. The file is read when a name is first looked up, and
 * its entries go over the built-in table, so a bad entry costs only itself. Lookups, SetLayerName
 * and Listing share that table, and Reload replaces it whole, dropping names set at run time.
 */
#include "Engine/Core/ProjectLayers.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Engine/Core/Application.h"
#include "Engine/Core/JsonNesting.h"
#include "Engine/Core/Log.h"

namespace engine {
namespace {

struct Data {
    std::array<std::string, 32> names;
    std::vector<std::string> sorting;
};

Data Builtin() {
    Data d;
    d.names[0] = "Default";
    d.names[1] = "TransparentFX";
    d.names[2] = "Ignore Raycast";
    d.names[4] = "Water";
    d.names[5] = "UI";
    return d;
}

Data Load() {
    Data d = Builtin();
    const std::string file = "ProjectSettings/Layers.json";
    std::ifstream in(Application::dataPath() + "/" + file, std::ios::binary);
    if (!in) return d;
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();
    auto bad = [&](const std::string& what) { Log::Error(file + ": " + what); };
    // Runs on the raw text because the nesting has to be judged before the parser goes through it.
    if (const std::string deep = JsonNestingError(text); !deep.empty()) {
        bad(deep + "; project layers ignored");
        return d;
    }
    // With exceptions off, a syntax error gives a discarded value, which is not an object either,
    // so the one check below covers both cases.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        bad("not a JSON object; project layers ignored");
        return d;
    }
    if (auto it = j.find("layers"); it != j.end()) {
        if (!it->is_object()) {
            bad("/layers: expected an object of layer number to name");
        } else {
            for (auto e = it->begin(); e != it->end(); ++e) {
                int n = -1;
                try {
                    size_t used = 0;
                    n = std::stoi(e.key(), &used);
                    // stoi stops at the first character that is no digit: "8x" gives 8 with used 1
                    // of 2 characters, and is refused here. Text without a number, or one too
                    // large for int, throws and ends as -1 too.
                    if (used != e.key().size()) n = -1;
                } catch (...) {
                    n = -1;
                }
                // The string test must come before get, which throws on another type.
                if (n < 0 || n > 31 || LayerNames::IsBuiltIn(n) || !e->is_string() ||
                    e->get<std::string>().empty()) {
                    bad("/layers/" + e.key() + ": expected a user layer 3, 6, 7 or 8..31 with a name");
                    continue;
                }
                d.names[static_cast<size_t>(n)] = e->get<std::string>();
            }
        }
    }
    if (auto it = j.find("sortingLayers"); it != j.end()) {
        if (!it->is_array()) {
            bad("/sortingLayers: expected a list of names");
        } else {
            for (const auto& s : *it)
                if (s.is_string() && !s.get<std::string>().empty())
                    d.sorting.push_back(s.get<std::string>());
                else
                    bad("/sortingLayers: expected names");
        }
    }
    return d;
}

Data& Current() {
    static Data d = Load();
    return d;
}

}  // namespace

bool LayerNames::IsBuiltIn(int layer) {
    return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5;
}

int LayerNames::NameToLayer(const std::string& name) {
    // Unnamed slots hold "", so an empty name would otherwise match the first of them. When two
    // layers share a name, the lower number wins.
    if (name.empty()) return -1;
    auto& n = Current().names;
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerNames::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return Current().names[static_cast<size_t>(layer)];
}

bool LayerNames::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer > 31 || IsBuiltIn(layer)) {
        Log::Error("Layer " + std::to_string(layer) + " cannot be named (built-in or out of range 0..31)");
        return false;
    }
    // Changes the table in memory only; an empty name makes the layer unnamed again.
    Current().names[static_cast<size_t>(layer)] = name;
    return true;
}

std::string LayerNames::Listing() {
    std::string out;
    auto& n = Current().names;
    for (size_t i = 0; i < n.size(); ++i) {
        if (n[i].empty()) continue;
        if (!out.empty()) out += ", ";
        out += std::to_string(i) + " " + n[i];
    }
    return out;
}

const std::vector<std::string>& LayerNames::ProjectSortingLayers() { return Current().sorting; }

void LayerNames::Reload() { Current() = Load(); }

}  // namespace engine
