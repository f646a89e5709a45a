/*
 * Copies a scene's sky and fog fields into the global RenderSettings when the behaviour is
 * enabled. The reflection block at the end exposes the same fields by name.
 */
#include "Engine/Render/SceneAtmosphere.h"

#include "Engine/Reflect/RttrClass.h"

namespace engine {

// The fields are copied once per call, so a later change to them reaches RenderSettings only when
// this runs again. Fog colour, mode and distances are written even when fog is false.
void SceneAtmosphere::OnEngineEnable() {
    if (Material* m = sky.TryGet()) RenderSettings::set_skybox(m);
    RenderSettings::set_fog(fog);
    RenderSettings::set_fogColor(fogColor);
    RenderSettings::set_fogMode(fogMode);
    RenderSettings::set_fogStartDistance(fogStartDistance);
    RenderSettings::set_fogEndDistance(fogEndDistance);
    RenderSettings::set_fogDensity(fogDensity);
}

}  // namespace engine

// FogMode's names are registered so that text can be turned into its values. The constructor
// policy yields a raw pointer instead of RTTR's default shared_ptr.
RTTR_REGISTRATION {
    using namespace engine;
    rttr::registration::enumeration<FogMode>("FogMode")(
        rttr::value("Linear", FogMode::Linear), rttr::value("Exponential", FogMode::Exponential),
        rttr::value("ExponentialSquared", FogMode::ExponentialSquared));
    engine::reflect::RttrClass<SceneAtmosphere>("SceneAtmosphere")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("sky", &SceneAtmosphere::sky)
        .property("fog", &SceneAtmosphere::fog)
        .property("fogColor", &SceneAtmosphere::fogColor)
        .property("fogMode", &SceneAtmosphere::fogMode)
        .property("fogStartDistance", &SceneAtmosphere::fogStartDistance)
        .property("fogEndDistance", &SceneAtmosphere::fogEndDistance)
        .property("fogDensity", &SceneAtmosphere::fogDensity);
}
