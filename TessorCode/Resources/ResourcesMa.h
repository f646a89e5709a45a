#pragma once
// The one loading entry of the framework: assets by path according to the
// process-wide load mode, plus the memory tables of assets taken out of
// asset bundles (TestAB mode and the bundle preload of GameConfig).
#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include <rttr/type>

#include "Engine/Assets/AssetBundle.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Assets/TextAsset.h"
#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/Object.h"
#include "Engine/Render/Sprite.h"
#include "TessorCode/Core/TypeName.h"
#include "TessorCode/Resources/ABInfo.h"
#include "TessorCode/Resources/ELoadType.h"
#include "TessorCode/Resources/NotImplementedException.h"

namespace Tessor {

// The framework's one loading entry: assets by path in the current load mode.
class ResourcesMa {
public:
    using ELoadType = PD::ELoadType;

    static std::string DefaultTestABPath();
    static std::string DefaultEditorPath();

    // Bundles whose assets are held in memory, by bundle name.
    static inline std::map<std::string, ABInfo> memoryABNameDic;
    // Assets taken out of bundles, by asset path (lower case, as the bundle lists it).
    static inline std::map<std::string, engine::Ref<engine::Object>> allObjectDic;
    // Asset path -> bundle it came from; kept when the bundle is deleted from memory.
    static inline std::map<std::string, std::string> globalPathABDic;
    // Folders of bundle files in TestAB and Editor mode (see docs/resources.md).
    static inline std::string TestABPath = DefaultTestABPath();
    static inline std::string EditorPath = DefaultEditorPath();
    static inline ELoadType loadType = ELoadType::Editor;
    // TestAB mode loads a missing bundle asynchronously when true.
    static inline bool isResourcesAsync = false;

    // Recomputes TestABPath and EditorPath from the current data folder (after
    // Application::SetDataPath).
    static void ResetPaths();

    template <typename T>
    static T* Load(const std::string& path, bool isInstantiate, const std::function<void(T*)>& loadComplete) {
        std::string used = path;
        T* result = nullptr;
        switch (loadType) {
            case ELoadType::AB:
                throw NotImplementedException("没有实现AB包加载方式");
            case ELoadType::Editor:
                break;
            case ELoadType::Resource:
                used = CutExtension(path);
                result = ResourceLoadFor<T>(path, used);
                break;
            case ELoadType::TestAB:
                result = TestABLoad<T>(path, loadComplete);
                break;
            default:
                LogUnknownMode();
                break;
        }
        if (!result) {
            LogNotFound(used);
        } else if (isInstantiate) {
            result = InstanceObj<T>(result);
        }
        if (loadComplete) loadComplete(result);
        return result;
    }
    template <typename T>
    static T* Load(const std::string& path, const std::function<void(T*)>& loadComplete = {}) {
        return Load<T>(path, false, loadComplete);
    }

    // A copy of `go`; a scene object copy is placed at the world origin.
    template <typename T>
    static T* InstanceObj(T* go) {
        return dynamic_cast<T*>(InstanceObject(go));
    }
    static engine::Object* InstanceObject(engine::Object* go);

    template <typename T>
    static T* ResourceLoad(const std::string& path) {
        return engine::Resources::Load<T>(path);
    }
    // A text asset asked for with its extension ("Tables/Hero.csv") is that file,
    // not a namesake with another extension; other paths load as before.
    template <typename T>
    static T* ResourceLoadFor(const std::string& askedPath, const std::string& cutPath) {
        if constexpr (std::is_base_of_v<engine::TextAsset, T>) {
            if (askedPath != cutPath)
                return dynamic_cast<T*>(engine::Resources::LoadExactObject(askedPath, rttr::type::get<T>()));
        }
        return ResourceLoad<T>(cutPath);
    }

    // Starts an asynchronous resources-folder load and returns null at once;
    // `loadComplete` (required) gets the asset, or null, on a later physics step.
    template <typename T>
    static T* ResourceLoadAsync(const std::string& path, const std::function<void(T*)>& loadComplete) {
        StartResourceLoadAsync(
            path, ShortTypeName<T>(), [](engine::Object* o) { return dynamic_cast<T*>(o) != nullptr; },
            [loadComplete](engine::Object* o) {
                if (loadComplete) loadComplete(dynamic_cast<T*>(o));
            });
        return nullptr;
    }

    template <typename T>
    static T* TestABLoad(const std::string& path, const std::function<void(T*)>& loadComplete) {
        std::function<void(engine::Object*)> cb;
        if (loadComplete) cb = [loadComplete](engine::Object* o) { loadComplete(dynamic_cast<T*>(o)); };
        return dynamic_cast<T*>(TestABLoadObject(path, rttr::type::get<T>(), cb));
    }

    template <typename T>
    static T* LoadSprite(const std::string& path, const std::string& name,
                         const std::function<void(T*)>& /*loadComplete, not called*/ = {}) {
        engine::SpriteAtlas* atlas = Load<engine::SpriteAtlas>(path, false, {});
        return atlas ? dynamic_cast<T*>(atlas->GetSprite(name)) : nullptr;
    }
    template <typename T>
    static void LoadSpriteAsync(const std::string& path, const std::string& name,
                                const std::function<void(T*)>& loadComplete) {
        Load<engine::SpriteAtlas>(path, false, [name, loadComplete](engine::SpriteAtlas* atlas) {
            T* sprite = atlas ? dynamic_cast<T*>(atlas->GetSprite(name)) : nullptr;
            if (loadComplete) loadComplete(sprite);
        });
    }

    // Bundles and memory tables.
    static std::string GetPath(const std::string& name);
    static engine::AssetBundle* LoadAB(const std::string& abName);
    static engine::Object* LoadAB(const std::string& abName, const std::string& resName);
    static engine::Object* LoadAB(const std::string& abName, const std::string& resName, rttr::type wanted);
    static engine::AsyncOperation<engine::AssetBundle*> LoadABAsync(const std::string& abName);
    static void AddObject(const std::string& abName, const std::string& path, engine::Object* o);
    static void DeleteMemoryAB(const std::string& abName);

    // Internal steps, shared by the templates above.
    static std::string CutExtension(const std::string& path);
    static void LogNotFound(const std::string& path);
    static void LogUnknownMode();
    static engine::Object* TestABLoadObject(const std::string& path, rttr::type wanted,
                                            const std::function<void(engine::Object*)>& loadComplete);
    static void StartResourceLoadAsync(const std::string& path, const std::string& typeName,
                                       std::function<bool(engine::Object*)> isT,
                                       std::function<void(engine::Object*)> loadComplete);
};

}  // namespace Tessor
