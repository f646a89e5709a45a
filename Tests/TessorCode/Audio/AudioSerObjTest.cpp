/*
 * Exercises how a table of sound settings goes from a JSON asset into the name-keyed dictionary of
 * AudioMa. The tests write assets into the temporary folder, ask AudioSerObj::I() for the table,
 * and register settings with AudioMa::AddAudioConfig as a whole table, by path or as a single
 * entry. GetAudioConfig then reads them back by file name.
 */
#include "Tests/TessorCode/Audio/AudioTestBase.h"

namespace Tessor::test {
namespace {

using AudioSerObjTest = AudioTestBase;

// The first entry has a clip but no fileName, the second a fileName but no clip, so both ways of
// naming an entry are covered.
const char* kAsset = R"({"kind": "data", "type": "Tessor.AudioSerObj", "values": {"configs": [
  {"clip": {"asset": "Audio/3"}, "volume": 0.3, "delay": 0.1, "ignoreTime": 0.2, "type": "ui"},
  {"fileName": "SFXshot", "isLoop": true, "mutexAudioPlay": "A", "mutexAudioNoPlay": "B"}
]}})";

TEST_F(AudioSerObjTest, FallbackPathRegistersEveryEntry) {
    EXPECT_EQ(AudioSerObj::I(), nullptr);  // nothing yet; asked again next time
    folder.WriteBytes("Tessor/AudioConfig.json", kAsset);
    AudioSerObj* a = AudioSerObj::I();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(AudioSerObj::I(), a);
    ASSERT_EQ(a->configs.size(), 2u);
    AudioMa::AddAudioConfig(a);
    EXPECT_EQ(a->configs[0].fileName, "3");  // taken from the clip, in the asset itself

    AudioConfig* three = AudioMa::GetAudioConfig("3");
    ASSERT_NE(three, nullptr);
    EXPECT_FLOAT_EQ(three->volume, 0.3f);
    EXPECT_FLOAT_EQ(three->delay, 0.1f);
    EXPECT_FLOAT_EQ(three->ignoreTime, 0.2f);
    EXPECT_EQ(three->type, "ui");
    EXPECT_EQ(three->clip.get()->name(), "3");
    AudioConfig* shot = AudioMa::GetAudioConfig("SFXshot");
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->isLoop);
    EXPECT_EQ(shot->mutexAudioPlay, "A");
    EXPECT_EQ(shot->mutexAudioNoPlay, "B");
    EXPECT_EQ(AudioMa::GetAudioConfig("nope"), nullptr);
}

TEST_F(AudioSerObjTest, MainNameWinsAndPathRegistration) {
    folder.WriteBytes("Tessor/AudioConfig.json", kAsset);
    folder.WriteBytes(
        "AudioConfig.json",
        R"({"kind": "data", "type": "Tessor.AudioSerObj", "values": {"configs": [{"fileName": "1"}]}})");
    // Both files exist now. The one at the root holds one entry and the one under Tessor holds
    // two, so the size tells which was read.
    ASSERT_NE(AudioSerObj::I(), nullptr);
    EXPECT_EQ(AudioSerObj::I()->configs.size(), 1u);
    AudioMa::AddAudioConfig("Missing/Config");  // nothing loaded, nothing added
    EXPECT_TRUE(AudioMa::audioConfigDic.empty());
    // A path loads exactly the asset it names, here the one that I() passed over, which adds "3"
    // and "SFXshot".
    AudioMa::AddAudioConfig("Tessor/AudioConfig");
    EXPECT_EQ(AudioMa::audioConfigDic.size(), 2u);
    // A later registration of the same name replaces the earlier one.
    AudioConfig again;
    again.fileName = "3";
    again.volume = 0.9f;
    AudioMa::AddAudioConfig(again);
    EXPECT_FLOAT_EQ(AudioMa::GetAudioConfig("3")->volume, 0.9f);
}

TEST_F(AudioSerObjTest, UnparsableConfigIsOneErrorNamingTheFileLineAndColumn) {
    // The text is a single character, so the parser runs out of input at column 2, the position
    // expected in the message.
    folder.WriteBytes("AudioConfig.json", "[");
    EXPECT_EQ(AudioSerObj::I(), nullptr);
    EXPECT_EQ(AudioSerObj::I(), nullptr);  // asked again: not reported again
    EXPECT_EQ(log->Count(engine::LogType::Error), 1);
    EXPECT_TRUE(
        log->Contains("AudioConfig.json: malformed JSON at line 1, column 2", engine::LogType::Error));
}

}  // namespace
}  // namespace Tessor::test
