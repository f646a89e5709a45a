#include "Engine/Core/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "Engine/Core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// A temporary of an interrupted save older than this is removed at the next save.
constexpr auto kStaleTemporaryAge = std::chrono::seconds(60);

struct PrefsState {
    std::mutex mutex;
    std::string explicitPath;
    bool loaded = false;
    nlohmann::json values = nlohmann::json::object();
};

PrefsState& PrefsStore() {
    static PrefsState* state = new PrefsState();
    return *state;
}

std::string DefaultPath() {
    if (const char* env = std::getenv("TANK_PREFS_FILE"); env != nullptr && *env != '\0') return env;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
        return (fs::path(xdg) / "tank-race" / "prefs.json").string();
    const char* home = std::getenv("HOME");
    fs::path base = home != nullptr && *home != '\0' ? fs::path(home) : fs::current_path();
    return (base / ".config" / "tank-race" / "prefs.json").string();
}

std::string PathLocked(PrefsState& s) { return s.explicitPath.empty() ? DefaultPath() : s.explicitPath; }

// Reads the file on first use. Returns a warning to log (after unlocking) or nothing.
std::optional<std::string> EnsureLoaded(PrefsState& s) {
    if (s.loaded) return std::nullopt;
    s.loaded = true;
    s.values = nlohmann::json::object();
    const std::string path = PathLocked(s);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;  // no file yet
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // Kept aside before the next save replaces it: the player's settings may be
        // mended by hand.
        std::error_code ec;
        fs::copy_file(path, path + ".bad", fs::copy_options::overwrite_existing, ec);
        if (ec)
            return "Prefs: settings file " + path + " is not a JSON object and could not be kept as " + path +
                   ".bad (" + ec.message() + "); starting with no settings";
        return "Prefs: settings file " + path + " is not a JSON object (kept as " + path +
               ".bad); starting with no settings";
    }
    s.values = std::move(parsed);
    return std::nullopt;
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Our temporaries are "<file>.tmp-XXXXXX" (mkstemp's six letters and digits): a
// naming no file of the player's is likely to have.
constexpr const char* kTemporaryInfix = ".tmp-";

bool IsOurTemporary(const std::string& name, const std::string& file) {
    const std::string prefix = file + kTemporaryInfix;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// Removes temporaries that interrupted saves left behind. Only old ones: a
// younger one may belong to a save running in another process right now.
void RemoveStaleTemporaries(const fs::path& path) {
    std::error_code ec;
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string file = path.filename().string();
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsOurTemporary(name, file) || !it->is_regular_file(ec)) continue;
        auto written = it->last_write_time(ec);
        if (ec) {
            ec.clear();
            continue;
        }
        if (now - written >= kStaleTemporaryAge) fs::remove(it->path(), ec), ec.clear();
    }
}

// Writes the settings atomically: a temporary file in the same folder is written,
// flushed to disk and renamed over the old file. Returns an error text or nothing.
std::optional<std::string> SaveLocked(PrefsState& s) {
    const fs::path path = PathLocked(s);
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    RemoveStaleTemporaries(path);
    std::string tmpl = path.string() + kTemporaryInfix + "XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return "Prefs: cannot write " + path.string() + ": " + std::strerror(errno);
    // Invalid UTF-8 in a stored string is replaced instead of failing every later save.
    const std::string data = s.values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    int err = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        return "Prefs: cannot write " + path.string() + ": " + std::strerror(err);
    }
    // Make the rename itself durable.
    fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return std::nullopt;
}

void WarnIf(const std::optional<std::string>& a, const std::optional<std::string>& b = std::nullopt) {
    if (a) Log::Warning(*a);
    if (b) Log::Warning(*b);
}

// Applies a change and saves at once; false when saving failed.
template <typename Fn>
bool Mutate(Fn&& fn) {
    PrefsState& s = PrefsStore();
    std::optional<std::string> loadWarning, saveWarning;
    {
        std::lock_guard lock(s.mutex);
        loadWarning = EnsureLoaded(s);
        fn(s.values);
        saveWarning = SaveLocked(s);
    }
    WarnIf(loadWarning, saveWarning);
    return !saveWarning;
}

template <typename Fn>
auto Read(Fn&& fn) {
    PrefsState& s = PrefsStore();
    std::optional<std::string> loadWarning;
    decltype(fn(s.values)) result;
    {
        std::lock_guard lock(s.mutex);
        loadWarning = EnsureLoaded(s);
        result = fn(s.values);
    }
    WarnIf(loadWarning);
    return result;
}

}  // namespace

int Prefs::GetInt(const std::string& key, int defaultValue) {
    return Read([&](const nlohmann::json& v) {
        auto it = v.find(key);
        if (it == v.end() || !it->is_number_integer()) return defaultValue;
        if (it->is_number_unsigned()) {
            auto u = it->get<uint64_t>();
            return u <= static_cast<uint64_t>(INT32_MAX) ? static_cast<int>(u) : defaultValue;
        }
        auto i = it->get<int64_t>();
        return i >= INT32_MIN && i <= INT32_MAX ? static_cast<int>(i) : defaultValue;
    });
}

void Prefs::SetInt(const std::string& key, int value) {
    Mutate([&](nlohmann::json& v) { v[key] = value; });
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    return Read([&](const nlohmann::json& v) {
        auto it = v.find(key);
        if (it == v.end() || !it->is_number()) return defaultValue;
        return it->get<float>();
    });
}

void Prefs::SetFloat(const std::string& key, float value) {
    // JSON has no NaN or infinity; such values are stored as null and read back
    // as the default.
    Mutate([&](nlohmann::json& v) {
        v[key] = std::isfinite(value) ? nlohmann::json(static_cast<double>(value)) : nlohmann::json();
    });
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Read([&](const nlohmann::json& v) {
        auto it = v.find(key);
        if (it == v.end() || !it->is_string()) return defaultValue;
        return it->get<std::string>();
    });
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Mutate([&](nlohmann::json& v) { v[key] = value; });
}

bool Prefs::HasKey(const std::string& key) {
    return Read([&](const nlohmann::json& v) { return v.contains(key); });
}

void Prefs::DeleteKey(const std::string& key) {
    Mutate([&](nlohmann::json& v) { v.erase(key); });
}

void Prefs::DeleteAll() {
    Mutate([&](nlohmann::json& v) { v = nlohmann::json::object(); });
}

bool Prefs::Save() {
    return Mutate([](nlohmann::json&) {});
}

void Prefs::SetFilePath(std::string path) {
    PrefsState& s = PrefsStore();
    std::lock_guard lock(s.mutex);
    s.explicitPath = std::move(path);
    s.loaded = false;
    s.values = nlohmann::json::object();
}

std::string Prefs::filePath() {
    PrefsState& s = PrefsStore();
    std::lock_guard lock(s.mutex);
    return PathLocked(s);
}

void Prefs::Reload() {
    PrefsState& s = PrefsStore();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.values = nlohmann::json::object();
}

}  // namespace engine
