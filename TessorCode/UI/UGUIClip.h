#pragma once
// Clips 3D renderers shown inside a UI panel to the panel: their materials
// switch to the "_Clip" variants of their shaders and get the panel's world
// rectangle ("_MinX", "_MinY", "_MaxX", "_MaxY").
#include <string>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Shader.h"

namespace Tessor {

// Clips 3D renderers shown in a UI panel to the panel.
class UGUIClip : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::SceneObject> targetNode;
    bool isEnable = true;
    bool isOne = false;
    std::vector<engine::Ref<engine::Shader>> replaceShader;
    // Scene files name the clipping shaders here; they join replaceShader on wake.
    std::vector<std::string> replaceShaderNames;

    void Awake() override;
    void OnEnable() override;
    // Clips the renderers under `target` (the own object when null); returns
    // how many materials were switched.
    int Clip(engine::SceneObject* target = nullptr);
};

}  // namespace Tessor
