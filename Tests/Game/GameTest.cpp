/*
 * Puts the engine's and the game's static state into a known condition around each game test, and
 * counts effects and sounds for the assertions.
 */
#include "Tests/Game/GameTest.h"

#include "Engine/Assets/Resources.h"
#include "Engine/Input/Input.h"
#include "TessorCode/Pool/OUPoolRecycle.h"
#include "TessorCode/UI/UIBasicsMa.h"

namespace game::test {

void GameTest::SetUp() {
    EngineTest::SetUp();
    engine::Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Tests/Game/fixtures");
    engine::Resources::UnloadAll();
    engine::Input::Reset();
    engine::TweenEngine::Clear();
    // Reset comes before the path is set, so it cannot overwrite the value.
    Tessor::UIBasicsMa::Reset();
    // As the race's entry object sets it.
    Tessor::UIBasicsMa::path = "Prefabs/UI/";
    input = engine::ScriptedInput::Install();
    fxTemplate = engine::SceneObject::Create("MuzzleFX");
    // Inactive, so the template stays dormant while tanks refer to it as their cannonFX.
    fxTemplate->SetActive(false);
}

void GameTest::TearDown() {
    // Running tweens are dropped before the base teardown, while their targets still exist.
    engine::TweenEngine::Clear();
    engine::Input::Reset();
    input.reset();
    EngineTest::TearDown();
    Tessor::UIBasicsMa::Reset();
    engine::Resources::UnloadAll();
    engine::Application::SetDataPath("");
}

int GameTest::SpawnedEffects() const {
    return static_cast<int>(engine::SceneObject::FindObjectsOfType<Tessor::OUPoolRecycle>(true).size());
}

int GameTest::SoundRequests(const std::string& key) const {
    int n = 0;
    for (const auto& line : log->lines())
        if (line.text == "没找到该音效: " + key) ++n;
    return n;
}

}  // namespace game::test
