#pragma once
// Shows the render texture of the DynamicRenderTexture on the same object in a raw image.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/Image.h"
#include "TessorCode/UI/DynamicRenderTexture.h"

namespace Tessor {

// Shows its object's dynamic render texture in a raw image.
class UGUIRtt : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::RawImage> project;
    engine::Ref<DynamicRenderTexture> drt;
    engine::Ref<engine::Transform> setPos;

    void Awake() override;
    // Shows the texture in `image` and makes it `project`; false when there is none to show.
    bool SetImage(engine::RawImage* image);
};

}  // namespace Tessor
