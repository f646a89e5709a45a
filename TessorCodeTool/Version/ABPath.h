#pragma once
// The folder the bundle build writes its bundle files to.
#include <string>

namespace Tessor {

// Where the bundle build writes its bundle files.
class ABPath {
public:
    static std::string DefaultWindowsPath();
    // The application's data folder followed by "/../Assetbundles/StandaloneWindows/".
    static inline std::string windowsPath = DefaultWindowsPath();

    // windowsPath, whatever the platform.
    static std::string GetPath() { return windowsPath; }
};

}  // namespace Tessor
