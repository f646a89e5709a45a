/*
 * Opens zip files as asset bundles and turns their entries into engine objects on request.
 * LoadFromFile indexes the file entries by lower-case name; a load then goes through Resolve to
 * find the entry, ReadEntry to unpack it and AssetLoaders to build the object, which loaded_
 * remembers for the next request. A static list keeps one loaded bundle per canonical path. The
 * open archive handle doubles as the loaded flag: Unload hands over or destroys the objects,
 * closes the archive and sets the handle to null, after which loads are refused.
 */
#include "Engine/Assets/AssetBundle.h"

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>

#include "Engine/Reflect/AutoRegistration.h"

#include "Engine/Assets/AssetFiles.h"
#include "Engine/Assets/AssetLoaders.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

std::vector<Ref<AssetBundle>>& Loaded() {
    static auto* bundles = new std::vector<Ref<AssetBundle>>();
    return *bundles;
}

// An unloaded bundle lives on until the end of the frame, so a null test alone would keep it
// listed. LoadFromFile relies on this pass when it follows each Ref without a check.
void PruneLoaded() {
    auto& l = Loaded();
    l.erase(std::remove_if(l.begin(), l.end(),
                           [](const Ref<AssetBundle>& r) { return r.IsNull() || r.TryGet()->isUnloaded(); }),
            l.end());
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string WithoutExtension(const std::string& name) {
    std::string ext = AssetLoaders::ExtensionOf(name);
    return name.substr(0, name.size() - ext.size());
}

std::string FileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Lets two spellings of one path, such as "a/../ui" and "ui", find the same loaded bundle; on an
// error the path is compared as given.
std::string Canonical(const std::string& path) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(path, ec);
    return ec ? path : c.string();
}

bool Fits(Object* o, rttr::type wanted) {
    if (!wanted.is_valid() || wanted == rttr::type::get<Object>()) return true;
    rttr::type t = rttr::type::get(*o);
    return t == wanted || t.is_derived_from(wanted);
}

}  // namespace

AssetBundle* AssetBundle::LoadFromFile(const std::string& path) {
    PruneLoaded();
    std::string canonical = Canonical(path);
    for (auto& r : Loaded())
        if (r.TryGet()->path_ == canonical) return r.TryGet();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        Log::Error("Unable to open asset bundle file: " + path);
        return nullptr;
    }
    int err = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        Log::Error("Asset bundle file is not a valid zip archive: " + path + " (" + zip_error_strerror(&ze) +
                   ")");
        zip_error_fini(&ze);
        return nullptr;
    }
    auto* bundle = new AssetBundle();
    bundle->set_name(FileName(path));
    bundle->path_ = canonical;
    bundle->archive_ = archive;
    zip_int64_t n = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        std::string entry(name);
        if (entry.empty() || entry.back() == '/') continue;  // folder entries
        if (bundle->byLower_.count(Lower(entry))) continue;  // the first of names that differ in case only
        // Taken before the push_back, so the size is the new entry's index. With zip entries
        // "UI/", "UI/Icon.png" and "ui/icon.png", the one row kept is "ui/icon.png" → 0, with
        // entries_[0] "UI/Icon.png" and zipIndex_[0] 1.
        bundle->byLower_[Lower(entry)] = bundle->entries_.size();
        bundle->entries_.push_back(entry);
        bundle->zipIndex_.push_back(static_cast<zip_uint64_t>(i));
    }
    Loaded().push_back(Ref<AssetBundle>(bundle));
    return bundle;
}

AsyncOperation<AssetBundle*> AssetBundle::LoadFromFileAsync(const std::string& path) {
    AsyncOperation<AssetBundle*> op;
    op.SetOwner("AssetBundle.LoadFromFileAsync(" + path + ")");
    Resources::RunNextFrame([op, path] {
        if (AssetBundle* b = LoadFromFile(path)) {
            op.Complete(b);
        } else {
            op.Fail("Unable to load asset bundle: " + path);
        }
    });
    return op;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    PruneLoaded();
    std::vector<AssetBundle*> out;
    for (auto& r : Loaded()) out.push_back(r.TryGet());
    return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Walks a copy of the list, because each Unload prunes Loaded() itself.
    for (AssetBundle* b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

AssetBundle::~AssetBundle() {
    // Destroyed without Unload: the loaded assets stay, as with Unload(false).
    if (archive_) {
        for (auto& [entry, refs] : loaded_)
            for (auto& r : refs) Resources::Adopt(r.TryGet());
        zip_discard(archive_);
        archive_ = nullptr;
    }
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    for (auto& [lower, index] : byLower_) out.push_back(lower);
    return out;
}

// An entry whose extension no loader takes counts as absent here, though ReadEntry can still read
// it.
bool AssetBundle::Contains(const std::string& name) const {
    return !isUnloaded() && !Resolve(name, rttr::type::get<Object>()).empty();
}

std::string AssetBundle::Resolve(const std::string& name, rttr::type wanted) const {
    std::string n = Lower(name);
    // Looks at the extension only; a .json entry of the wrong kind passes here and fails later in
    // LoadAssetObject.
    auto loadable = [&](const std::string& entry) {
        return !AssetLoaders::Candidates(AssetLoaders::ExtensionOf(entry), wanted).empty();
    };
    // The full entry path wins; then the path without extension, the bare file
    // name, the bare name without extension (first in name order, of a type that fits).
    if (auto it = byLower_.find(n); it != byLower_.end() && loadable(it->first)) return entries_[it->second];
    // Rules are the outer loop, so a stronger match anywhere beats a weaker one earlier in name
    // order. "uistart" reaches "prefabs/ui/uistart.json" only at rule 2; rule 0 yields
    // "prefabs/ui/uistart" and rule 1 "uistart.json".
    for (int rule = 0; rule < 3; ++rule) {
        for (auto& [lower, index] : byLower_) {
            std::string key = rule == 0   ? WithoutExtension(lower)
                              : rule == 1 ? FileName(lower)
                                          : WithoutExtension(FileName(lower));
            if (key == n && loadable(lower)) return entries_[index];
        }
    }
    return {};
}

namespace {
std::atomic<uint64_t> entryLimit{AssetBundle::kDefaultEntrySizeLimit};
}  // namespace

uint64_t AssetBundle::entrySizeLimit() { return entryLimit.load(); }

void AssetBundle::SetEntrySizeLimit(uint64_t bytes) { entryLimit = bytes; }

// Takes the full entry name in any case, not the short names Resolve accepts. After false, out may
// hold part of the data.
bool AssetBundle::ReadEntry(const std::string& name, std::vector<uint8_t>& out) const {
    if (!archive_) return false;
    auto it = byLower_.find(Lower(name));
    if (it == byLower_.end()) return false;
    zip_uint64_t index = zipIndex_[it->second];
    const uint64_t limit = entrySizeLimit();
    lastReadRefused_ = false;
    // Sets the flag that keeps LoadAssetObject from reporting the entry again as corrupt, and
    // drops the bytes gathered so far.
    auto tooLarge = [&] {
        lastReadRefused_ = true;
        Log::Error("Asset bundle " + path_ + ": entry '" + name + "' unpacks to more than " +
                   std::to_string(limit) + " bytes; larger entries are refused");
        out.clear();
        return false;
    };
    // The size the archive declares, then the bytes really read (a declared size can lie).
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > limit)
        return tooLarge();
    zip_file_t* f = zip_fopen_index(archive_, index, 0);
    if (!f) return false;
    out.clear();
    uint8_t buffer[16384];
    zip_int64_t got;
    while ((got = zip_fread(f, buffer, sizeof buffer)) > 0) {
        // Checked before the append, so out never grows past the limit. With a limit of 20000, a
        // first block of 16384 fits, and a second of the same size would make 32768 and is
        // refused.
        if (out.size() + static_cast<uint64_t>(got) > limit) {
            zip_fclose(f);
            return tooLarge();
        }
        out.insert(out.end(), buffer, buffer + got);
    }
    zip_fclose(f);
    // zip_fread ends with 0 at the end of the data and with a negative value on an error.
    return got == 0;
}

Object* AssetBundle::LoadAssetObject(const std::string& name, rttr::type wanted) {
    if (isUnloaded()) {
        Log::Error("The asset bundle " + this->name() + " has been unloaded: cannot load " + name);
        return nullptr;
    }
    std::string entry = Resolve(name, wanted);
    if (entry.empty()) return nullptr;
    auto& refs = loaded_[entry];
    refs.erase(std::remove_if(refs.begin(), refs.end(), [](const Ref<Object>& r) { return r.IsNull(); }),
               refs.end());
    // One entry can give several objects, for instance a .png loaded as a texture and as a sprite,
    // so the match is by type.
    for (auto& r : refs)
        if (Fits(r.TryGet(), wanted)) return r.TryGet();
    std::vector<uint8_t> bytes;
    if (!ReadEntry(entry, bytes)) {
        // The entry is listed but its data cannot be read back (a CRC error or a
        // damaged archive): name both, since the caller only sees nothing. An entry
        // refused for its size has said so already.
        if (!lastReadRefused_)
            Log::Error("The asset bundle " + this->name() + " has a corrupt entry " + entry +
                       ": it cannot be read");
        return nullptr;
    }
    Object* o = AssetLoaders::Load(path_ + "/" + entry, bytes, wanted);
    if (!o) return nullptr;
    if (!Fits(o, wanted)) {
        AssetLoaders::DestroyAsset(o);
        return nullptr;
    }
    refs.push_back(Ref<Object>(o));
    return o;
}

void AssetBundle::QueueAssetLoad(const std::string& name, rttr::type wanted,
                                 std::function<void(Object*)> done) {
    // A Ref, since the bundle may be gone by the next frame. done runs even then, with nullptr, so
    // the operation does not stay pending.
    Ref<AssetBundle> self(this);
    Resources::RunNextFrame([self, name, wanted, done = std::move(done)] {
        AssetBundle* b = self.TryGet();
        done(b && !b->isUnloaded() ? b->LoadAssetObject(name, wanted) : nullptr);
    });
}

AsyncOperation<Object*> AssetBundle::LoadAssetObjectAsync(const std::string& name, rttr::type wanted) {
    AsyncOperation<Object*> op;
    op.SetOwner("AssetBundle.LoadAssetAsync(" + name + ")");
    // A missing asset completes the operation with nullptr rather than failing it.
    QueueAssetLoad(name, wanted, [op](Object* o) { op.Complete(o); });
    return op;
}

std::vector<Object*> AssetBundle::LoadAllAssets(rttr::type wanted) {
    std::vector<Object*> out;
    for (const std::string& n : GetAllAssetNames())
        if (Object* o = LoadAssetObject(n, wanted)) out.push_back(o);
    return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (!archive_) return;
    // Moved out first, so code that runs while objects are destroyed finds loaded_ empty instead
    // of changing the map being walked.
    auto loaded = std::move(loaded_);
    loaded_.clear();
    for (auto& [entry, refs] : loaded) {
        for (auto& r : refs) {
            Object* o = r.TryGet();
            if (!o) continue;
            if (unloadAllLoadedObjects) {
                AssetLoaders::DestroyAsset(o);
            } else {
                Resources::Adopt(o);
            }
        }
    }
    zip_discard(archive_);
    // Null before PruneLoaded, which drops the bundle by this very test, and before the
    // destructor, which would otherwise close the archive again.
    archive_ = nullptr;
    PruneLoaded();
    Object::Destroy(this);
}

}  // namespace engine

RTTR_REGISTRATION { rttr::registration::class_<engine::AssetBundle>("AssetBundle"); }
