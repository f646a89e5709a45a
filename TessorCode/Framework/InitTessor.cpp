/*
 * Registers a player-loop hook during static initialisation; when run, the hook copies one
 * start-up value into a static string.
 */
#include "TessorCode/Framework/InitTessor.h"

#include "Engine/Core/PlayerLoop.h"
#include "TessorCode/Framework/TessorAssetText.h"

namespace Tessor {
namespace {

const bool kStartupHookInitTessor = [] {
    engine::PlayerLoop::AddStartupHook([] { InitTessor::InitTessorAsset(); });
    return true;
}();

}  // namespace

void InitTessor::InitTessorAsset() {
    std::string text;
    // Without the asset the earlier value stays.
    if (!LoadTessorAsset(text)) return;
    uiDefineClass = TessorAssetValue(text, "UIDefineClass");
}

}  // namespace Tessor
