#pragma once
// The basic screen manager: one cached copy of each screen, keyed by name.
// Showing creates the copy from the template "<path><name>" the first time
// (under mUIRoot, keeping the template's local placement), closing hides it,
// destroying removes it.
#include <any>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/SceneObject.h"
#include "TessorCode/Core/TypeName.h"
#include "TessorCode/UI/BaseBasicsUI.h"

namespace Tessor {

// The basic screen manager: one cached copy of each screen by name.
class UIBasicsMa {
public:
    UIBasicsMa() = delete;

    static inline engine::Ref<engine::SceneObject> mUIRoot;
    // Created screens by name, in the order they were created.
    static inline std::vector<std::pair<std::string, engine::Ref<BaseBasicsUI>>> mUIDic;
    static inline bool isAddress = false;
    static inline std::string path;

    template <typename T = BaseBasicsUI>
    static T* ShowUI(std::any arg = {}) {
        return ShowUI<T>(ShortTypeName<T>(), std::move(arg));
    }
    template <typename T = BaseBasicsUI>
    static T* ShowUI(const std::string& uiName, std::any arg) {
        return dynamic_cast<T*>(ShowBase(uiName, std::move(arg)));
    }
    static BaseBasicsUI* ShowUI(const std::string& uiName, std::any arg = {}) {
        return ShowBase(uiName, std::move(arg));
    }

    template <typename T>
    static T* GetUI(const std::string& uiName) {
        return dynamic_cast<T*>(Cached(uiName));
    }
    // The first cached screen whose exact class is T.
    template <typename T>
    static T* GetUI() {
        return static_cast<T*>(FirstOfExactType(typeid(T)));
    }

    static BaseBasicsUI* CloseUI(const std::string& uiName);
    template <typename T>
    static T* CloseUI(const std::string& uiName) {
        return dynamic_cast<T*>(CloseUI(uiName));
    }
    // Hides the first cached screen of exact class T, without OnUIClose.
    template <typename T>
    static T* CloseUI() {
        T* ui = GetUI<T>();
        if (ui) ui->gameObject()->SetActive(false);
        return ui;
    }
    template <typename T>
    static T* DestroyUI(const std::string& uiName) {
        return dynamic_cast<T*>(DestroyBase(uiName));
    }

    // Internal steps shared by the templates.
    static BaseBasicsUI* ShowBase(const std::string& uiName, std::any arg);
    static BaseBasicsUI* Cached(const std::string& uiName);
    static BaseBasicsUI* FirstOfExactType(const std::type_info& type);
    static BaseBasicsUI* DestroyBase(const std::string& uiName);
    // Forgets every cached screen (tests).
    static void Reset();
};

}  // namespace Tessor
