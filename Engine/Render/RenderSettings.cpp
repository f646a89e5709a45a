#include "Engine/Render/RenderSettings.h"

namespace engine {
namespace {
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
Settings& S() {
    static Settings s;
    return s;
}
}  // namespace

Color RenderSettings::ambientLight() { return S().ambientLight; }
void RenderSettings::set_ambientLight(const Color& c) { S().ambientLight = c; }
float RenderSettings::ambientIntensity() { return S().ambientIntensity; }
void RenderSettings::set_ambientIntensity(float v) { S().ambientIntensity = v; }
AmbientMode RenderSettings::ambientMode() { return S().ambientMode; }
void RenderSettings::set_ambientMode(AmbientMode m) { S().ambientMode = m; }
Material* RenderSettings::skybox() { return S().skybox.TryGet(); }
void RenderSettings::set_skybox(Material* m) { S().skybox = Ref<Material>(m); }
Light* RenderSettings::sun() { return S().sun.TryGet(); }
void RenderSettings::set_sun(Light* l) { S().sun = Ref<Light>(l); }
bool RenderSettings::fog() { return S().fog; }
void RenderSettings::set_fog(bool on) { S().fog = on; }
Color RenderSettings::fogColor() { return S().fogColor; }
void RenderSettings::set_fogColor(const Color& c) { S().fogColor = c; }
FogMode RenderSettings::fogMode() { return S().fogMode; }
void RenderSettings::set_fogMode(FogMode m) { S().fogMode = m; }
float RenderSettings::fogDensity() { return S().fogDensity; }
void RenderSettings::set_fogDensity(float d) { S().fogDensity = d; }
float RenderSettings::fogStartDistance() { return S().fogStart; }
void RenderSettings::set_fogStartDistance(float d) { S().fogStart = d; }
float RenderSettings::fogEndDistance() { return S().fogEnd; }
void RenderSettings::set_fogEndDistance(float d) { S().fogEnd = d; }
void RenderSettings::Reset() { S() = Settings(); }

}  // namespace engine
