#pragma once
// Asset bundles: zip files whose file entries are the assets. A bundle's asset
// names are its entry paths in lower case ("prefabs/ui/uistart.json",
// "sounds/shot.wav"); an asset is asked for by that name or by its bare name
// ("uistart"), with or without extension, ignoring case. Assets load through
// the same loader registry as the resources folder, from the entry's bytes.
// A bundle's name is its file name ("ui" for ".../StandaloneWindows/ui").
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rttr/type>

#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/Object.h"

// libzip's archive handle.
struct zip;

namespace engine {

// A loaded asset bundle (a zip of assets), read sync or async.
class AssetBundle : public Object {
    RTTR_ENABLE(Object)
public:
    ~AssetBundle() override;

    // nullptr and one error line when the file is missing or not a zip. Loading a
    // file that is already loaded gives the loaded bundle.
    static AssetBundle* LoadFromFile(const std::string& path);
    // Done on a later frame; fails (one error line, result nullptr) as LoadFromFile.
    static AsyncOperation<AssetBundle*> LoadFromFileAsync(const std::string& path);

    // Loaded bundles in load order.
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    const std::string& path() const { return path_; }
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(const std::string& name) const;

    template <typename T>
    T* LoadAsset(const std::string& name) {
        return dynamic_cast<T*>(LoadAssetObject(name, rttr::type::get<T>()));
    }
    // nullptr (no log line) when the bundle has no such asset of that type. The
    // same name and type give the same object while the bundle is loaded.
    Object* LoadAssetObject(const std::string& name, rttr::type wanted = rttr::type::get<Object>());

    template <typename T>
    AsyncOperation<T*> LoadAssetAsync(const std::string& name) {
        AsyncOperation<T*> op;
        op.SetOwner("AssetBundle.LoadAssetAsync(" + name + ")");
        QueueAssetLoad(name, rttr::type::get<T>(), [op](Object* o) { op.Complete(dynamic_cast<T*>(o)); });
        return op;
    }
    AsyncOperation<Object*> LoadAssetObjectAsync(const std::string& name,
                                                 rttr::type wanted = rttr::type::get<Object>());

    // Every asset of the bundle that loads as a `wanted`, in name order.
    std::vector<Object*> LoadAllAssets(rttr::type wanted = rttr::type::get<Object>());

    // Closes the bundle. false: the assets already loaded stay alive (the asset
    // store keeps them for Resources::UnloadUnusedAssets); true: they are destroyed.
    // The bundle object itself is destroyed at the end of the frame; it is no
    // longer listed or usable for loads once unloaded.
    void Unload(bool unloadAllLoadedObjects);
    bool isUnloaded() const { return archive_ == nullptr; }

    // The entry's bytes; false when the bundle has no entry of that name, and
    // false with one error line when it unpacks to more than entrySizeLimit().
    bool ReadEntry(const std::string& name, std::vector<uint8_t>& out) const;

    // Unpacked bytes an entry may hold (256 MB): a small zip entry can unpack to
    // gigabytes. Settable for tools that know their bundles.
    static uint64_t entrySizeLimit();
    static void SetEntrySizeLimit(uint64_t bytes);
    static constexpr uint64_t kDefaultEntrySizeLimit = 256ull << 20;

private:
    // The last ReadEntry was refused for its size (already reported), not unreadable.
    mutable bool lastReadRefused_ = false;
    AssetBundle() = default;
    void QueueAssetLoad(const std::string& name, rttr::type wanted, std::function<void(Object*)> done);
    // The entry (original case) an asset name refers to; empty when none.
    std::string Resolve(const std::string& name, rttr::type wanted) const;

    std::string path_;
    ::zip* archive_ = nullptr;
    std::vector<std::string> entries_;                        // original entry names, file entries only
    std::vector<uint64_t> zipIndex_;                          // the zip index of each of entries_
    std::map<std::string, size_t> byLower_;                   // lower-case name → index in entries_
    std::map<std::string, std::vector<Ref<Object>>> loaded_;  // entry → loaded objects
};

}  // namespace engine
