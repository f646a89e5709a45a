/*
 * Holds one process-wide set of lighting, sky and fog values, which the static accessors read and
 * write. Every accessor goes through CurrentSettings(), so a change is seen by the next read from
 * anywhere, and there is no copy per scene. Setters store what they are given without range
 * checks, and nothing here locks the shared state.
 */
#include "Engine/Render/RenderSettings.h"

namespace engine {
namespace {
// The initialisers are the defaults both at first use and after Reset(), so changing one changes
// both. Fog starts off but fully configured: set_fog(true) alone gives ExponentialSquared at
// density 0.01.
struct Settings {
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    float ambientIntensity = 1.0f;
    AmbientMode ambientMode = AmbientMode::Skybox;
    Ref<Material> skybox;
    Ref<Light> sun;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
};
Settings& CurrentSettings() {
    // Built on the first call, so static initialisers in other source files can use it whatever
    // their order.
    static Settings s;
    return s;
}
}  // namespace

Color RenderSettings::ambientLight() { return CurrentSettings().ambientLight; }
void RenderSettings::set_ambientLight(const Color& c) { CurrentSettings().ambientLight = c; }
float RenderSettings::ambientIntensity() { return CurrentSettings().ambientIntensity; }
void RenderSettings::set_ambientIntensity(float v) { CurrentSettings().ambientIntensity = v; }
AmbientMode RenderSettings::ambientMode() { return CurrentSettings().ambientMode; }
void RenderSettings::set_ambientMode(AmbientMode m) { CurrentSettings().ambientMode = m; }
Material* RenderSettings::skybox() { return CurrentSettings().skybox.TryGet(); }
void RenderSettings::set_skybox(Material* m) { CurrentSettings().skybox = Ref<Material>(m); }
Light* RenderSettings::sun() { return CurrentSettings().sun.TryGet(); }
void RenderSettings::set_sun(Light* l) { CurrentSettings().sun = Ref<Light>(l); }
bool RenderSettings::fog() { return CurrentSettings().fog; }
void RenderSettings::set_fog(bool on) { CurrentSettings().fog = on; }
Color RenderSettings::fogColor() { return CurrentSettings().fogColor; }
void RenderSettings::set_fogColor(const Color& c) { CurrentSettings().fogColor = c; }
FogMode RenderSettings::fogMode() { return CurrentSettings().fogMode; }
void RenderSettings::set_fogMode(FogMode m) { CurrentSettings().fogMode = m; }
float RenderSettings::fogDensity() { return CurrentSettings().fogDensity; }
void RenderSettings::set_fogDensity(float d) { CurrentSettings().fogDensity = d; }
float RenderSettings::fogStartDistance() { return CurrentSettings().fogStart; }
void RenderSettings::set_fogStartDistance(float d) { CurrentSettings().fogStart = d; }
float RenderSettings::fogEndDistance() { return CurrentSettings().fogEnd; }
void RenderSettings::set_fogEndDistance(float d) { CurrentSettings().fogEnd = d; }
// Assigns over the same object, so the skybox and sun references go back to empty along with the
// plain values.
void RenderSettings::Reset() { CurrentSettings() = Settings(); }

}  // namespace engine
