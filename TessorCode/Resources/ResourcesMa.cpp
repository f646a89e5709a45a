/*
 * Finds, loads and releases assets, mainly those taken from local asset bundles. Three shared
 * tables tie this together: allObjectDic maps a path to its loaded object, globalPathABDic maps a
 * path to its bundle's name, and memoryABNameDic holds a record of the paths per bundle. AddObject
 * fills them after a bundle load, TestABLoadObject consults them before loading, and
 * DeleteMemoryAB releases what one bundle registered. Asynchronous loads report through callbacks.
 */
#include "TessorCode/Resources/ResourcesMa.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "Engine/Assets/AssetLoaders.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Serialize/Instantiate.h"
#include "TessorCode/Config/GameConfig.h"
#include "TessorCode/Coroutine/CoroutineTool.h"
#include "TessorCode/Resources/VxResourceRequest.h"

namespace Tessor {

namespace {

// The lambda takes an unsigned char because tolower is undefined for negative values, which bytes
// of non-ASCII text can be where char is signed.
std::string LowerInResourcesMa(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

std::string ResourcesMa::DefaultTestABPath() {
    return engine::Application::dataPath() + "/../AssetBundles/StandaloneWindows/";
}

std::string ResourcesMa::DefaultEditorPath() { return engine::Application::dataPath() + "/zemAsset/"; }

// Both folders derive from the application's data path, so calling this discards any custom values
// set before.
void ResourcesMa::ResetPaths() {
    TestABPath = DefaultTestABPath();
    EditorPath = DefaultEditorPath();
}

// Cuts at the last dot: "ui/icon.png" becomes "ui/icon". A dot in first place is kept, so ".txt"
// stays whole.
std::string ResourcesMa::CutExtension(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot > 0) return path.substr(0, dot);
    return path;
}

void ResourcesMa::LogNotFound(const std::string& path) {
    engine::Log::Error("资源没有找到:" + path + " " + PD::ToString(loadType));
}

void ResourcesMa::LogUnknownMode() { engine::Log::Error(std::to_string(static_cast<int32_t>(loadType))); }

// Only a copied scene object is moved to the origin; components and other objects are copied
// without a change of position. Null gives null.
engine::Object* ResourcesMa::InstanceObject(engine::Object* go) {
    if (!go) return nullptr;
    if (auto* so = dynamic_cast<engine::SceneObject*>(go)) {
        engine::SceneObject* copy = engine::Instantiate(so);
        if (copy) copy->transform()->set_position(engine::Vector3::zero);
        return copy;
    }
    if (auto* c = dynamic_cast<engine::Component*>(go)) return engine::InstantiateComponent(c);
    return engine::InstantiateObject(go);
}

// The asset type is known here only through isT and typeName, so isT must be callable. The
// completion handler calls loadComplete with the object when it passes isT and with null when it
// is missing or of the wrong type; an empty loadComplete is allowed.
void ResourcesMa::StartResourceLoadAsync(const std::string& path, const std::string& typeName,
                                         std::function<bool(engine::Object*)> isT,
                                         std::function<void(engine::Object*)> loadComplete) {
    VxResourceRequest req;
    req.request = engine::Resources::LoadObjectAsync(path);
    // The strings are captured by copy and the callbacks moved in, since the handler runs after
    // this function's arguments may be gone.
    req.onComplete = [path, typeName, isT = std::move(isT),
                      loadComplete = std::move(loadComplete)](engine::Object* x) {
        if (!x) {
            LogNotFound(path);
            if (loadComplete) loadComplete(nullptr);
        } else if (!isT(x)) {
            engine::Log::Error(x->ToString() + "转换: " + typeName + "错误");
            if (loadComplete) loadComplete(nullptr);
        } else if (loadComplete) {
            loadComplete(x);
        }
    };
    // The request runs only once CoroutineTool has it, so the handler must be set before this
    // call.
    CoroutineTool::I()->AddVxResourceRequest(std::move(req));
}

// An object that is returned has not been passed to loadComplete, so delivering it is left to the
// caller. Null means that the path is unknown, that a synchronous load failed, or that an
// asynchronous load is under way. In the first and last of these cases loadComplete carries the
// outcome.
engine::Object* ResourcesMa::TestABLoadObject(const std::string& rawPath, rttr::type wanted,
                                              const std::function<void(engine::Object*)>& loadComplete) {
    // Table lookups are case-sensitive, so the path is lowered once and used in that form for the
    // lookups, the load and the registration.
    std::string path = LowerInResourcesMa(rawPath);
    engine::Object* candidate = nullptr;
    auto held = allObjectDic.find(path);
    // An entry can outlive its object, so finding the key is not enough; when TryGet gives null
    // the asset is loaded from its bundle again.
    if (held != allObjectDic.end() && held->second.TryGet()) {
        candidate = held->second.TryGet();
    } else {
        auto known = globalPathABDic.find(path);
        if (known == globalPathABDic.end()) {
            if (loadComplete) loadComplete(nullptr);
            return nullptr;
        }
        std::string abName = known->second;
        if (isResourcesAsync) {
            auto op = LoadABAsync(abName);
            // Everything is captured by copy because the handler can run after this call has
            // returned. The asset is registered before loadComplete runs, so a further request
            // made from that callback finds it in memory.
            op.OnCompleted([op, abName, path, wanted, loadComplete] {
                engine::AssetBundle* bundle = op.result() ? *op.result() : nullptr;
                engine::Object* asset = bundle ? bundle->LoadAssetObject(path, wanted) : nullptr;
                if (asset) AddObject(abName, path, asset);
                if (loadComplete) loadComplete(asset);
            });
            return nullptr;
        }
        candidate = LoadAB(abName, path, wanted);
    }
    return candidate;
}

// With TestAB the bundle folder is put in front of the name, with Editor the asset folder; other
// modes return the name unchanged.
std::string ResourcesMa::GetPath(const std::string& name) {
    // The mode is GameConfig's; without a GameConfig the current load mode stands in.
    ELoadType mode = loadType;
    if (GameConfig* config = GameConfig::I()) mode = config->loadType;
    switch (mode) {
        case ELoadType::TestAB:
            return TestABPath + name;
        case ELoadType::Editor:
            return EditorPath + name;
        default:
            return name;
    }
}

// Loads the bundle file and makes sure it has a record, but registers no assets.
engine::AssetBundle* ResourcesMa::LoadAB(const std::string& abName) {
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(GetPath(abName));
    if (!bundle) return nullptr;  // the engine logged why
    // A bundle already in memory keeps its record (and the paths registered from it).
    auto& info = memoryABNameDic[abName];
    info.name = abName;
    return bundle;
}

engine::Object* ResourcesMa::LoadAB(const std::string& abName, const std::string& resName) {
    return LoadAB(abName, resName, rttr::type::get<engine::Object>());
}

// The asset is registered under resName exactly as given. If the bundle loads but the asset is not
// in it, the bundle's record remains and null is returned.
engine::Object* ResourcesMa::LoadAB(const std::string& abName, const std::string& resName,
                                    rttr::type wanted) {
    engine::AssetBundle* bundle = LoadAB(abName);
    if (!bundle) return nullptr;
    engine::Object* asset = bundle->LoadAssetObject(resName, wanted);
    if (asset) AddObject(abName, resName, asset);
    return asset;
}

// The returned operation may still be running. This handler logs a failure and creates the
// bundle's record on success, so callers only have to deal with the result.
engine::AsyncOperation<engine::AssetBundle*> ResourcesMa::LoadABAsync(const std::string& abName) {
    std::string file = GetPath(abName);
    auto op = engine::AssetBundle::LoadFromFileAsync(file);
    op.OnCompleted([op, file] {
        engine::AssetBundle* bundle = op.result() ? *op.result() : nullptr;
        if (op.failed() || !bundle) {
            engine::Log::Error("加载出错: " + file);
            return;
        }
        auto& info = memoryABNameDic[bundle->name()];
        info.name = bundle->name();
    });
    return op;
}

// Keeps the three tables in step for one asset. A null object changes nothing, and a new object
// under a known path replaces the old entry.
void ResourcesMa::AddObject(const std::string& abName, const std::string& path, engine::Object* o) {
    if (!o) return;
    auto& info = memoryABNameDic[abName];
    info.name = abName;
    auto held = allObjectDic.find(path);
    // The same object under the same path needs no second entry, though the bundle's record has
    // been created by now if it was missing.
    if (held != allObjectDic.end() && held->second.TryGet() == o) return;  // already registered
    allObjectDic[path] = engine::Ref<engine::Object>(o);
    // The path is listed once even when its object is replaced after a reload.
    if (std::find(info.pathList.begin(), info.pathList.end(), path) == info.pathList.end())
        info.pathList.push_back(path);
    // DeleteMemoryAB leaves this entry in place, so TestABLoadObject can still find the bundle and
    // load the asset again later.
    globalPathABDic[path] = abName;
}

// Releases the assets listed in the bundle's record and then drops the record; an unknown bundle
// name does nothing.
void ResourcesMa::DeleteMemoryAB(const std::string& abName) {
    auto info = memoryABNameDic.find(abName);
    if (info == memoryABNameDic.end()) return;
    for (const std::string& path : info->second.pathList) {
        auto held = allObjectDic.find(path);
        if (held == allObjectDic.end()) continue;
        // This copy of the reference serves both release steps, so neither depends on the table
        // entry that is erased afterwards.
        engine::Ref<engine::Object> asset = held->second;
        // TryGet gives null when the object is already gone, and then only the unload and the
        // table cleanup remain.
        if (engine::Object* o = asset.TryGet()) engine::AssetLoaders::DestroyAsset(o);
        engine::Resources::UnloadAsset(asset);
        allObjectDic.erase(held);
    }
    // Erased last, because the loop above walks the path list stored inside this record.
    memoryABNameDic.erase(info);
}

}  // namespace Tessor
