#pragma once
// Facts about the running application and the quit request.
#include <string>

namespace engine {

// Facts about the running application and the quit request.
class Application {
public:
    // The Assets folder: SetDataPath, else env TANK_DATA, else an installed
    // program's "<prefix>/share/tank-race/Assets", else the "Assets" (one holding
    // "Scenes") of the executable's folder (a build folder links the source
    // tree's there) or the nearest of its four ancestors, else "<cwd>/Assets".
    // Absolute (relative settings are taken from the working folder when set),
    // no trailing slash.
    static std::string dataPath();
    static void SetDataPath(std::string path);  // empty restores the default lookup

    // Writable per-user folder, created on demand: env TANK_PERSISTENT_DIR, else
    // $XDG_DATA_HOME/tank-race, else ~/.local/share/tank-race.
    static std::string persistentDataPath();

    // The player platform: "LinuxPlayer" on this engine. Settable so that code with a
    // phone branch ("Android", "IPhonePlayer") can be run and tested here.
    static const std::string& platform() { return platform_; }
    static void SetPlatform(std::string name) { platform_ = name.empty() ? "LinuxPlayer" : std::move(name); }
    static bool isMobilePlatform() { return platform_ == "Android" || platform_ == "IPhonePlayer"; }
    // The host name as the operating system reports it.
    static std::string deviceName();
    static std::string version() { return "1.0"; }
    static std::string productName() { return "tank-race"; }

    // Set by the frame loop while it runs.
    static bool isPlaying();
    static void SetPlaying(bool playing);

    // Asks the frame loop to stop after the current frame.
    static void Quit();
    static bool quitRequested();
    static void ClearQuitRequest();

    // Folder of the running executable (from /proc/self/exe).
    static std::string executableDir();

private:
    static inline std::string platform_ = "LinuxPlayer";
};

}  // namespace engine
