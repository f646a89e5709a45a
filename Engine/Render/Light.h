/*
 * Declares the light component: public fields with their defaults, and the enable and disable
 * hooks that maintain the static list.
 */
#pragma once
// A light. Enabled lights on active objects are listed in Light::All().
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

// A light.
class Light : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    Light() = default;
    ~Light() override;

    LightType type = LightType::Point;
    Color color = Color::white;
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;
    // As a bit mask, -1 has every bit set.
    int cullingMask = -1;

    static const std::vector<Light*>& All();

    void OnEngineEnable() override;
    void OnEngineDisable() override;

private:
    // True while this light is in the list; changed by the two hooks together with the list
    // itself.
    bool listed_ = false;
};

}  // namespace engine
