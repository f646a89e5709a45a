#pragma once
// A scene's sky and distance fog, kept in the scene file: while enabled it sets
// RenderSettings' skybox (drawn behind cameras that clear to the skybox) and
// fog (lit meshes fade into `fogColor` with the distance from the eye).
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Object.h"
#include "Engine/Math/Color.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/RenderSettings.h"

namespace engine {

class SceneAtmosphere : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    // A Skybox/* material (_TopColor, _HorizonColor, _BottomColor); none keeps the sky as it is.
    Ref<Material> sky;
    bool fog = true;
    Color fogColor = Color(0.75f, 0.84f, 0.95f, 1.0f);
    FogMode fogMode = FogMode::Linear;
    float fogStartDistance = 40.0f;
    float fogEndDistance = 220.0f;
    float fogDensity = 0.01f;

    void OnEngineEnable() override;
};

}  // namespace engine
