#pragma once
// Fixture of the game's tests: the engine fixture plus scripted taps, the
// game's own test resources folder and helpers that build small tanks.
#include <memory>
#include <string>

#include "Engine/Core/Application.h"
#include "Engine/Input/ScriptedInput.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Serialize/Instantiate.h"
#include "Engine/Tween/TweenEngine.h"
#include "Game/BaseTank.h"
#include "Tests/Support/EngineTest.h"

namespace game::test {

class GameTest : public engine::test::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A pointer tap seen as "went down" in the next frame's Update.
    void Tap() { input->Tap({100.0f, 100.0f}); }
    // A tap and the frame that sees it.
    void TapFrame(float dt = 0.02f) {
        Tap();
        Step(1, dt);
    }

    // A tank root at `position` with a body (no gravity), a box collider, a turret
    // child facing world +z and a muzzle under it; T is added last, so its Awake
    // sees the finished tree.
    template <typename T>
    T* MakeTank(const std::string& name, const engine::Vector3& position = engine::Vector3::zero,
                const engine::Vector3& euler = engine::Vector3::zero) {
        using namespace engine;
        SceneObject* root = SceneObject::Create(name);
        root->transform()->set_position(position);
        root->transform()->set_eulerAngles(euler);
        auto* body = root->AddComponent<Rigidbody>();
        body->set_useGravity(false);
        root->AddComponent<BoxCollider>();
        SceneObject* turret = SceneObject::Create("Turret", root->transform());
        turret->transform()->set_localPosition({0.0f, 0.5f, 0.0f});
        turret->AddComponent<BoxCollider>()->set_size({0.3f, 0.3f, 0.3f});
        SceneObject* muzzle = SceneObject::Create("Muzzle", turret->transform());
        muzzle->transform()->set_localPosition({0.0f, 0.0f, 1.0f});
        T* tank = root->AddComponent<T>();
        tank->tankUp = turret->transform();
        tank->rigidBody = body;
        tank->cannonFX = fxTemplate;
        tank->cannonNode = muzzle->transform();
        return tank;
    }

    // Copies of the muzzle effect spawned so far.
    int SpawnedEffects() const;
    // Plays asked for `key` so far (the tests have no sounds: each play logs that the clip is missing).
    int SoundRequests(const std::string& key) const;

    std::shared_ptr<engine::ScriptedInput> input;
    engine::SceneObject* fxTemplate = nullptr;
};

}  // namespace game::test
