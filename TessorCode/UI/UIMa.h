#pragma once
// The layered window manager: windows defined by id and template path, created
// once, placed on one of four layers under the UI root with a canvas of their own.
#include <any>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/SceneObject.h"
#include "TessorCode/UI/BaseUI.h"
#include "TessorCode/UI/UILayer.h"

namespace Tessor {

// The layered window manager.
class UIMa {
public:
    UIMa() = delete;

    static inline engine::Ref<engine::SceneObject> mUIRoot;
    static inline std::map<std::string, UIDefineData> mUIInfoDicStr;
    static inline std::map<int, UIDefineData> mUIInfoDic;
    static inline std::map<int, engine::Ref<BaseUI>> mUIDic;
    static inline std::map<int, std::vector<engine::Ref<BaseUI>>> mSubUIDic;
    static inline std::map<UILayer, UILayerData> mUILayerDic;
    static inline bool isInit = false;

    static engine::SceneObject* UIRoot() { return mUIRoot.TryGet(); }
    static void set_UIRoot(engine::SceneObject* o) { mUIRoot = o; }

    static void Init(engine::SceneObject* uiRoot);
    static UILayerData GetUILayer(UILayer layer);
    static void AddUIInfo(int id, const std::string& path);

    template <typename T>
    static T* ShowUI(int type, std::any arg = {}) {
        return dynamic_cast<T*>(ShowBase(type, std::move(arg)));
    }
    static BaseUI* ShowUI(int type, std::any arg = {}) { return ShowBase(type, std::move(arg)); }
    static BaseUI* ShowUI(const std::string& uiName, std::any arg = {});
    static BaseUI* CreateUI(int type, std::any arg = {});
    static void DestroyUI(int type);
    static void DisplayUI(int type, bool isDisplay);
    template <typename T>
    static T* GetUIBase(int type) {
        return dynamic_cast<T*>(Created(type));
    }
    static bool IsShowUI(int type);
    static void RefreshUI(int type, std::any args = {});
    static void AddSubUI(int subId, BaseUI* subUI);

    static BaseUI* ShowBase(int type, std::any arg);
    // The created window of `type` (null when not created or destroyed from outside).
    static BaseUI* Created(int type);
    // Forgets all state (tests).
    static void Reset();
};

}  // namespace Tessor
