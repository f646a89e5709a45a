#pragma once
// Start-up hook of the framework's tool module: an "OrmPath" entry of the
// "TessorAsset" text that is not empty becomes the table loader's text path.
namespace Tessor {

class InitTessorTools {
public:
    static void InitTessorAsset();
};

}  // namespace Tessor
