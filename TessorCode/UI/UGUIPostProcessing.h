#pragma once
// A camera image effect: the camera's image is copied to the output through a
// private copy of `effect`, whose properties `valList` sets.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vector4.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"

namespace Tessor {

enum class EMaterialProcessData { Color = 0, Vector3 = 1, Vector2 = 2, Vector4 = 3, Float = 4, Int = 5 };

// One material property the image effect sets.
struct MaterialProcessData {
    std::string name;
    EMaterialProcessData type = EMaterialProcessData::Float;
    std::string value;
    engine::Color color = engine::Color::white;
    engine::Vector4 v4;
    float f1 = 0.0f;
    int intValue = 0;
};

// A camera image effect through a private material copy.
class UGUIPostProcessing : public engine::Behaviour, public engine::ImageEffect {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Material> effect;
    std::vector<MaterialProcessData> valList;

    engine::Material* instanceEffect() const { return instance_.get(); }
    void Awake() override;
    void SetValue();
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

private:
    std::unique_ptr<engine::Material> instance_;
};

}  // namespace Tessor
