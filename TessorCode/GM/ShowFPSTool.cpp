/*
 * Counts frames in Update and turns them into a rate once more than updateInterval seconds of real
 * time have passed; OnGUI draws the latest result. Start sets the baseline for the first interval.
 */
#include "TessorCode/GM/ShowFPSTool.h"

#include <cstdio>

#include "Engine/Core/Time.h"
#include "Engine/GUI/GUI.h"
#include "Engine/Reflect/Register.h"

RTTR_REGISTRATION {
    rttr::registration::enumeration<Tessor::FrameState>("Tessor.FrameState")(
        rttr::value("Lock", Tessor::FrameState::Lock), rttr::value("None", Tessor::FrameState::None));
    engine::reflect::Class<Tessor::ShowFPSTool>("Tessor.ShowFPSTool")
        .Constructible()
        .Field("updateInterval", &Tessor::ShowFPSTool::updateInterval)
        .Field("isFPSGUI", &Tessor::ShowFPSTool::isFPSGUI)
        .Field("frameRate", &Tessor::ShowFPSTool::frameRate)
        .Field("state", &Tessor::ShowFPSTool::state);
}

namespace Tessor {

void ShowFPSTool::Start() {
    lastInterval = engine::Time::realtimeSinceStartup();
    frames = 0;
}

void ShowFPSTool::Update() {
    ++frames;
    const float now = engine::Time::realtimeSinceStartup();
    // 30 frames over 0.6 seconds give 50. With an updateInterval of zero or more, the strict
    // comparison also keeps the divisor above zero.
    if (now > lastInterval + updateInterval) {
        fps = static_cast<float>(frames) / (now - lastInterval);
        frames = 0;
        lastInterval = now;
    }
    // Set every frame, so a change to state or frameRate takes effect at the next Update. None
    // asks for 100 and Lock for frameRate.
    engine::Time::set_targetFrameRate(state == FrameState::None ? 100 : frameRate);
}

void ShowFPSTool::OnGUI() {
    if (!isFPSGUI) return;
    engine::GUIStyle style;
    style.fontSize = 60;
    char text[48];
    std::snprintf(text, sizeof text, "FPS:%.2f", static_cast<double>(fps));
    engine::GUI::Label(engine::Rect(0, 100, 200, 200), text, style);
}

}  // namespace Tessor
