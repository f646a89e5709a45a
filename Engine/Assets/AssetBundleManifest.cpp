/*
 * Holds which bundles a build has and which others each one needs, read from JSON. LoadFromFile
 * reads the text and passes it to FromJson, which fills deps_; the queries then answer from that
 * map and return copies. A bundle the manifest does not name simply has no dependencies.
 */
#include "Engine/Assets/AssetBundleManifest.h"

#include <functional>
#include <set>

#include <nlohmann/json.hpp>
#include "Engine/Core/JsonNesting.h"
#include "Engine/Reflect/RttrClass.h"

#include "Engine/Assets/AssetFiles.h"
#include "Engine/Core/Log.h"

namespace engine {

std::unique_ptr<AssetBundleManifest> AssetBundleManifest::FromJson(const std::string& jsonText,
                                                                   std::string& error) {
    if (std::string deep = JsonNestingError(jsonText); !deep.empty()) {
        error = deep;
        return nullptr;
    }
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(jsonText, nullptr, false);
    auto bundles = j.is_object() ? j.find("bundles") : j.end();
    if (!j.is_object() || bundles == j.end() || !bundles->is_object()) {
        error = "not an asset bundle manifest (expected {\"bundles\": {name: {\"dependencies\": [...]}}})";
        return nullptr;
    }
    auto m = std::make_unique<AssetBundleManifest>();
    m->set_name("AssetBundleManifest");
    for (auto& [name, info] : bundles->items()) {
        // Creates the row first, so a bundle with absent or malformed dependencies is still
        // listed, with an empty list.
        auto& deps = m->deps_[name];
        if (!info.is_object()) continue;
        auto d = info.find("dependencies");
        if (d == info.end() || !d->is_array()) continue;
        for (auto& dep : *d)
            if (dep.is_string()) deps.push_back(dep.get<std::string>());
    }
    return m;
}

std::unique_ptr<AssetBundleManifest> AssetBundleManifest::LoadFromFile(const std::string& path) {
    std::string text;
    if (!AssetFiles::ReadAllText(path, text)) {
        Log::Error("Unable to open asset bundle manifest: " + path);
        return nullptr;
    }
    std::string error;
    auto m = FromJson(text, error);
    // FromJson only hands back the reason for a failure; the path is known here.
    if (!m) Log::Error(path + ": " + error);
    return m;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    for (auto& [name, deps] : deps_) out.push_back(name);
    return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundle) const {
    auto it = deps_.find(bundle);
    return it == deps_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
    std::vector<std::string> out;
    // Holds the starting bundle too, so a cycle back to it does not list it as its own dependency:
    // a → b → a gives just b for a.
    std::set<std::string> seen{bundle};
    std::function<void(const std::string&)> visit = [&](const std::string& b) {
        for (const std::string& d : GetDirectDependencies(b)) {
            if (!seen.insert(d).second) continue;
            // Visited before it is added, so its own needs come first. If ui needs common and
            // fonts, and common needs base, the result is base, common, fonts.
            visit(d);
            out.push_back(d);
        }
    };
    visit(bundle);
    return out;
}

}  // namespace engine

RTTR_REGISTRATION { engine::reflect::RttrClass<engine::AssetBundleManifest>("AssetBundleManifest"); }
