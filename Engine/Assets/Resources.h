#pragma once
// The resources folder: Application::dataPath() + "/Resources". Assets are asked
// for by path relative to it, with '/' and without extension ("Audio/1",
// "Prefabs/UI/UIStart"); the type asked for picks the file and its loader.
// Loaded assets are cached: a second load of the same path and type gives the
// same object until it is unloaded or destroyed.
#include <functional>
#include <string>
#include <vector>

#include <rttr/type>

#include "Engine/Assets/AssetLoaders.h"
#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/Object.h"

namespace engine {

// The resources folder: assets by path, sync or async, and unloading.
class Resources {
public:
    static std::string root();

    // nullptr (no log line: callers log) when nothing fits. A path that leaves the
    // resources folder ("..", absolute) loads nothing.
    template <typename T>
    static T* Load(const std::string& path) {
        return dynamic_cast<T*>(LoadObject(path, rttr::type::get<T>()));
    }
    static Object* LoadObject(const std::string& path, rttr::type wanted = rttr::type::get<Object>());
    // The one file `pathWithExtension` ("Tables/Hero.csv"), never a namesake with
    // another extension; nullptr when that file is missing or is no `wanted`.
    static Object* LoadExactObject(const std::string& pathWithExtension,
                                   rttr::type wanted = rttr::type::get<Object>());

    // Every asset of type T in `folder` and its subfolders ("" for all), in path order.
    template <typename T>
    static std::vector<T*> LoadAll(const std::string& folder) {
        std::vector<T*> out;
        for (Object* o : LoadAllObjects(folder, rttr::type::get<T>()))
            if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
        return out;
    }
    static std::vector<Object*> LoadAllObjects(const std::string& folder,
                                               rttr::type wanted = rttr::type::get<Object>());

    // Done at the start of a later frame (the first frame stepped after the call);
    // the result is nullptr when nothing was found (the operation still succeeds,
    // as a synchronous load returns nullptr).
    template <typename T>
    static AsyncOperation<T*> LoadAsync(const std::string& path) {
        AsyncOperation<T*> op;
        op.SetOwner("Resources.LoadAsync(" + path + ")");
        QueueLoad(path, rttr::type::get<T>(), [op](Object* o) { op.Complete(dynamic_cast<T*>(o)); });
        return op;
    }
    static AsyncOperation<Object*> LoadObjectAsync(const std::string& path,
                                                   rttr::type wanted = rttr::type::get<Object>());

    // Destroys a loaded asset now and forgets it. Scene objects that are not
    // templates of the store are refused (an error line).
    static void UnloadAsset(Object* asset);
    // Same; nothing happens when the asset is already gone.
    static void UnloadAsset(const Ref<Object>& asset);
    // Destroys every store-owned asset that no Ref<> holds any more (cached
    // resources and assets left behind by bundles unloaded with false).
    // Done at once; the operation is returned done.
    static AsyncOperation<void> UnloadUnusedAssets();

    // Forwarders to the loader registry.
    static void RegisterLoader(std::vector<std::string> extensions, rttr::type produces, AssetLoadFn load) {
        AssetLoaders::Register(std::move(extensions), produces, std::move(load));
    }

    // Internal: the asset store takes ownership of an asset that no bundle owns any
    // more, so UnloadUnusedAssets can reclaim it.
    static void Adopt(Object* asset);
    // Tests: destroys every cached asset.
    static void UnloadAll();

    // Runs `fn` at the start of the next frame stepped (the asset store's queue of
    // asynchronous work; bundles and addressables use it too).
    static void RunNextFrame(std::function<void()> fn);

private:
    static void QueueLoad(const std::string& path, rttr::type wanted, std::function<void(Object*)> done);
};

}  // namespace engine
