/*
 * Creates, caches, hides and destroys screens through the shared list mUIDic. A show request looks
 * the name up, reuses a living copy or builds one from its template, and ends with OnUIRefresh;
 * OnInit runs only for a new copy. The list holds references that can go null when a screen is
 * destroyed elsewhere, so lookups resolve them with TryGet before use. mUIRoot, path and isAddress
 * decide how a copy is made, so they must be set before the first show.
 */
#include "TessorCode/UI/UIBasicsMa.h"

#include <algorithm>

#include "Engine/Assets/Addressables.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"
#include "Engine/Serialize/Instantiate.h"

namespace Tessor {

namespace {
using Entry = std::pair<std::string, engine::Ref<BaseBasicsUI>>;
// Linear search, since the list keeps creation order. The iterator dies with any later insertion
// or erase in mUIDic.
std::vector<Entry>::iterator FindEntry(const std::string& name) {
    return std::find_if(UIBasicsMa::mUIDic.begin(), UIBasicsMa::mUIDic.end(),
                        [&](const Entry& e) { return e.first == name; });
}
}  // namespace

// Null means either never created or destroyed elsewhere; a stale entry is left in the list.
BaseBasicsUI* UIBasicsMa::Cached(const std::string& uiName) {
    auto it = FindEntry(uiName);
    return it == mUIDic.end() ? nullptr : it->second.TryGet();
}

// Compares the dynamic type, so a screen of a class derived from the wanted one does not match;
// that is what lets GetUI<T> use static_cast.
BaseBasicsUI* UIBasicsMa::FirstOfExactType(const std::type_info& type) {
    for (auto& [name, ref] : mUIDic)
        if (BaseBasicsUI* ui = ref.TryGet(); ui && typeid(*ui) == type) return ui;
    return nullptr;
}

BaseBasicsUI* UIBasicsMa::ShowBase(const std::string& uiName, std::any arg) {
    std::string templatePath = path + uiName;
    BaseBasicsUI* ui = nullptr;
    auto it = FindEntry(uiName);
    if (it != mUIDic.end()) {
        ui = it->second.TryGet();
        if (!ui) {
            // Destroyed from outside (its root's scene went away): load it again.
            engine::Log::Warning("UIBasicsMa: screen " + uiName +
                                 " was destroyed outside the manager; loading it again");
            // The dead entry must go before a new one is appended: FindEntry returns the first
            // match and would keep finding the null reference.
            mUIDic.erase(it);
        } else if (!ui->gameObject()->activeInHierarchy()) {
            ui->gameObject()->SetActive(true);
        }
    }
    if (!ui) {
        engine::SceneObject* tmpl = nullptr;
        std::string tried = templatePath;
        if (isAddress) {
            tried = templatePath + ".prefab";
            if (engine::Addressables::HasKey(tried))
                tmpl = engine::Addressables::LoadAsset<engine::SceneObject>(tried);
        } else {
            tmpl = engine::Resources::Load<engine::SceneObject>(templatePath);
        }
        if (!tmpl) {
            engine::Log::Error("没有找到UI: " + tried);
            return nullptr;
        }
        engine::SceneObject* root = mUIRoot.TryGet();
        engine::SceneObject* copy = engine::Instantiate(tmpl, root ? root->transform() : nullptr, false);
        if (isAddress) engine::Addressables::Release(tmpl);
        ui = copy ? copy->GetComponent<BaseBasicsUI>() : nullptr;
        if (!ui) {
            engine::Log::Error("UIBasicsMa: the template " + tried +
                               " has no screen component (BaseBasicsUI) on its root");
            if (copy) engine::Object::DestroyImmediate(copy);
            return nullptr;
        }
        // Cached before OnInit, so a lookup of this name from inside OnInit finds the new screen
        // instead of building a second one.
        mUIDic.emplace_back(uiName, engine::Ref<BaseBasicsUI>(ui));
        copy->SetActive(true);
        ui->set_uiName(uiName);
        // arg is still needed by OnUIRefresh below, so only that last call moves it.
        ui->OnInit(arg);
    }
    ui->OnUIRefresh(std::move(arg));
    return ui;
}

BaseBasicsUI* UIBasicsMa::CloseUI(const std::string& uiName) {
    BaseBasicsUI* ui = Cached(uiName);
    if (!ui) return nullptr;
    ui->gameObject()->SetActive(false);
    // Runs after hiding, and also when the screen was hidden already, since its active state is
    // not checked.
    ui->OnUIClose();
    return ui;
}

BaseBasicsUI* UIBasicsMa::DestroyBase(const std::string& uiName) {
    auto it = FindEntry(uiName);
    if (it == mUIDic.end()) return nullptr;
    BaseBasicsUI* ui = it->second.TryGet();
    if (ui) {
        ui->gameObject()->SetActive(false);
        ui->OnUIClose();
    }
    // OnUIClose may show or destroy screens and so change mUIDic, which would invalidate the
    // earlier iterator; hence the second search.
    it = FindEntry(uiName);
    if (it != mUIDic.end()) mUIDic.erase(it);
    // A stale entry has been removed by now, but there is no screen to return.
    if (!ui) return nullptr;
    engine::Object::Destroy(ui->gameObject());
    return ui;
}

// Drops the references without destroying the screen objects, and returns the root and the path
// settings to their defaults.
void UIBasicsMa::Reset() {
    mUIDic.clear();
    mUIRoot = nullptr;
    isAddress = false;
    path.clear();
}

}  // namespace Tessor
