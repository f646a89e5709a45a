#pragma once
// The addressable catalog: keys mapped to assets in the resources folder or in
// bundles. The catalog is Application::dataPath() + "/Addressables/catalog.json":
//   {"entries": {
//      "Prefabs/UI/UIStart.prefab": {"resource": "Prefabs/UI/UIStart"},
//      "UI/Icon.png": {"bundle": "Bundles/ui", "asset": "ui/icon.png"}}}
// "bundle" is a bundle file path relative to the catalog's folder. A key with
// a plain string value ("key": "Prefabs/UI/UIStart") is a resource entry.
// Keys are case-sensitive. The catalog is read on first use and again when the
// data path changes.
#include <string>

#include <rttr/type>

#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/Object.h"

namespace engine {

// The addressable catalog: assets by key, sync or async.
class Addressables {
public:
    // Done on a later frame. An unknown key, a bad catalog or a missing asset fail
    // the operation with an error naming the key (no log line).
    template <typename T>
    static AsyncOperation<T*> LoadAssetAsync(const std::string& key) {
        AsyncOperation<T*> op;
        op.SetOwner("Addressables.LoadAssetAsync(" + key + ")");
        Queue(key, rttr::type::get<T>(), [op](Object* o, const std::string& error) {
            if (!error.empty()) {
                op.Fail(error);
            } else {
                op.Complete(dynamic_cast<T*>(o));
            }
        });
        return op;
    }
    static AsyncOperation<Object*> LoadAssetObjectAsync(const std::string& key,
                                                        rttr::type wanted = rttr::type::get<Object>());

    // Loads now; on failure logs the operation's error once and returns nullptr.
    template <typename T>
    static T* LoadAsset(const std::string& key) {
        return dynamic_cast<T*>(LoadAssetObject(key, rttr::type::get<T>()));
    }
    static Object* LoadAssetObject(const std::string& key, rttr::type wanted = rttr::type::get<Object>());

    // True when the catalog has the key.
    static bool HasKey(const std::string& key);
    // Ends one load's hold on the asset. The asset itself stays with its store
    // (resources cache or bundle) until that unloads it.
    static void Release(Object* asset);
    // Number of loads not yet released (tests, leak checks).
    static int HoldCount(const Object* asset);
    // Reads the catalog again on next use.
    static void ReloadCatalog();

    static std::string catalogPath();

private:
    // Resolves and loads now: the asset or an error text.
    static Object* Resolve(const std::string& key, rttr::type wanted, std::string& error);
    static void Queue(const std::string& key, rttr::type wanted,
                      std::function<void(Object*, const std::string&)> done);
};

}  // namespace engine
