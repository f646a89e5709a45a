#pragma once
// Plain file helpers for the asset store and for the framework's bundle and
// test-mode folders.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Plain file helpers for the asset store.
class AssetFiles {
public:
    // Files (not folders) under `folder`, as paths relative to it with '/', sorted.
    // Empty when the folder is missing.
    static std::vector<std::string> ListFiles(const std::string& folder, bool recursive = true);
    // The whole file; false when it cannot be read.
    static bool ReadAllBytes(const std::string& path, std::vector<uint8_t>& out);
    static bool ReadAllText(const std::string& path, std::string& out);
    static bool Exists(const std::string& path);

    // The download cache of bundles: Application::persistentDataPath() + "/bundles",
    // created on demand.
    static std::string DownloadCachePath();
    // Deletes everything in the download cache; false when something stayed.
    static bool ClearDownloadCache();

    // "a/b/../c" stays refused: true when `relative` is a relative path without
    // ".." parts (so it cannot leave the folder it is joined to).
    static bool IsSafeRelative(const std::string& relative);
};

}  // namespace engine
