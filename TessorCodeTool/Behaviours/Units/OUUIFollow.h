#pragma once
// Keeps a widget over a 3D object's place on the screen.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Canvas.h"

namespace Tessor {

// Keeps a widget over a 3D object's place on the screen.
class OUUIFollow : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::RectTransform> rectTrans;
    engine::Ref<engine::Canvas> canvas;  // kept for designers
    bool isIgnoreX = false;
    bool isIgnoreY = false;
    float offsetY = 0.0f;
    float offsetX = 0.0f;
    engine::Ref<engine::Camera> main;

    void OnEnable() override;
    void Update() override;
    // Follows `t` from now on and moves there at once.
    void SetTarget(engine::Transform* t);

private:
    void Resolve();
    void Place();
};

}  // namespace Tessor
