#pragma once
// The bundles of a build and their dependencies. A JSON file (or a bundle entry,
// loaded as an asset of this type) of the form
//   {"kind": "bundlemanifest",
//    "bundles": {"ui": {"dependencies": ["common"]}, "common": {}}}
// GetAllDependencies follows dependencies transitively.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace engine {

// The bundles of a build and their dependencies.
class AssetBundleManifest : public Object {
    RTTR_ENABLE(Object)
public:
    // nullptr and `error` set when the text is not a manifest.
    static std::unique_ptr<AssetBundleManifest> FromJson(const std::string& jsonText, std::string& error);
    // nullptr and one error line when the file is missing or not a manifest.
    static std::unique_ptr<AssetBundleManifest> LoadFromFile(const std::string& path);

    // Bundle names in name order.
    std::vector<std::string> GetAllAssetBundles() const;
    // Direct dependencies, in file order.
    std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
    // Every bundle `bundle` needs, dependencies before the bundles that need them;
    // cycles are cut.
    std::vector<std::string> GetAllDependencies(const std::string& bundle) const;

private:
    std::map<std::string, std::vector<std::string>> deps_;
};

}  // namespace engine
