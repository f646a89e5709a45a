/*
 * Loads assets by string key through a JSON catalog that sends a key either to the resources
 * folder or to an entry of a bundle. Immediate and queued loads both end in Resolve, which reads
 * the catalog if needed, finds the key, loads the asset and counts the load. Release takes back
 * one such count and leaves the asset alone. Catalog and counts are static state without a lock,
 * so calls must not overlap between threads.
 */
#include "Engine/Assets/Addressables.h"

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "Engine/Assets/AssetBundle.h"
#include "Engine/Assets/AssetFiles.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/JsonNesting.h"
#include "Engine/Core/Log.h"

namespace engine {

namespace {

struct Entry {
    std::string resource;  // resources path, when the asset lives there
    std::string bundle;    // bundle file path (absolute), when it lives in a bundle
    std::string asset;     // asset name inside the bundle
};

// A reread replaces error and entries but leaves holds, so assets loaded under an earlier catalog
// can still be released.
struct Catalog {
    std::string loadedFrom;  // catalog path the entries were read from; empty: not read
    std::string error;       // why the catalog could not be used
    std::map<std::string, Entry> entries;
    std::map<int, std::pair<Ref<Object>, int>> holds;  // instance id → (asset, loads not released)
};

Catalog& C() {
    static auto* c = new Catalog();
    return *c;
}

void ReadCatalog() {
    Catalog& c = C();
    std::string path = Addressables::catalogPath();
    if (c.loadedFrom == path) return;
    // Set before the file is read, so a failure is remembered too: later lookups repeat the stored
    // error without touching the disk until ReloadCatalog or a new path.
    c.loadedFrom = path;
    c.error.clear();
    c.entries.clear();
    std::string text;
    if (!AssetFiles::ReadAllText(path, text)) {
        c.error = "no addressable catalog at " + path;
        return;
    }
    if (std::string deep = JsonNestingError(text); !deep.empty()) {
        c.error = path + ": " + deep;
        return;
    }
    // With exceptions off, broken JSON gives a discarded value, which is no object and so ends in
    // the same error as a wrong shape.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    auto entries = j.is_object() ? j.find("entries") : j.end();
    if (!j.is_object() || entries == j.end() || !entries->is_object()) {
        c.error = path + ": not an addressable catalog (expected {\"entries\": {key: ...}})";
        return;
    }
    std::string folder = std::filesystem::path(path).parent_path().string();
    for (auto& [key, value] : entries->items()) {
        Entry e;
        // A bad entry is skipped with a warning and the other keys stay usable. An object with
        // both "resource" and "bundle" counts as a resource.
        if (value.is_string()) {
            e.resource = value.get<std::string>();
        } else if (value.is_object() && value.contains("resource") && value["resource"].is_string()) {
            e.resource = value["resource"].get<std::string>();
        } else if (value.is_object() && value.contains("bundle") && value["bundle"].is_string() &&
                   value.contains("asset") && value["asset"].is_string()) {
            std::string bundle = value["bundle"].get<std::string>();
            if (!AssetFiles::IsSafeRelative(bundle)) {
                Log::Warning(path + ": key '" + key + "': bundle path must stay inside the catalog folder");
                continue;
            }
            e.bundle = folder + "/" + bundle;
            e.asset = value["asset"].get<std::string>();
        } else {
            Log::Warning(path + ": key '" + key + "': expected a resource path or {\"bundle\", \"asset\"}");
            continue;
        }
        c.entries[key] = std::move(e);
    }
}

std::string TypeName(rttr::type t) {
    return t.is_valid() ? std::string(t.get_name()) : std::string("Object");
}

void Hold(Object* o) {
    auto& h = C().holds[o->GetInstanceID()];
    // A new row and one whose object has been destroyed both hold a null Ref, and both start from
    // 0 before this load is added.
    if (h.first.IsNull()) h = {Ref<Object>(o), 0};
    ++h.second;
}

}  // namespace

std::string Addressables::catalogPath() { return Application::dataPath() + "/Addressables/catalog.json"; }

void Addressables::ReloadCatalog() { C().loadedFrom.clear(); }

bool Addressables::HasKey(const std::string& key) {
    ReadCatalog();
    return C().entries.count(key) > 0;
}

// Returns an asset and leaves error alone, or returns nullptr with error filled.
// LoadAssetObjectAsync tells the two apart by the text alone, so a new failure path must set it.
Object* Addressables::Resolve(const std::string& key, rttr::type wanted, std::string& error) {
    ReadCatalog();
    Catalog& c = C();
    if (!c.error.empty()) {
        error = "Addressables: cannot load key '" + key + "': " + c.error;
        return nullptr;
    }
    auto it = c.entries.find(key);
    if (it == c.entries.end()) {
        error = "Addressables: unknown key '" + key + "' (not in " + c.loadedFrom + ")";
        return nullptr;
    }
    const Entry& e = it->second;
    Object* o = nullptr;
    if (!e.resource.empty()) {
        o = Resources::LoadObject(e.resource, wanted);
        if (!o)
            error = "Addressables: key '" + key + "': no " + TypeName(wanted) + " at Resources/" + e.resource;
    } else {
        // Tested here because LoadFromFile would log a missing file, while this failure travels
        // only in error.
        if (!AssetFiles::Exists(e.bundle)) {
            error = "Addressables: key '" + key + "': bundle file missing: " + e.bundle;
            return nullptr;
        }
        AssetBundle* b = AssetBundle::LoadFromFile(e.bundle);
        if (b) o = b->LoadAssetObject(e.asset, wanted);
        if (!o)
            error = "Addressables: key '" + key + "': no " + TypeName(wanted) + " '" + e.asset +
                    "' in bundle " + e.bundle;
    }
    if (o) Hold(o);
    return o;
}

void Addressables::Queue(const std::string& key, rttr::type wanted,
                         std::function<void(Object*, const std::string&)> done) {
    // Key and type are copied because the caller's arguments may be gone by the next frame. The
    // catalog is also consulted only then, so a reload in between counts.
    Resources::RunNextFrame([key, wanted, done = std::move(done)] {
        std::string error;
        Object* o = Resolve(key, wanted, error);
        done(o, error);
    });
}

AsyncOperation<Object*> Addressables::LoadAssetObjectAsync(const std::string& key, rttr::type wanted) {
    AsyncOperation<Object*> op;
    op.SetOwner("Addressables.LoadAssetAsync(" + key + ")");
    Queue(key, wanted, [op](Object* o, const std::string& error) {
        if (!error.empty()) {
            op.Fail(error);
        } else {
            op.Complete(o);
        }
    });
    return op;
}

Object* Addressables::LoadAssetObject(const std::string& key, rttr::type wanted) {
    std::string error;
    Object* o = Resolve(key, wanted, error);
    if (!o) Log::Error(error);
    return o;
}

void Addressables::Release(Object* asset) {
    if (!asset) return;
    auto& holds = C().holds;
    auto it = holds.find(asset->GetInstanceID());
    if (it == holds.end() || it->second.first.TryGet() != asset) {
        Log::Warning("Addressables.Release: the object was not loaded through Addressables: " +
                     asset->ToString());
        return;
    }
    // After three loads the first two releases leave 2 and 1, and the third removes the row; a
    // fourth gets the warning above.
    if (--it->second.second <= 0) holds.erase(it);
}

int Addressables::HoldCount(const Object* asset) {
    if (!asset) return 0;
    auto it = C().holds.find(asset->GetInstanceID());
    return it == C().holds.end() || it->second.first.TryGet() != asset ? 0 : it->second.second;
}

}  // namespace engine
