/*
 * Checks how AudioMa picks a channel for a request, when it refuses one, and how sounds are
 * delayed, stopped and resumed. AudioMa keeps its pool, entries and switches in static members, so
 * a test calls Init before it plays and then reads the result back by channel index or by the name
 * of a playing clip. Game time moves only when a test steps frames. Requests made without a step
 * between them therefore overlap, and delays and clip ends fall at known moments.
 */
#include "Engine/Core/Prefs.h"
#include "TessorCode/Audio/AudioAdvanced.h"
#include "Tests/TessorCode/Audio/AudioTestBase.h"

namespace Tessor::test {
namespace {

using AudioMaTest = AudioTestBase;

TEST_F(AudioMaTest, InitBuildsTheNamedPoolUnderAudioParentAndReadsSwitches) {
    AudioMa::Init();
    EXPECT_TRUE(AudioMa::isAudio);
    EXPECT_TRUE(AudioMa::isMusic);
    ASSERT_EQ(AudioMa::mAudioDataList.size(), 15u);
    engine::SceneObject* parent = AudioMa::mAudioParent.get();
    EXPECT_EQ(parent->name(), "AudioParent");
    EXPECT_EQ(Source(0)->gameObject()->name(), "audio0");
    EXPECT_EQ(Source(14)->gameObject()->name(), "audio14");
    EXPECT_EQ(Source(3)->transform()->parent(), parent->transform());
    ASSERT_EQ(AudioMa::configDic.size(), 4u);
    EXPECT_EQ(AudioMa::configDic[EAudioType::SFX].typeStartChar, "SFX");
    EXPECT_EQ(AudioMa::configDic[EAudioType::Theme].typeStartChar, "Theme");

    // Init again: new pool and parent; settings and rate-limit times stay.
    AudioMa::AddAudioConfig(Entry("3"));
    AudioMa::ignoreTime["3"] = 1.0f;
    // The Ref turns null once its object is destroyed. No frame is stepped before the check, so
    // Init must destroy the old parent at once.
    engine::Ref<engine::SceneObject> old = AudioMa::mAudioParent;
    // The count takes effect at the next Init. Going from 15 to 2 shows that the pool is rebuilt
    // and not extended.
    AudioMa::mCacheCount = 2;
    AudioMa::Init();
    EXPECT_TRUE(old.IsNull());
    EXPECT_EQ(AudioMa::mAudioDataList.size(), 2u);
    EXPECT_NE(AudioMa::GetAudioConfig("3"), nullptr);
    EXPECT_EQ(AudioMa::ignoreTime.count("3"), 1u);
}

TEST_F(AudioMaTest, EntryOverridesVolumeLoopingAndTheCallersDelay) {
    AudioConfig c = Entry("3");
    c.volume = 0.4f;
    c.isLoop = true;
    c.delay = 0.2f;
    AudioMa::AddAudioConfig(c);
    AudioMa::Init();
    // The request carries a path, but the entry is found by its last part, "3".
    AudioMa::PlayAudio("Audio/3", false, 0.9f);
    engine::AudioSource* s = Source(0);
    EXPECT_EQ(s->clip()->name(), "3");
    EXPECT_FLOAT_EQ(s->volume(), 0.4f);
    EXPECT_TRUE(s->loop());
    EXPECT_FALSE(AudioMa::mAudioDataList[0].loop);  // the caller did not ask for looping
    EXPECT_FALSE(s->isPlaying());
    // Three frames of 0.05 s stay short of the 0.2 s delay; the two frames after them pass it at
    // 0.25 s.
    StepSeconds(0.15f, 0.05f);
    EXPECT_FALSE(s->isPlaying());
    StepSeconds(0.1f, 0.05f);
    EXPECT_TRUE(s->isPlaying());  // after the entry's 0.2 s, not the caller's 0.9 s
    StepSeconds(3.0f, 0.05f);
    EXPECT_TRUE(s->isPlaying());  // the entry's looping

    // Without an entry: volume 1 and the caller's looping.
    AudioMa::PlayAudio("Audio/1", false, 0.0f);
    // Channel 0 is still looping, so this request lands on channel 1.
    engine::AudioSource* t = Source(1);
    EXPECT_FLOAT_EQ(t->volume(), 1.0f);
    EXPECT_FALSE(t->loop());
    EXPECT_TRUE(t->isPlaying());
}

TEST_F(AudioMaTest, RateLimitCountsFromTheLastAcceptedPlay) {
    AudioConfig c = Entry("SFXblip");
    c.ignoreTime = 0.5f;
    AudioMa::AddAudioConfig(c);
    AudioMa::Init();
    // Requests at game times 0.0, 0.3, 0.5 and 0.6 (the clip lasts 0.1 s).
    const float steps[] = {0.0f, 0.3f, 0.2f, 0.1f};
    // At 0.5 the elapsed time equals the limit and the request is still refused; it has to be
    // longer. At 0.6 it is accepted, which shows that the refused ones did not restart the count:
    // 0.6 is only 0.1 after the last of them.
    const bool played[] = {true, false, false, true};
    for (int i = 0; i < 4; ++i) {
        // The first request is made at time 0 with no frame run before it.
        if (steps[i] > 0.0f) Step(1, steps[i]);
        SCOPED_TRACE(engine::Time::time());
        AudioMa::PlayAudio("Audio/SFXblip", false, 0.0f);
        EXPECT_EQ(PlayingWith("SFXblip") != nullptr, played[i]);
    }
    EXPECT_FLOAT_EQ(AudioMa::ignoreTime["SFXblip"], 0.6f);
}

TEST_F(AudioMaTest, RateLimitHoldsAtSixtyFramesASecond) {
    // The same requests at 0.0, 0.3, 0.5 and 0.6 s, reached by frames of 1/60 s.
    AudioConfig c = Entry("SFXblip");
    c.ignoreTime = 0.5f;
    AudioMa::AddAudioConfig(c);
    AudioMa::Init();
    // Added up, the requests come at frames 0, 18, 30 and 36. Thirty frames of 1/60 s need not sum
    // to exactly 0.5 s in floating point, yet that request must still be refused.
    const int framesBefore[] = {0, 18, 12, 6};
    const bool played[] = {true, false, false, true};
    for (int i = 0; i < 4; ++i) {
        Step(framesBefore[i], kFrame);
        SCOPED_TRACE(engine::Time::timeAsDouble());
        // Stopping everything first means a playing clip found below can only come from the
        // request just made.
        AudioMa::StopAudio();
        AudioMa::PlayAudio("Audio/SFXblip", false, 0.0f);
        EXPECT_EQ(PlayingWith("SFXblip") != nullptr, played[i]);
    }
}

TEST_F(AudioMaTest, DelayedStartKeepsItsChannel) {
    // By the caller's delay and by an entry's delay alike.
    AudioConfig delayed = Entry("3");
    delayed.delay = 0.2f;
    AudioMa::AddAudioConfig(delayed);
    AudioMa::Init();
    struct Case {
        const char* key;
        float delay;
    };
    // The first case has no entry and uses the caller's 0.2 s. In the second the caller asks for
    // no delay and the entry supplies the 0.2 s.
    for (Case c : {Case{"Audio/1", 0.2f}, Case{"Audio/3", 0.0f}}) {
        SCOPED_TRACE(c.key);
        AudioMa::StopAudio();
        AudioMa::PlayAudio(c.key, false, c.delay);
        // The first sound is still waiting and silent here. Its channel must count as taken, or
        // this request would get it and be cut off when the delayed start fires.
        AudioMa::PlayAudio("Audio/2", false, 0.0f);
        engine::AudioSource* other = PlayingWith("2");
        ASSERT_NE(other, nullptr);
        StepSeconds(0.25f);
        // Dropping the six characters of "Audio/" leaves the clip's name.
        EXPECT_NE(PlayingWith(std::string(c.key).substr(6)), nullptr);
        EXPECT_EQ(PlayingWith("2"), other);
        EXPECT_GT(other->time(), 0.2f);  // not restarted
    }
    // Once started, the channel is an ordinary busy channel; once stopped, free again.
    AudioMa::StopAudio();
    AudioMa::PlayAudio("Audio/A", false, 0.0f);
    EXPECT_EQ(Source(0)->clip()->name(), "A");
}

TEST_F(AudioMaTest, SilencingStopsNamedSoundsAndBlockingRefuses) {
    AudioConfig blocked = Entry("B");
    // Names are separated by colons, and one of them playing is enough to refuse B. X is not
    // played in this test, so A alone blocks it.
    blocked.mutexAudioNoPlay = "X:A";
    AudioConfig silencer = Entry("C");
    // This list works the other way: starting C stops the sounds named in it.
    silencer.mutexAudioPlay = "A:Y";
    AudioMa::AddAudioConfig(blocked);
    AudioMa::AddAudioConfig(silencer);
    AudioMa::Init();

    AudioMa::PlayAudio("Audio/A", false, 0.0f);
    ASSERT_NE(PlayingWith("A"), nullptr);
    AudioMa::PlayAudio("Audio/B", false, 0.0f);
    EXPECT_EQ(PlayingWith("B"), nullptr);
    EXPECT_NE(PlayingWith("A"), nullptr);

    AudioMa::PlayAudio("Audio/C", false, 0.0f);
    EXPECT_EQ(PlayingWith("A"), nullptr);
    EXPECT_NE(PlayingWith("C"), nullptr);
    // With A silent, B is no longer blocked.
    AudioMa::PlayAudio("Audio/B", false, 0.0f);
    EXPECT_NE(PlayingWith("B"), nullptr);

    // B and C are playing and A is silent now. The result is true for the silencer although
    // neither A nor Y is playing, and false for B's entry, whose blocking sounds are silent.
    EXPECT_TRUE(AudioAdvanced::IsMuteAudio(silencer, AudioMa::mAudioDataList));
    EXPECT_FALSE(AudioAdvanced::IsMuteAudio(blocked, AudioMa::mAudioDataList));
}

TEST_F(AudioMaTest, SwitchOffAssignsTheClipWithoutPlayingAndKeepsTheChannelFree) {
    AudioMa::set_IsAudio(false);
    // Reading with a default of 1 tells a stored 0 from a missing key. The later check that
    // expects 1 uses a default of 0 for the same reason.
    EXPECT_EQ(engine::Prefs::GetInt("TessorAudio", 1), 0);
    AudioMa::Init();
    EXPECT_FALSE(AudioMa::isAudio);
    AudioMa::PlayAudio("Audio/1", false, 0.0f);
    EXPECT_EQ(Source(0)->clip()->name(), "1");
    Step(3);
    EXPECT_EQ(PlayingCount(), 0);
    AudioMa::PlayAudio("Audio/2", false, 0.0f);
    EXPECT_EQ(Source(0)->clip()->name(), "2");  // the same, still free, channel
    EXPECT_EQ(Source(1)->clip(), nullptr);

    // Switched back on: delayed starts check the switch when they fire.
    AudioMa::PlayAudio("Audio/3", false, 0.1f);
    // The request above was made while sound was off. It plays after all, because the switch is on
    // by the time its delay ends.
    AudioMa::set_IsAudio(true);
    EXPECT_EQ(engine::Prefs::GetInt("TessorAudio", 0), 1);
    StepSeconds(0.15f);
    EXPECT_NE(PlayingWith("3"), nullptr);

    AudioMa::set_IsMusic(false);
    EXPECT_FALSE(AudioMa::IsMusic());
    EXPECT_EQ(engine::Prefs::GetInt("TessorMusic", 1), 0);
}

TEST_F(AudioMaTest, SixteenthOverlappingSoundCreatesAudio15) {
    AudioMa::Init();
    // No frame passes between the requests, so none of the sounds can end, and the sixteenth finds
    // all 15 channels busy. The pool grows by one, named after its index.
    for (int i = 0; i < 16; ++i) AudioMa::PlayAudio("Audio/SFXshot", false, 0.0f);
    ASSERT_EQ(AudioMa::mAudioDataList.size(), 16u);
    EXPECT_EQ(Source(15)->gameObject()->name(), "audio15");
    EXPECT_EQ(Source(15)->transform()->parent(), AudioMa::mAudioParent->transform());
    EXPECT_EQ(PlayingCount(), 16);
    // Played out, the first channel is chosen again.
    StepSeconds(1.1f);
    AudioMa::PlayAudio("Audio/1", false, 0.0f);
    EXPECT_EQ(Source(0)->clip()->name(), "1");
    // The added channel stays after the rush; the pool does not shrink again.
    EXPECT_EQ(AudioMa::mAudioDataList.size(), 16u);
}

TEST_F(AudioMaTest, FirstFreeChannelInPoolOrderHoweverItWasFreed) {
    AudioMa::Init();
    for (int i = 0; i < 5; ++i) AudioMa::PlayAudio("Audio/BGMloop", false, 0.0f);
    Source(3)->Stop();
    // A paused channel counts as free too, and its paused clip is replaced by the next request.
    Source(1)->Pause();
    AudioMa::PlayAudio("Audio/1", false, 0.0f);
    AudioMa::PlayAudio("Audio/2", false, 0.0f);
    AudioMa::PlayAudio("Audio/3", false, 0.0f);
    // Pool order decides, not the order of freeing: channel 1 is taken before 3, which was stopped
    // first. The third request skips the busy channel 4 and gets 5.
    EXPECT_EQ(Source(1)->clip()->name(), "1");
    EXPECT_EQ(Source(3)->clip()->name(), "2");
    EXPECT_EQ(Source(5)->clip()->name(), "3");

    // A channel whose one-shot has sounded out is free again.
    std::unique_ptr<engine::AudioClip> blip(
        engine::AudioClip::Create("blip", 8000, std::vector<float>(400, 0.1f)));
    Source(0)->Stop();
    AudioMa::PlayAudio("Audio/A", false, 0.0f);  // takes channel 0
    Source(0)->Stop();
    // The channel's own clip is stopped, so the one-shot alone keeps it busy. Channels 1 to 5 are
    // playing as well, which sends B to 6.
    Source(0)->PlayOneShot(blip.get());
    AudioMa::PlayAudio("Audio/B", false, 0.0f);
    EXPECT_EQ(Source(6)->clip()->name(), "B");
    // The blip has 400 samples at 8000 a second, or 0.05 s, so it has ended by now.
    StepSeconds(0.1f);
    AudioMa::PlayAudio("Audio/C", false, 0.0f);
    EXPECT_EQ(Source(0)->clip()->name(), "C");
}

TEST_F(AudioMaTest, StopsByKindByNameAndAll) {
    AudioMa::Init();
    AudioMa::PlayAudio("Audio/SFXshot", false, 0.0f);
    AudioMa::PlayAudio("Audio/SFXhit", false, 0.0f);
    AudioMa::PlayAudio("Audio/BGMloop", false, 0.0f);
    AudioMa::PlayAudio("Audio/1", false, 0.0f);
    // Stopping by kind ends just the first matching channel: SFXhit on channel 1 is of the same
    // kind and plays on.
    AudioMa::StopAudio(EAudioType::SFX);
    EXPECT_FALSE(Source(0)->isPlaying());
    EXPECT_TRUE(Source(1)->isPlaying());
    EXPECT_TRUE(Source(2)->isPlaying());

    AudioMa::StopAudio("Audio/BGMloop.wav");  // the extension stays: no clip has that name
    EXPECT_TRUE(Source(2)->isPlaying());
    // The folder part is ignored and the last part is compared with the clip's name, so a
    // different folder still matches.
    AudioMa::StopAudio("Sounds/BGMloop");
    EXPECT_FALSE(Source(2)->isPlaying());

    AudioMa::StopAudio(EAudioType::All);
    EXPECT_EQ(PlayingCount(), 0);
    AudioMa::RecoverAudio();
    // All four come back, including channels 0 and 2, which had been stopped before the call with
    // All.
    EXPECT_EQ(PlayingCount(), 4);
    AudioMa::StopAudio();
    EXPECT_EQ(PlayingCount(), 0);
}

TEST_F(AudioMaTest, KindComesFromTheNamePrefix) {
    const std::pair<const char*, EAudioType> cases[] = {
        {"SFXboom", EAudioType::SFX}, {"BGM", EAudioType::BGM},       {"BGMSFX", EAudioType::BGM},
        {"TKfire", EAudioType::TK},   {"Theme1", EAudioType::Common}, {"sfx", EAudioType::Common},
        {"3", EAudioType::Common},
    };
    // The match is case-sensitive and looks at the start of the name, so BGMSFX is BGM and sfx is
    // Common. Theme1 also gives Common, although Init configures a Theme prefix.
    for (auto& [name, kind] : cases) EXPECT_EQ(AudioMa::TypeOfName(name), kind) << name;
    AudioMa::Init();
    AudioMa::PlayAudio("Audio/BGMloop", false, 0.0f);
    EXPECT_EQ(AudioMa::mAudioDataList[0].audioType, EAudioType::BGM);
}

TEST_F(AudioMaTest, MissingClipLogsAndOnlyTheReservationChanges) {
    AudioMa::Init();
    AudioMa::PlayAudio("Audio/nothing", true, 0.0f);
    EXPECT_TRUE(log->Contains("没找到该音效: Audio/nothing", engine::LogType::Error));
    // The channel is marked as looping before the clip is looked up, so a failed request still
    // leaves the mark behind.
    EXPECT_TRUE(AudioMa::mAudioDataList[0].loop);
    EXPECT_EQ(Source(0)->clip(), nullptr);
    AudioMa::Play(nullptr, false, 0.0f);  // silent
    EXPECT_EQ(PlayingCount(), 0);
}

TEST_F(AudioMaTest, LoopingKeyedRequestReservesItsChannelForGood) {
    AudioMa::Init();
    AudioMa::PlayAudio("Audio/BGMloop", true, 0.0f);
    StepSeconds(2.5f);
    EXPECT_TRUE(Source(0)->isPlaying());
    // Stopping ends the sound but not the reservation made by the caller's looping flag. The next
    // request therefore goes to channel 1, and channel 0 keeps its old clip.
    AudioMa::StopAudio();
    AudioMa::PlayAudio("Audio/1", false, 0.0f);
    EXPECT_EQ(Source(0)->clip()->name(), "BGMloop");
    EXPECT_EQ(Source(1)->clip()->name(), "1");
}

TEST_F(AudioMaTest, CacheHitsOnlyTheBareNameKey) {
    // Preloaded clips are stored under the last part of their path, so "Audio/1" is found as "1".
    AudioMa::Init({"Audio/1", "Audio/SFXshot"});
    ASSERT_EQ(AudioMa::mClipDic.size(), 2u);
    engine::AudioClip* cached = AudioMa::mClipDic["1"].get();
    AudioMa::PlayAudio("1", false, 0.0f);
    EXPECT_EQ(Source(0)->clip(), cached);
    EXPECT_FALSE(log->Contains("没找到该音效"));
    // An existing key is kept: a clip from another folder with the same bare name does not replace
    // it.
    AudioMa::AddAudio("Other/1");  // the bare name is taken
    EXPECT_EQ(AudioMa::mClipDic["1"].get(), cached);
}

TEST_F(AudioMaTest, ThreeDOptions) {
    AudioMa::Init();
    // This switch stays on until it is turned off, unlike tempConfig below, which serves one
    // request and is then cleared.
    AudioMa::is3DAudio = true;
    AudioMa::PlayAudio("Audio/1", false, 0.0f);
    EXPECT_EQ(Source(0)->spatialBlend(), 1.0f);
    AudioMa::is3DAudio = false;
    AudioMa::tempConfig = AudioOptionTemp{true, 2.0f, 30.0f, engine::Vector3(1, 2, 3)};
    AudioMa::PlayAudio("Audio/2", false, 0.0f);
    EXPECT_EQ(Source(1)->spatialBlend(), 1.0f);
    EXPECT_EQ(Source(1)->minDistance(), 2.0f);
    EXPECT_EQ(Source(1)->maxDistance(), 30.0f);
    EXPECT_EQ(Source(1)->transform()->position(), engine::Vector3(1, 2, 3));
    EXPECT_FALSE(AudioMa::tempConfig.has_value());
    AudioMa::PlayAudio("Audio/3", false, 0.0f);
    EXPECT_EQ(Source(2)->spatialBlend(), 0.0f);  // left as it was
}

}  // namespace
}  // namespace Tessor::test
