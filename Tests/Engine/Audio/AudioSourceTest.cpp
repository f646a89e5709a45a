/*
 * Plays clips on audio sources and checks their state while game time is stepped by hand. The
 * fixture gives every test a fresh source and a half-second clip, which a test attaches before
 * playing. Stepping frames moves the playback position, so the expected times follow from the step
 * size and not from the real clock. Looping, pitch, delay, pausing, one-shots, activation and
 * destroyed clips are each checked through isPlaying, the position or the number of active
 * sources.
 */
#include <rttr/type>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/TypeNameTable.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {
namespace {

class AudioSourceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clip.reset(AudioClip::Create("half", 8000, std::vector<float>(4000, 0.1f)));  // 0.5 s
        source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        // The base teardown runs while the clip still exists, so sources that remain until then do
        // not outlive the clip they were given.
        EngineTest::TearDown();
        clip.reset();
    }
    // The test owns the clip; sources receive only a raw pointer to it.
    std::unique_ptr<AudioClip> clip;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, OneShotPlaysForTheClipsLengthInGameTime) {
    source->set_clip(clip.get());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    StepSeconds(0.45f, 0.05f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.45f, 1e-4f);
    // Two more steps carry the position from 0.45 s past the clip's 0.5 s end, after which it
    // reads 0 again.
    StepSeconds(0.1f, 0.05f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(AudioSystem::activeCount(), 0u);
}

TEST_F(AudioSourceTest, PlayedDuringAFrameCountsFromThatFrame) {
    // Calls Play from inside a frame's update, unlike the other tests, which call it between
    // frames.
    struct Starter : Behaviour {
        AudioSource* s = nullptr;
        void Update() override {
            if (Time::frameCount() == 1) s->Play();
        }
    };
    source->set_clip(clip.get());
    SceneObject::Create("Starter")->AddComponent<Starter>()->s = source;
    Step(10, 0.05f);  // started at 0.05: 0.45 s of the clip heard
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.45f, 1e-4f);
    // One more step brings the heard time to 0.5 s, the end of the clip.
    Step(1, 0.05f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopingPlaysUntilStoppedAndPitchSpeedsItUp) {
    source->set_clip(clip.get());
    source->set_loop(true);
    source->set_pitch(2.0f);
    source->Play();
    StepSeconds(2.1f, 0.05f);
    EXPECT_TRUE(source->isPlaying());
    // Eight full passes of 0.5 s use up 4.0 s, which leaves the position at 0.2 s.
    EXPECT_NEAR(source->time(), 0.2f, 1e-3f);  // 4.2 s of clip at double speed
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DelayPauseAndOneShots) {
    source->set_clip(clip.get());
    source->Play(0.3f);
    // A source waiting out its delay already counts as playing.
    EXPECT_TRUE(source->isPlaying());
    StepSeconds(0.7f, 0.05f);  // 0.3 s waiting, then 0.4 s of the clip
    EXPECT_NEAR(source->time(), 0.4f, 1e-3f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    StepSeconds(1.0f, 0.05f);
    // The paused second must not count: playback resumes at 0.4 s, and the remaining 0.1 s ends
    // within the next 0.15 s.
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    StepSeconds(0.15f, 0.05f);
    EXPECT_FALSE(source->isPlaying());

    std::unique_ptr<AudioClip> shot(AudioClip::Create("shot", 8000, std::vector<float>(800, 0.1f)));  // 0.1 s
    source->PlayOneShot(shot.get(), 0.5f);
    // isPlaying also covers one-shots, even though the source's own clip has already finished.
    EXPECT_TRUE(source->isPlaying());
    StepSeconds(0.15f, 0.05f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, NoClipDisabledSourceAndPlayOnAwake) {
    source->Play();
    EXPECT_FALSE(source->isPlaying());

    source->set_clip(clip.get());
    source->set_enabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log->Contains("cannot play a disabled audio source", LogType::Warning));

    auto* obj = SceneObject::Create("Auto");
    // The object is switched off first so that the clip is in place before the source wakes;
    // switching it on then starts playback without a Play call.
    obj->SetActive(false);
    auto* awake = obj->AddComponent<AudioSource>();
    awake->set_clip(clip.get());
    obj->SetActive(true);
    EXPECT_TRUE(awake->isPlaying());
    obj->SetActive(false);
    EXPECT_FALSE(awake->isPlaying());
}

TEST_F(AudioSourceTest, DestroyedClipOrSourceStopsCleanly) {
    source->set_clip(clip.get());
    source->Play();
    // The clip is destroyed in the middle of playback, and the source must have stopped by the end
    // of the next frame.
    clip.reset();
    Step(1);
    EXPECT_FALSE(source->isPlaying());
    Object::DestroyImmediate(source->gameObject());
    Step(1);
    EXPECT_EQ(AudioSystem::activeCount(), 0u);
}

TEST_F(AudioSourceTest, CreatableByNameWithDefaults) {
    for (const char* name : {"AudioSource", "AudioListener"}) {
        rttr::variant v = engine::reflect::TypeByName(name).create();
        ASSERT_TRUE(v.is_valid()) << name;
        // The created component belongs to the caller and is attached to no object, so it is
        // deleted here.
        delete v.get_value<Object*>();
    }
    EXPECT_EQ(source->volume(), 1.0f);
    EXPECT_EQ(source->pitch(), 1.0f);
    EXPECT_EQ(source->spatialBlend(), 0.0f);
    EXPECT_EQ(source->minDistance(), 1.0f);
    EXPECT_EQ(source->maxDistance(), 500.0f);
    EXPECT_TRUE(source->playOnAwake());
    EXPECT_FALSE(source->loop());
    EXPECT_FALSE(source->mute());
}

}  // namespace
}  // namespace engine::test
