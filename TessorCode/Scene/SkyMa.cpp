/*
 * Fades ambient light and chosen lights towards a named preset. SetSky copies the preset into the
 * running fade and swaps the skybox at once; Update then moves the live settings a step closer in
 * each frame until the counter reaches the preset's time, and drops the copy.
 */
#include "TessorCode/Scene/SkyMa.h"

#include "Engine/Core/Time.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Render/RenderSettings.h"
#include "TessorCode/Core/Markers.h"

namespace Tessor {

// The first preset with a matching name wins. Calling this during a fade replaces it, and the new
// one continues from the current colours because Update blends from the live settings.
void SkyMa::SetSky(const std::string& name) {
    for (const SkyData& preset : datas) {
        if (preset.grid != name) continue;
        data = preset;
        isLerp = true;
        // A preset without a sky material leaves the current skybox in place.
        if (engine::Material* sky = preset.sky.TryGet()) engine::RenderSettings::set_skybox(sky);
        counter = 0.0f;
        return;
    }
}

void SkyMa::Update() {
    if (!isLerp || !data) return;
    for (const SkyDataPoint& point : data->data) {
        // The step doubles as the blend factor: with time 3 and a 0.02 s frame it is 0.06, so a
        // value covers 6% of its remaining distance and slows down as it nears the target.
        float t = data->time * engine::Time::deltaTime();
        counter += t;
        switch (point.id) {
            case 0:
                engine::RenderSettings::set_ambientSkyColor(
                    engine::Color::Lerp(engine::RenderSettings::ambientSkyColor(), point.color, t));
                break;
            case 1:
                if (engine::Light* light = point.light.TryGet())
                    light->color = engine::Color::Lerp(light->color, point.color, t);
                break;
            case 2:
                engine::RenderSettings::set_ambientIntensity(
                    engine::Mathf::Lerp(engine::RenderSettings::ambientIntensity(), point.strength, t));
                break;
            default:
                break;
        }
    }
    // The copy is released after the loop, since the points being walked live inside it.
    if (counter >= data->time) {
        isLerp = false;
        data.reset();
    }
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    using Tessor::SkyMa;
    Class<SkyMa::SkyDataPoint>("Tessor.SkyMa.SkyDataPoint")
        .Constructible()
        .Field("id", &SkyMa::SkyDataPoint::id)
        .Field("color", &SkyMa::SkyDataPoint::color)
        .Field("light", &SkyMa::SkyDataPoint::light)
        .Field("strength", &SkyMa::SkyDataPoint::strength);
    Class<SkyMa::SkyData>("Tessor.SkyMa.SkyData")
        .Constructible()
        .Field("grid", &SkyMa::SkyData::grid)
        .Field("data", &SkyMa::SkyData::data)
        .Field("time", &SkyMa::SkyData::time)
        .Field("sky", &SkyMa::SkyData::sky);
    Class<SkyMa>("Tessor.SkyMa")
        .Constructible()
        .Field("datas", &SkyMa::datas)
        .Method("SetSky", &SkyMa::SetSky)
        .MemberAttribute<Tessor::QuickMethod>("SetSky");
}
