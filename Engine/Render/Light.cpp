/*
 * Keeps the program-wide list of enabled lights and registers the light types for reflection. A
 * light enters the list in OnEngineEnable and leaves it in OnEngineDisable or, failing that, in
 * its destructor. listed_ mirrors membership, so repeated calls of either hook change nothing.
 */
#include "Engine/Render/Light.h"

#include <algorithm>
#include "Engine/Reflect/RttrClass.h"

namespace engine {
namespace {
// Built on the first call, so it exists whatever order static objects in other source files start
// up in.
std::vector<Light*>& ListedInLight() {
    static std::vector<Light*> all;
    return all;
}
}  // namespace

Light::~Light() {
    // The list holds raw pointers, so a light destroyed while still listed would leave a dangling
    // one behind.
    if (listed_) OnEngineDisable();
}

void Light::OnEngineEnable() {
    if (listed_) return;
    ListedInLight().push_back(this);
    listed_ = true;
}

void Light::OnEngineDisable() {
    if (!listed_) return;
    auto& all = ListedInLight();
    // Keeps the order of the remaining lights.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    listed_ = false;
}

// This is the live list: enabling or disabling a light while looping over it invalidates the
// loop's iterators.
const std::vector<Light*>& Light::All() { return ListedInLight(); }

}  // namespace engine

RTTR_REGISTRATION {
    using namespace engine;
    rttr::registration::enumeration<LightType>("LightType")(
        rttr::value("Spot", LightType::Spot), rttr::value("Directional", LightType::Directional),
        rttr::value("Point", LightType::Point), rttr::value("Area", LightType::Area));
    rttr::registration::enumeration<LightShadows>("LightShadows")(rttr::value("None", LightShadows::None),
                                                                  rttr::value("Hard", LightShadows::Hard),
                                                                  rttr::value("Soft", LightShadows::Soft));
    engine::reflect::RttrClass<Light>("Light")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("type", &Light::type)
        .property("color", &Light::color)
        .property("intensity", &Light::intensity)
        .property("range", &Light::range)
        .property("spotAngle", &Light::spotAngle)
        .property("shadows", &Light::shadows)
        .property("shadowStrength", &Light::shadowStrength)
        .property("cullingMask", &Light::cullingMask);
}
