#pragma once
// Switches the sky to a named preset and fades the ambient colour, the
// ambient intensity and chosen light colours towards the preset's values.
#include <optional>
#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "TessorCode/Core/MaMono.h"

namespace Tessor {

// Switches the sky preset and fades the ambient and light colours.
class SkyMa : public MaMono<SkyMa> {
    RTTR_ENABLE(MaMono<SkyMa>)
public:
    class SkyDataPoint {
    public:
        // 0: the ambient sky colour, 1: the colour of `light`, 2: the ambient intensity.
        int32_t id = 0;
        engine::Color color = engine::Color::white;
        engine::Ref<engine::Light> light;
        float strength = 0.5f;
    };
    class SkyData {
    public:
        std::string grid;  // the preset's name
        std::vector<SkyDataPoint> data;
        // Rate of the fade: each frame every value moves time x deltaTime of its remaining distance.
        float time = 3.0f;
        engine::Ref<engine::Material> sky;  // made the scene's sky at once when set
    };

    std::vector<SkyData> datas;
    // The preset being faded to; empty when no fade runs.
    std::optional<SkyData> data;
    bool isLerp = false;
    float counter = 0.0f;

    // Starts a fade to the preset named `name`; nothing when there is none. (Quick action.)
    void SetSky(const std::string& name);

    void Update() override;
};

}  // namespace Tessor
