#pragma once
// Headless test fixture: a fresh engine with one empty scene, frames stepped
// on the virtual clock, the log captured.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/LogCapture.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"

namespace engine::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `frames` frames of `frameSeconds` each.
    void Step(int frames = 1, float frameSeconds = kFrame);
    // Runs frames of `frameSeconds` until `seconds` of game time have passed.
    void StepSeconds(float seconds, float frameSeconds = kFrame);

    static constexpr float kFrame = 1.0f / 60.0f;
    std::unique_ptr<LogCapture> log;
    Scene* scene = nullptr;
};

}  // namespace engine::test
