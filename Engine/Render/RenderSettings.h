#pragma once
// Scene-wide lighting and sky settings.
#include "Engine/Core/Object.h"
#include "Engine/Math/Color.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3 };

// Scene-wide lighting and sky settings.
class RenderSettings {
public:
    static Color ambientLight();
    static void set_ambientLight(const Color& c);
    static float ambientIntensity();
    static void set_ambientIntensity(float v);
    static AmbientMode ambientMode();
    static void set_ambientMode(AmbientMode m);
    static Color ambientSkyColor() { return ambientLight(); }
    static void set_ambientSkyColor(const Color& c) { set_ambientLight(c); }

    // The sky drawn behind cameras that clear to the skybox (null: none).
    static Material* skybox();
    static void set_skybox(Material* m);
    static Light* sun();
    static void set_sun(Light* l);

    static bool fog();
    static void set_fog(bool on);
    static Color fogColor();
    static void set_fogColor(const Color& c);
    static FogMode fogMode();
    static void set_fogMode(FogMode m);
    static float fogDensity();
    static void set_fogDensity(float d);
    static float fogStartDistance();
    static void set_fogStartDistance(float d);
    static float fogEndDistance();
    static void set_fogEndDistance(float d);

    // Back to the defaults (tests, scene loads without settings).
    static void Reset();
};

}  // namespace engine
