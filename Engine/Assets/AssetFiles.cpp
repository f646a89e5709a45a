/*
 * Wraps std::filesystem and file streams in calls that report failure as an empty list or false.
 * The filesystem queries take an error code, so a missing path is an ordinary result and not an
 * exception. Reading text goes through the byte reader, and clearing the cache goes through the
 * path getter, which creates the folder first.
 */
#include "Engine/Assets/AssetFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Engine/Core/Application.h"

namespace engine {

namespace fs = std::filesystem;

std::vector<std::string> AssetFiles::ListFiles(const std::string& folder, bool recursive) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path base(folder);
    if (!fs::is_directory(base, ec)) return out;
    // The check has its own error code, so an entry that cannot be examined is skipped without
    // ending the walk.
    auto add = [&](const fs::directory_entry& e) {
        std::error_code fileEc;
        if (e.is_regular_file(fileEc)) out.push_back(e.path().lexically_relative(base).generic_string());
    };
    if (recursive) {
        // increment(ec) replaces ++, which would throw. An error ends the walk, and the files
        // found so far are still returned.
        for (auto it = fs::recursive_directory_iterator(base, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            add(*it);
    } else {
        for (auto it = fs::directory_iterator(base, ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            add(*it);
    }
    // Directory iteration order is unspecified; sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

bool AssetFiles::ReadAllBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool AssetFiles::ReadAllText(const std::string& path, std::string& out) {
    std::vector<uint8_t> bytes;
    if (!ReadAllBytes(path, bytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool AssetFiles::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string AssetFiles::DownloadCachePath() {
    fs::path dir = fs::path(Application::persistentDataPath()) / "bundles";
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir.string();
}

bool AssetFiles::ClearDownloadCache() {
    fs::path dir(DownloadCachePath());
    bool ok = true;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // A failed removal is remembered in `ok`, and the loop goes on to the remaining entries.
        std::error_code rmEc;
        fs::remove_all(it->path(), rmEc);
        if (rmEc) ok = false;
    }
    return ok && !ec;
}

bool AssetFiles::IsSafeRelative(const std::string& relative) {
    fs::path p(relative);
    if (p.is_absolute() || p.has_root_name()) return false;
    // Parts are compared whole: "a..b" passes, "a/../b" does not.
    return std::none_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
}

}  // namespace engine
