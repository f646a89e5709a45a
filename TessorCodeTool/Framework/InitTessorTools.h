#pragma once
// Start-up hook of the framework's tool module: an "OrmPath" entry of the
// "TessorAsset" text that is not empty becomes the table loader's text path.
namespace Tessor {

// The tool module's start-up hook (the table loader's text path).
class InitTessorTools {
public:
    static void InitTessorAsset();
};

}  // namespace Tessor
