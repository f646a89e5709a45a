#pragma once
// The layers of the layered UI manager and their records.
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Core/RectTransform.h"

namespace Tessor {

enum class UILayer { Background = 0, Default = 1, Popup = 2, Top = 3 };

// "Background", "Default", "Popup", "Top".
const char* UILayerName(UILayer layer);

// One layer of the layered UI manager.
struct UILayerData {
    int sortingOrder = 0;
    std::string rtName;
    engine::Ref<engine::RectTransform> rt;
};

// A window definition.
struct UIDefineData {
    std::string path;  // always ends in ".prefab"
    std::string name;  // file name without folder and suffix
    int id = 0;
};

}  // namespace Tessor
