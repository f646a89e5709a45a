/*
 * Registers a start-up hook during static initialisation; when it runs, the hook copies OrmPath
 * from the asset text into the table loader. If the text cannot be loaded or the entry is empty,
 * readTxtPath keeps its value.
 */
#include "TessorCodeTool/Framework/InitTessorTools.h"

#include "Engine/Core/PlayerLoop.h"
#include "TessorCode/Framework/TessorAssetText.h"
#include "TessorCodeTool/Database/CfgMa.h"

namespace Tessor {
namespace {

const bool kStartupHook = [] {
    engine::PlayerLoop::AddStartupHook([] { InitTessorTools::InitTessorAsset(); });
    return true;
}();

}  // namespace

void InitTessorTools::InitTessorAsset() {
    std::string text;
    if (!LoadTessorAsset(text)) return;
    std::string path = TessorAssetValue(text, "OrmPath");
    if (!path.empty()) Database::CfgMa::readTxtPath = path;
}

}  // namespace Tessor
