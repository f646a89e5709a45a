#include "Engine/Core/Application.h"

#include <unistd.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// The folder of the script node runs, else "/" (a page).
// clang-format off
EM_JS(void, tank_program_dir, (char* out, int size), {
    var d = '/';
    if (typeof process !== 'undefined' && process.argv && process.argv.length > 1) {
        var path = require('path');
        d = path.dirname(path.resolve(process.argv[1]));
    }
    stringToUTF8(d, out, size);
});
// clang-format on
#endif

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace engine {

namespace {

namespace fs = std::filesystem;

// Folders above the executable's searched for the project's Assets.
constexpr int kAssetsSearchDepth = 4;

struct AppState {
    std::mutex mutex;
    std::string dataPath;
    std::atomic<bool> playing{false};
    std::atomic<bool> quit{false};
};

AppState& State() {
    // Never freed, so it can still be used while static objects are destroyed at exit.
    static AppState* state = new AppState();
    return *state;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string Normal(const fs::path& p) {
    std::error_code ec;
    // Resolves links in the part of the path that exists; on an error the path is only tidied as
    // text.
    fs::path canonical = fs::weakly_canonical(p, ec);
    return WithoutTrailingSlash((ec ? p.lexically_normal() : canonical).string());
}

}  // namespace

std::string Application::executableDir() {
#if defined(__EMSCRIPTEN__)
    // The program is its .js file: under node, the script node runs (with the
    // host's files, -sNODERAWFS); in a page, the root of the page's file system.
    char dir[PATH_MAX] = {};
    tank_program_dir(dir, static_cast<int>(sizeof dir));
    return dir;
#else
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path().string();
    return exe.parent_path().string();
#endif
}

std::string Application::dataPath() {
    {
        AppState& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.dataPath.empty()) return s.dataPath;
    }
    // Absolute, so paths built on it do not depend on a later working folder.
    if (std::string env = Env("TANK_DATA"); !env.empty()) return Normal(fs::absolute(env));
    std::error_code ec;
    fs::path dir = fs::path(executableDir());
    // An installed program: <prefix>/bin/<name> with <prefix>/share/<name>/Assets.
    fs::path installed = dir.parent_path() / "share" / productName() / "Assets";
    if (fs::is_directory(installed / "Scenes", ec)) return Normal(installed);
    // The project's Assets from the executable: a build folder links it beside
    // its programs (<build>/bin/Assets, wherever the build folder is); the
    // build trees inside the project put them at <root>/build/<preset>/bin, so
    // else the nearest ancestor holding Assets/Scenes is the project's root.
    for (int up = 0; up <= kAssetsSearchDepth && !dir.empty(); ++up) {
        fs::path candidate = dir / "Assets";
        if (fs::is_directory(candidate / "Scenes", ec)) return Normal(candidate);
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return Normal(fs::current_path(ec) / "Assets");
}

// An empty path clears the override and brings the search back.
void Application::SetDataPath(std::string path) {
    std::error_code ec;
    if (!path.empty() && fs::path(path).is_relative())
        path = fs::absolute(path, ec).lexically_normal().string();
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.dataPath = WithoutTrailingSlash(std::move(path));
}

std::string Application::persistentDataPath() {
    fs::path dir;
    if (std::string env = Env("TANK_PERSISTENT_DIR"); !env.empty()) {
        dir = env;
    } else if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty()) {
        dir = fs::path(xdg) / "tank-race";
    } else {
        std::string home = Env("HOME");
        std::error_code ec;
        dir = (home.empty() ? fs::current_path(ec) : fs::path(home)) / ".local" / "share" / "tank-race";
    }
    std::error_code ec;
    // An error here is not reported, so the returned folder may not exist.
    fs::create_directories(dir, ec);
    return WithoutTrailingSlash(dir.string());
}

std::string Application::deviceName() {
    char name[HOST_NAME_MAX + 1] = {};
    // One byte of the zeroed buffer is held back, so a cut-off name still ends in a null.
    if (gethostname(name, sizeof name - 1) != 0) return "unknown";
    return name;
}

bool Application::isPlaying() { return State().playing.load(); }
void Application::SetPlaying(bool playing) { State().playing = playing; }
// Only raises a flag, which stays up until ClearQuitRequest.
void Application::Quit() { State().quit = true; }
bool Application::quitRequested() { return State().quit.load(); }
void Application::ClearQuitRequest() { State().quit = false; }

}  // namespace engine
