/*
 * Manages windows defined by number and name, and places each in one of four sorted layers. Init
 * sets up the layer records and their scene objects, AddUIInfo registers the definitions, and
 * ShowBase then creates a window or refreshes the living one. mUIDic holds only windows whose
 * OnInit succeeded, keyed by the same id as the definitions. Both Init and AddUIInfo must come
 * before the first show: without a definition nothing is shown, and without Init the window finds
 * no layer.
 */
#include "TessorCode/UI/UIMa.h"

#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Serialize/Instantiate.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/GraphicRaycaster.h"
#include "TessorCode/Core/TypeName.h"
#include "TessorCode/Resources/ResourcesMa.h"

namespace Tessor {

namespace {
constexpr UILayer kLayers[] = {UILayer::Background, UILayer::Default, UILayer::Popup, UILayer::Top};
// Paired with kLayers by index. All windows of a layer get the same order, so sibling order
// decides among them.
constexpr int kOrders[] = {0, 1000, 2000, 3000};

// Anchors in the parent's corners plus a zero size delta make the rect match the parent's and
// follow its resizing.
void Fill(engine::RectTransform* rt) {
    rt->set_anchorMin(engine::Vector2(0, 0));
    rt->set_anchorMax(engine::Vector2(1, 1));
    rt->set_sizeDelta(engine::Vector2(0, 0));
    rt->set_anchoredPosition(engine::Vector2(0, 0));
}
}  // namespace

void UIMa::Init(engine::SceneObject* uiRoot) {
    // Later calls do nothing, even with another root, until Reset clears the flag.
    if (isInit) return;
    isInit = true;
    if (!uiRoot) {
        uiRoot = engine::SceneObject::Create("UI");
        engine::SceneObject::DontDestroyOnLoad(uiRoot);
    }
    mUIRoot = uiRoot;
    for (int i = 0; i < 4; ++i) {
        UILayerData data;
        data.sortingOrder = kOrders[i];
        mUILayerDic[kLayers[i]] = data;
    }
    engine::Transform* root = uiRoot->transform();
    for (int i = 0; i < 4; ++i) {
        const char* name = UILayerName(kLayers[i]);
        engine::Transform* child = nullptr;
        // A layer object already under the root is reused by name and keeps its own placement;
        // only a missing one is created and stretched.
        for (engine::Transform* c : root->children())
            if (c->gameObject()->name() == name) {
                child = c;
                break;
            }
        UILayerData& data = mUILayerDic[kLayers[i]];
        if (child) {
            // Null when the child has a plain Transform; ShowBase then reports the layer and
            // leaves the window unparented.
            data.rt = dynamic_cast<engine::RectTransform*>(child);
            continue;
        }
        engine::SceneObject* obj = engine::SceneObject::CreateUI(name, root);
        auto* rt = static_cast<engine::RectTransform*>(obj->transform());
        rt->set_position(engine::Vector3::zero);
        rt->set_rotation(engine::Quaternion::identity);
        rt->set_localScale(engine::Vector3::one);
        Fill(rt);
        data.rt = rt;
    }
}

// Returns a copy, so changing the result does not affect the layer. Before Init it is a default
// record with order 0 and no rect.
UILayerData UIMa::GetUILayer(UILayer layer) {
    auto it = mUILayerDic.find(layer);
    if (it == mUILayerDic.end()) {
        engine::Log::Error(std::string("UIMa: the layer ") + UILayerName(layer) +
                           " is not set up: call UIMa::Init first");
        return {};
    }
    return it->second;
}

void UIMa::AddUIInfo(int id, const std::string& path) {
    const std::string suffix = ".prefab";
    std::string full = path;
    if (full.size() < suffix.size() || full.compare(full.size() - suffix.size(), suffix.size(), suffix) != 0)
        full += suffix;
    // "UI/Main/Shop" becomes "UI/Main/Shop.prefab" with the name "Shop"; without a slash the name
    // starts at index 0.
    std::string name = full.substr(full.rfind('/') == std::string::npos ? 0 : full.rfind('/') + 1);
    name = name.substr(0, name.size() - suffix.size());
    // Both keys must be new, so "A/Shop" and "B/Shop" clash even under different ids. The first
    // definition stays, and the two maps keep describing the same windows.
    if (mUIInfoDic.count(id) || mUIInfoDicStr.count(name)) {
        engine::Log::Error("UIMa: window " + std::to_string(id) + " (" + name + ") is already defined; " +
                           full + " is ignored");
        return;
    }
    UIDefineData def{full, name, id};
    mUIInfoDicStr[name] = def;
    mUIInfoDic[id] = def;
}

BaseUI* UIMa::Created(int type) {
    auto it = mUIDic.find(type);
    return it == mUIDic.end() ? nullptr : it->second.TryGet();
}

// Only builds the object: the argument is ignored here, and OnInit, caching and layering are left
// to ShowBase. Null means no definition, a failed load or copy, or no BaseUI on the root.
BaseUI* UIMa::CreateUI(int type, std::any) {
    auto def = mUIInfoDic.find(type);
    if (def == mUIInfoDic.end()) return nullptr;
    const std::string& path = def->second.path;
    engine::SceneObject* tmpl = ResourcesMa::Load<engine::SceneObject>(path, false, {});
    if (!tmpl) {
        engine::Log::Error(path + " is not exit");
        return nullptr;
    }
    engine::SceneObject* copy = engine::Instantiate(tmpl);
    if (!copy) {
        engine::Log::Error(path + " is not exit");
        return nullptr;
    }
    copy->SetActive(true);
    BaseUI* ui = copy->GetComponent<BaseUI>();
    if (!ui) {
        engine::Log::Error("没有UI_Base " + path);
        engine::Object::DestroyImmediate(copy);
        engine::Resources::UnloadAsset(engine::Ref<engine::Object>(tmpl));
        return nullptr;
    }
    return ui;
}

BaseUI* UIMa::ShowBase(int type, std::any arg) {
    if (!mUIInfoDic.count(type)) return nullptr;
    if (auto it = mUIDic.find(type); it != mUIDic.end()) {
        if (BaseUI* ui = it->second.TryGet()) {
            if (!ui->gameObject()->activeInHierarchy()) ui->gameObject()->SetActive(true);
            // A living window is only activated and refreshed; OnInit and the layer setup below
            // run once per copy.
            ui->OnRefreshUI(std::move(arg));
            return ui;
        }
        // Destroyed from outside: create it again.
        mUIDic.erase(it);
    }
    BaseUI* ui = CreateUI(type, arg);
    if (!ui) return nullptr;
    ui->set_uiType(type);
    // A refused init destroys the copy before it is cached, so the next show starts afresh. During
    // OnInit, Created does not find the window yet.
    if (!ui->OnInit(arg)) {
        engine::Log::Error("UI init failed : " + std::to_string(type) + "  " + ShortTypeName(typeid(*ui)));
        engine::Object::DestroyImmediate(ui->gameObject());
        return nullptr;
    }
    mUIDic[type] = ui;
    // Runs before the canvas and the layer parent are set, so a first refresh cannot rely on the
    // final placement.
    ui->OnRefreshUI(arg);
    engine::SceneObject* obj = ui->gameObject();
    if (!obj->GetComponent<engine::GraphicRaycaster>()) obj->AddComponent<engine::GraphicRaycaster>();
    auto* canvas = obj->GetComponent<engine::Canvas>();
    if (!canvas) canvas = obj->AddComponent<engine::Canvas>();
    // Read after OnInit and the first refresh, so either may still choose uiLayer.
    UILayerData layer = GetUILayer(ui->uiLayer);
    // Lets the canvas use its own sorting order instead of the one of the canvas above it.
    canvas->overrideSorting = true;
    canvas->set_sortingOrder(layer.sortingOrder);
    if (engine::RectTransform* parent = layer.rt.TryGet()) {
        obj->transform()->SetParent(parent, false);
        // Puts the new window after those already in the layer, which share its sorting order.
        obj->transform()->SetAsLastSibling();
        if (auto* rt = dynamic_cast<engine::RectTransform*>(obj->transform())) Fill(rt);
    } else {
        engine::Log::Error(std::string("UIMa: the layer ") + UILayerName(ui->uiLayer) +
                           " has no rect transform; the window stays where it was made");
    }
    return ui;
}

BaseUI* UIMa::ShowUI(const std::string& uiName, std::any arg) {
    auto it = mUIInfoDicStr.find(uiName);
    if (it == mUIInfoDicStr.end()) return nullptr;
    return ShowBase(it->second.id, std::move(arg));
}

void UIMa::DestroyUI(int type) {
    auto it = mUIDic.find(type);
    if (it == mUIDic.end()) return;
    BaseUI* ui = it->second.TryGet();
    // Removed before OnDestroyUI, so the callback no longer finds this window and may change
    // mUIDic without harming an iterator in use.
    mUIDic.erase(it);
    if (!ui) return;
    ui->OnDestroyUI();
    engine::Object::Destroy(ui->gameObject());
}

// Does nothing when the window is already in the wanted state, so OnCloseUI runs only on a real
// hide. Showing this way calls no OnRefreshUI.
void UIMa::DisplayUI(int type, bool isDisplay) {
    BaseUI* ui = Created(type);
    if (!ui || ui->gameObject()->activeInHierarchy() == isDisplay) return;
    ui->gameObject()->SetActive(isDisplay);
    if (!isDisplay) ui->OnCloseUI();
}

bool UIMa::IsShowUI(int type) {
    BaseUI* ui = Created(type);
    return ui && ui->gameObject()->activeInHierarchy();
}

// Reaches hidden windows too, but never creates one.
void UIMa::RefreshUI(int type, std::any args) {
    if (BaseUI* ui = Created(type)) ui->OnRefreshUI(std::move(args));
}

// Appends without a duplicate check; the first use of an id creates its list.
void UIMa::AddSubUI(int subId, BaseUI* subUI) { mSubUIDic[subId].emplace_back(subUI); }

// Forgets the definitions as well as the windows, so Init and AddUIInfo are needed again. The
// scene objects themselves are not destroyed.
void UIMa::Reset() {
    mUIRoot = nullptr;
    mUIInfoDicStr.clear();
    mUIInfoDic.clear();
    mUIDic.clear();
    mSubUIDic.clear();
    mUILayerDic.clear();
    isInit = false;
}

}  // namespace Tessor
