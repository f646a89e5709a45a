#include "Engine/Core/Prefs.h"

#include <fcntl.h>
#include <sys/file.h>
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

#include "Engine/Core/JsonNesting.h"
#include "Engine/Core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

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
    const std::string body = text.str();
    // Settings nest no deeper than any other JSON the game reads (saving and
    // copying a document recurse once per level).
    const std::string deep = JsonNestingError(body);
    nlohmann::json parsed = !deep.empty() ? nlohmann::json(nlohmann::json::value_t::discarded)
                                          : nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // Kept aside before the next save replaces it: the player's settings may be
        // mended by hand.
        const std::string what =
            deep.empty() ? "is not a JSON object" : "is not a JSON object (" + deep + ")";
        std::error_code ec;
        fs::copy_file(path, path + ".bad", fs::copy_options::overwrite_existing, ec);
        if (ec)
            return "Prefs: settings file " + path + " " + what + " and could not be kept as " + path +
                   ".bad (" + ec.message() + "); starting with no settings";
        return "Prefs: settings file " + path + " " + what + " (kept as " + path +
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

// Removes the temporaries that interrupted saves left behind. Called with the
// save lock held: every save holds it while its temporary exists, so any
// temporary found now belongs to a save that died.
void RemoveLeftTemporaries(const fs::path& path) {
    std::error_code ec;
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string file = path.filename().string();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsOurTemporary(name, file) || !it->is_regular_file(ec)) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

// An exclusive lock on "<file>.lock" for the length of a save, shared with other
// processes saving the same file; the system drops it when a process dies.
class PrefsSaveLock {
public:
    explicit PrefsSaveLock(const fs::path& path) {
        fd_ = ::open((path.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~PrefsSaveLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    PrefsSaveLock(const PrefsSaveLock&) = delete;
    PrefsSaveLock& operator=(const PrefsSaveLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The settings as text: one member a line, each value on one line. Written by
// this loop rather than the library's indenting printer, whose indent grows with
// the depth.
std::string PrefsText(const nlohmann::json& values) {
    std::string out = "{";
    bool first = true;
    for (auto it = values.begin(); it != values.end(); ++it) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        // Invalid UTF-8 in a stored string is replaced instead of failing every later save.
        out += nlohmann::json(it.key()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        out += ": ";
        out += it.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    out += first ? "}\n" : "\n}\n";
    return out;
}

// Writes the settings atomically: a temporary file in the same folder is written,
// flushed to disk and renamed over the old file. Returns an error text or nothing.
std::optional<std::string> SaveLocked(PrefsState& s) {
    const fs::path path = PathLocked(s);
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const PrefsSaveLock lock(path);
    if (lock.held()) RemoveLeftTemporaries(path);
    std::string tmpl = path.string() + kTemporaryInfix + "XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return "Prefs: cannot write " + path.string() + ": " + std::strerror(errno);
    const std::string data = PrefsText(s.values);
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
