#pragma once
// Start-up hook of the framework's main module: reads "UIDefineClass" from the
// "TessorAsset" text once the first scene has loaded (the value is not used).
#include <string>

namespace Tessor {

// The main module's start-up hook.
class InitTessor {
public:
    static void InitTessorAsset();
    // What the last run read.
    static inline std::string uiDefineClass;
};

}  // namespace Tessor
