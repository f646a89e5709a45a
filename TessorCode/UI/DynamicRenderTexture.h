#pragma once
// Gives the camera on its object a render texture of width x height to draw
// into; RenderTextureTemp is that texture (null when the size is not positive).
#include <memory>

#include "Engine/Core/Behaviour.h"
#include "Engine/Render/RenderTexture.h"

namespace Tessor {

// Gives its camera a render texture of a chosen size.
class DynamicRenderTexture : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    int width = 256;
    int height = 256;

    engine::RenderTexture* RenderTextureTemp();
    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<engine::RenderTexture> texture_;
    bool failed_ = false;
};

}  // namespace Tessor
