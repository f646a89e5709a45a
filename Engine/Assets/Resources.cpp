#include "Engine/Assets/Resources.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "Engine/Assets/AssetFiles.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Serialize/SceneFile.h"

namespace engine {

namespace {

struct Store {
    // Resolved file (absolute) → objects loaded from it (one per produced type).
    std::map<std::string, std::vector<Ref<Object>>> cache;
    // Assets no bundle owns any more.
    std::vector<Ref<Object>> adopted;
    std::vector<std::function<void()>> pending;
    // File and wanted type → stamp of the content that failed to load (reported once).
    std::map<std::string, std::string> broken;
    // Folder → its file names and the folder's modification time when they were read.
    struct Listing {
        std::filesystem::file_time_type stamp;
        std::vector<std::string> files;
    };
    std::map<std::string, Listing> listings;
    std::vector<std::string> unkeptListing;
    bool hooked = false;
};

Store& S() {
    static Store* s = new Store();
    return *s;
}

bool Fits(Object* o, rttr::type wanted) {
    if (!wanted.is_valid() || wanted == rttr::type::get<Object>()) return true;
    rttr::type t = rttr::type::get(*o);
    return t == wanted || t.is_derived_from(wanted);
}

void Prune(std::vector<Ref<Object>>& refs) {
    refs.erase(std::remove_if(refs.begin(), refs.end(), [](const Ref<Object>& r) { return r.IsNull(); }),
               refs.end());
}

Object* FromCache(const std::string& file, rttr::type wanted) {
    auto it = S().cache.find(file);
    if (it == S().cache.end()) return nullptr;
    Prune(it->second);
    for (auto& r : it->second)
        if (Fits(r.TryGet(), wanted)) return r.TryGet();
    return nullptr;
}

// What identifies a file's content for the broken-file memo: size and time.
std::string Stamp(const std::string& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return {};
    auto time = std::filesystem::last_write_time(file, ec);
    if (ec) return {};
    // In nanoseconds as a long long: libc++ counts file times in a 128-bit type.
    const long long ns = static_cast<long long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count());
    return std::to_string(size) + "@" + std::to_string(ns);
}

Object* LoadFile(const std::string& file, rttr::type wanted) {
    if (Object* o = FromCache(file, wanted)) return o;
    // A file that failed to load as this type, unchanged since: its error line
    // has been written once already.
    const std::string memoKey = file + "\n" + (wanted.is_valid() ? wanted.get_name().to_string() : "");
    const std::string stamp = Stamp(file);
    if (auto b = S().broken.find(memoKey); b != S().broken.end()) {
        if (!stamp.empty() && b->second == stamp) {
            SceneFile::NoteAssetFailureReported();
            return nullptr;
        }
        S().broken.erase(b);
    }
    std::vector<uint8_t> bytes;
    if (!AssetFiles::ReadAllBytes(file, bytes)) return nullptr;
    SceneFile::TakeAssetFailureReported();
    Object* o = AssetLoaders::Load(file, bytes, wanted);
    if (!o) {
        if (SceneFile::TakeAssetFailureReported()) {
            if (!stamp.empty()) S().broken[memoKey] = stamp;
            SceneFile::NoteAssetFailureReported();
        }
        return nullptr;
    }
    if (!Fits(o, wanted)) {  // a loader that produced something else than it declared
        AssetLoaders::DestroyAsset(o);
        return nullptr;
    }
    S().cache[file].push_back(Ref<Object>(o));
    return o;
}

// The file names of `folder`. A listing is kept while the folder's modification
// time (which adding, removing or renaming an entry moves) is the one read before
// it, and only when that time was at least two seconds old: file systems stamp
// with a coarse clock, so a change in the same tick as the listing could leave
// the time as it was.
const std::vector<std::string>& FolderFiles(const std::string& folder) {
    Store& s = S();
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(folder, ec);
    auto it = s.listings.find(folder);
    if (!ec && it != s.listings.end() && it->second.stamp == stamp) return it->second.files;
    std::vector<std::string> files = AssetFiles::ListFiles(folder, false);
    if (ec || std::filesystem::file_time_type::clock::now() - stamp < std::chrono::seconds(2)) {
        if (it != s.listings.end()) s.listings.erase(it);
        s.unkeptListing = std::move(files);
        return s.unkeptListing;
    }
    Store::Listing& kept = s.listings[folder];
    kept.stamp = stamp;
    kept.files = std::move(files);
    return kept.files;
}

// Files of `folder` whose bare name is `stem` and whose extension has a loader.
std::vector<std::string> Matching(const std::string& folder, const std::string& stem) {
    std::vector<std::string> out;
    for (const std::string& f : FolderFiles(folder)) {
        if (AssetLoaders::BareName(f) != stem) continue;
        if (!AssetLoaders::HasExtension(AssetLoaders::ExtensionOf(f))) continue;
        out.push_back(folder + "/" + f);
    }
    return out;
}

bool StoreOwns(Object* asset) {
    for (auto& [file, refs] : S().cache)
        for (auto& r : refs)
            if (r.TryGet() == asset) return true;
    for (auto& r : S().adopted)
        if (r.TryGet() == asset) return true;
    return false;
}

void Forget(Object* asset) {
    for (auto it = S().cache.begin(); it != S().cache.end();) {
        auto& refs = it->second;
        refs.erase(std::remove_if(refs.begin(), refs.end(),
                                  [&](const Ref<Object>& r) { return r.IsNull() || r.TryGet() == asset; }),
                   refs.end());
        it = refs.empty() ? S().cache.erase(it) : std::next(it);
    }
    auto& a = S().adopted;
    a.erase(std::remove_if(a.begin(), a.end(),
                           [&](const Ref<Object>& r) { return r.IsNull() || r.TryGet() == asset; }),
            a.end());
}

void RunPending() {
    auto work = std::move(S().pending);
    S().pending.clear();
    for (auto& fn : work) CallOut::Invoke("Resources.RunNextFrame", fn);
}

}  // namespace

std::string Resources::root() { return Application::dataPath() + "/Resources"; }

Object* Resources::LoadObject(const std::string& path, rttr::type wanted) {
    if (path.empty() || !AssetFiles::IsSafeRelative(path)) return nullptr;
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? root() : root() + "/" + path.substr(0, slash);
    std::string stem = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<std::string> files = Matching(folder, stem);
    for (const std::string& f : files)
        if (Object* o = FromCache(f, wanted)) return o;
    for (const std::string& f : files)
        if (Object* o = LoadFile(f, wanted)) return o;
    return nullptr;
}

Object* Resources::LoadExactObject(const std::string& path, rttr::type wanted) {
    if (path.empty() || !AssetFiles::IsSafeRelative(path)) return nullptr;
    if (!AssetLoaders::HasExtension(AssetLoaders::ExtensionOf(path))) return nullptr;
    return LoadFile(root() + "/" + path, wanted);
}

std::vector<Object*> Resources::LoadAllObjects(const std::string& folder, rttr::type wanted) {
    std::vector<Object*> out;
    if (!folder.empty() && !AssetFiles::IsSafeRelative(folder)) return out;
    std::string base = folder.empty() ? root() : root() + "/" + folder;
    while (!base.empty() && base.back() == '/') base.pop_back();
    for (const std::string& f : AssetFiles::ListFiles(base, true)) {
        if (!AssetLoaders::HasExtension(AssetLoaders::ExtensionOf(f))) continue;
        if (Object* o = LoadFile(base + "/" + f, wanted)) out.push_back(o);
    }
    return out;
}

void Resources::RunNextFrame(std::function<void()> fn) {
    Store& s = S();
    if (!s.hooked) {
        s.hooked = true;
        PlayerLoop::AddHook(LoopStage::FrameStart, RunPending, -100);
    }
    s.pending.push_back(std::move(fn));
}

void Resources::QueueLoad(const std::string& path, rttr::type wanted, std::function<void(Object*)> done) {
    RunNextFrame([path, wanted, done = std::move(done)] { done(LoadObject(path, wanted)); });
}

AsyncOperation<Object*> Resources::LoadObjectAsync(const std::string& path, rttr::type wanted) {
    AsyncOperation<Object*> op;
    op.SetOwner("Resources.LoadAsync(" + path + ")");
    QueueLoad(path, wanted, [op](Object* o) { op.Complete(o); });
    return op;
}

void Resources::UnloadAsset(Object* asset) {
    if (!asset) return;
    if (!StoreOwns(asset)) {
        Log::Error("UnloadAsset can only be used on assets of the asset store: " + asset->ToString());
        return;
    }
    Forget(asset);
    AssetLoaders::DestroyAsset(asset);
}

void Resources::UnloadAsset(const Ref<Object>& asset) {
    if (Object* o = asset.TryGet()) UnloadAsset(o);
}

AsyncOperation<void> Resources::UnloadUnusedAssets() {
    std::vector<Object*> unused;
    auto consider = [&](const Ref<Object>& r) {
        Object* o = r.TryGet();
        // The object's own share of its life block plus the store's handle.
        if (o && o->life().use_count() <= 2) unused.push_back(o);
    };
    for (auto& [file, refs] : S().cache)
        for (auto& r : refs) consider(r);
    for (auto& r : S().adopted) consider(r);
    for (Object* o : unused) {
        Forget(o);
        AssetLoaders::DestroyAsset(o);
    }
    AsyncOperation<void> op;
    op.Complete();
    return op;
}

void Resources::Adopt(Object* asset) {
    if (asset && !StoreOwns(asset)) S().adopted.push_back(Ref<Object>(asset));
}

void Resources::UnloadAll() {
    std::vector<Ref<Object>> all;
    for (auto& [file, refs] : S().cache) all.insert(all.end(), refs.begin(), refs.end());
    all.insert(all.end(), S().adopted.begin(), S().adopted.end());
    S().cache.clear();
    S().adopted.clear();
    S().broken.clear();
    for (auto& r : all)
        if (Object* o = r.TryGet()) AssetLoaders::DestroyAsset(o);
}

}  // namespace engine
