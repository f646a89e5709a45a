/*
 * Passes the configured load type on to resource loading and preloads asset bundles into it. The
 * preload first opens the bundles one after another, then loads and records their assets, and
 * finally unloads the bundles and sends the completion event.
 */
#include "TessorCode/Config/GameConfig.h"

#include "Engine/Assets/AssetBundle.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/Events/FrameworkEvents.h"
#include "TessorCode/Resources/ResourcesMa.h"

namespace Tessor {

void GameConfig::Awake() {
    MaMono<GameConfig>::Awake();
    ResourcesMa::loadType = loadType;
    isInit = true;
}

// The routine takes the names by value, so its list stays valid after this call returns.
void GameConfig::LoadAB(std::vector<std::string> abNameAry) { StartRoutine(CorLoadAB(std::move(abNameAry))); }

engine::Routine GameConfig::CorLoadAB(std::vector<std::string> abNameAry) {
    std::vector<engine::Ref<engine::AssetBundle>> bundles;
    for (const std::string& name : abNameAry) {
        auto op = ResourcesMa::LoadABAsync(name);
        co_await op;
        engine::AssetBundle* bundle = op.result() ? *op.result() : nullptr;
        // A failed bundle leaves an empty entry, which both later loops skip.
        bundles.emplace_back(op.failed() ? nullptr : bundle);
    }
    for (auto& ref : bundles) {
        engine::AssetBundle* bundle = ref.TryGet();
        if (!bundle) continue;
        std::vector<std::string> names = bundle->GetAllAssetNames();
        std::vector<engine::AsyncOperation<engine::Object*>> loads;
        loads.reserve(names.size());
        // All loads of a bundle start together; the loop below waits for them in name order.
        for (const std::string& asset : names) loads.push_back(bundle->LoadAssetObjectAsync(asset));
        for (size_t i = 0; i < names.size(); ++i) {
            while (!loads[i].isDone()) co_await engine::WaitFixedStep{};
            const auto& loaded = loads[i].result();
            // An asset that gave no result is still recorded, as null.
            ResourcesMa::AddObject(bundle->name(), names[i], loaded ? *loaded : nullptr);
        }
    }
    for (auto& ref : bundles)
        if (engine::AssetBundle* bundle = ref.TryGet()) bundle->Unload(false);
    // Sent even when some bundles or assets failed to load.
    EventMa::Notify(ABLoadCompleteArgs::EventId);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::GameConfig>("Tessor.GameConfig")
        .Constructible()
        .Field("loadType", &Tessor::GameConfig::loadType);
}
