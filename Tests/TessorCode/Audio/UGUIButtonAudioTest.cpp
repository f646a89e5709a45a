/*
 * Presses buttons that carry a UGUIButtonAudio component and checks which clip plays, if any. The
 * component's own clip comes first, then buttonAudio of the UI-wide settings, then silence. The
 * fixture starts the audio manager and loads two clips with different names, so PlayingWith can
 * tell which source of the sound was used.
 */
#include "Engine/Assets/Resources.h"
#include "Engine/UI/Button.h"
#include "TessorCode/Audio/UGUIButtonAudio.h"
#include "TessorCode/UI/UIUnifyConfig.h"
#include "Tests/TessorCode/Audio/AudioTestBase.h"

namespace Tessor::test {
namespace {

class UGUIButtonAudioTest : public AudioTestBase {
protected:
    void SetUp() override {
        AudioTestBase::SetUp();
        // Follows the base SetUp, which clears the manager's lists and would undo the start if it
        // ran later.
        AudioMa::Init();
        own = engine::Resources::Load<engine::AudioClip>("Audio/1");
        fallback = engine::Resources::Load<engine::AudioClip>("Audio/2");
        // A fatal failure here makes gtest skip the test body, so the tests can use both clips
        // without checking them.
        ASSERT_TRUE(own && fallback);
    }
    // The button is added first because the component looks for it when it wakes. The clip is set
    // after that and still plays, so it is read at the press.
    engine::Button* MakeButton(engine::AudioClip* clip) {
        auto* obj = engine::SceneObject::CreateUI("Button");
        auto* button = obj->AddComponent<engine::Button>();
        obj->AddComponent<UGUIButtonAudio>()->clip = clip;
        return button;
    }
    void SetDefault(engine::AudioClip* clip) {
        engine::SceneObject::Create("UIConfig")->AddComponent<UIUnifyConfig>()->buttonAudio = clip;
    }
    engine::AudioClip* own = nullptr;
    engine::AudioClip* fallback = nullptr;
};

TEST_F(UGUIButtonAudioTest, OwnClipWinsOverTheDefault) {
    SetDefault(fallback);
    MakeButton(own)->Press();
    EXPECT_NE(PlayingWith("1"), nullptr);
    EXPECT_EQ(PlayingWith("2"), nullptr);
}

TEST_F(UGUIButtonAudioTest, DefaultClipOrSilence) {
    engine::Button* button = MakeButton(nullptr);
    button->Press();  // no UI-wide settings: silent, no message
    EXPECT_EQ(PlayingCount(), 0);
    EXPECT_EQ(log->Count(engine::LogType::Error), 0);
    SetDefault(nullptr);
    button->Press();  // settings without a clip: silent
    EXPECT_EQ(PlayingCount(), 0);
    // The button was made before any settings existed, yet it picks up this clip, because the
    // default is looked up at each press.
    UIUnifyConfig::I()->buttonAudio = fallback;
    button->Press();
    EXPECT_NE(PlayingWith("2"), nullptr);
}

TEST_F(UGUIButtonAudioTest, NoButtonAtWakeMeansNeverAndSettingsApplyByClipName) {
    auto* obj = engine::SceneObject::CreateUI("Plain");
    obj->AddComponent<UGUIButtonAudio>()->clip = own;
    // The audio component has already woken without a button, so this one is never connected to
    // it.
    auto* late = obj->AddComponent<engine::Button>();
    late->Press();
    EXPECT_EQ(PlayingCount(), 0);

    // The entry has the name of the clip, "1", and that match alone gives the button's sound the
    // volume 0.25.
    AudioConfig quiet = Entry("1");
    quiet.volume = 0.25f;
    AudioMa::AddAudioConfig(quiet);
    MakeButton(own)->Press();
    engine::AudioSource* s = PlayingWith("1");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->volume(), 0.25f);
}

TEST_F(UGUIButtonAudioTest, ButtonOutlivingTheComponentStaysSafe) {
    engine::Button* button = MakeButton(own);
    // Only the audio component goes; the button and its object remain and can still be pressed.
    engine::Object::DestroyImmediate(button->gameObject()->GetComponent<UGUIButtonAudio>());
    button->Press();
    EXPECT_EQ(PlayingCount(), 0);
}

}  // namespace
}  // namespace Tessor::test
