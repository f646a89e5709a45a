/*
 * Checks that key and mouse queries are answered by group. PersonInput and MenuInput ask the
 * shared KeyInputMa, which passes on the engine's input for its current group and answers false
 * for the other. Scripted input takes effect at the next Step, so tests script, step, then query.
 */
#include <gtest/gtest.h>

#include "Engine/Input/Input.h"
#include "Engine/Input/ScriptedInput.h"
#include "TessorCode/Input/KeyInputMa.h"
#include "Tests/Support/EngineTest.h"

using namespace Tessor;
using engine::KeyCode;

class KeyInputMaTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Clears what an earlier test left before the script is installed as the input source.
        engine::Input::Reset();
        engine::Input::EnsureHooked();
        script = engine::ScriptedInput::Install();
    }
    void TearDown() override {
        engine::Input::Reset();
        EngineTest::TearDown();
    }
    std::shared_ptr<engine::ScriptedInput> script;
};

TEST_F(KeyInputMaTest, WithoutAManagerEveryQueryIsFalse) {
    script->Press(KeyCode::Space).MouseDown(0);
    Step();
    // Shows that the engine itself sees the key, so the false answers below come from the missing
    // manager.
    ASSERT_TRUE(engine::Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(PersonInput::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(PersonInput::GetKey(KeyCode::Space));
    EXPECT_FALSE(MenuInput::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(PersonInput::GetMouseButtonDown(0));
    EXPECT_FALSE(MenuInput::GetMouseButton(0));
}

TEST_F(KeyInputMaTest, OnlyTheCurrentGroupIsAnswered) {
    auto* ma = engine::SceneObject::Create("Input")->AddComponent<KeyInputMa>();
    EXPECT_EQ(ma->curGroup, GlobalInput::Person);
    EXPECT_TRUE(ma->IsInit());
    ma->SetMenuKey();
    script->Press(KeyCode::A);
    Step();
    EXPECT_FALSE(PersonInput::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(MenuInput::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(MenuInput::GetKey(KeyCode::A));
    // Switching groups needs no Step: the key still held is answered for Person at once.
    ma->SetPersonKey();
    EXPECT_TRUE(ma->GetKey(GlobalInput::Person, KeyCode::A));
    EXPECT_FALSE(KeyInputMa::I()->GetKey(GlobalInput::Menu, KeyCode::A));
    script->Release(KeyCode::A).MouseDown(1);
    Step();
    EXPECT_TRUE(PersonInput::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(MenuInput::GetKeyUp(KeyCode::A));
    EXPECT_TRUE(PersonInput::GetMouseButtonDown(1));
    script->MouseUp(1);
    Step();
    EXPECT_TRUE(PersonInput::GetMouseButtonUp(1));
    EXPECT_FALSE(MenuInput::GetMouseButtonUp(1));
}
