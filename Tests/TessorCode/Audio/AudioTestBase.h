/*
 * Gives each audio test the same starting point and a few ways to see what is playing. SetUp runs
 * the engine fixture first, then redirects stored settings, resets the static fields of AudioMa
 * and writes the tone files that later loads refer to by name. The static helpers read the
 * manager's channel list directly, so they reflect its state at the moment of the call.
 */
#pragma once
// Audio manager tests: a temporary resources folder with small tone files,
// private stored settings, resources mode, and a fresh manager state.
#include <filesystem>
#include <string>

#include "Engine/Core/Prefs.h"
#include "TessorCode/Audio/AudioMa.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "Tests/Engine/Audio/AudioFixtures.h"
#include "Tests/Support/EngineTest.h"

namespace Tessor::test {

class AudioTestBase : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The path has to change before DeleteAll, or the deletion would hit whichever settings
        // file was in use before.
        engine::Prefs::SetFilePath((folder.root() / "prefs.json").string());
        engine::Prefs::DeleteAll();
        ResourcesMa::loadType = PD::ELoadType::Resource;
        // These are static members that outlive a test, so whatever one test registered would
        // otherwise be visible in the next.
        AudioMa::audioConfigDic.clear();
        AudioMa::ignoreTime.clear();
        AudioMa::tempConfig.reset();
        AudioMa::is3DAudio = false;
        AudioMa::mCacheCount = 15;
        AudioMa::mAudioParent.Reset();
        AudioMa::mAudioDataList.clear();
        AudioMa::mClipDic.clear();
        AudioMa::isAudio = false;
        AudioMa::isMusic = false;
        for (const char* name : {"1", "2", "3", "A", "B", "C", "SFXshot", "SFXhit", "BGMloop"})
            folder.WriteTone(std::string("Audio/") + name + ".wav", 1.0f);
        folder.WriteTone("Audio/SFXblip.wav", 0.1f);
    }
    void TearDown() override {
        EngineTest::TearDown();
        AudioMa::mAudioDataList.clear();
        AudioMa::mClipDic.clear();
    }

    // The channel whose source plays now, or nullptr.
    static engine::AudioSource* Source(size_t i) { return AudioMa::mAudioDataList.at(i).AS.TryGet(); }
    // A channel can be listed without a live source, hence the test of AS before isPlaying.
    static int PlayingCount() {
        int n = 0;
        for (auto& d : AudioMa::mAudioDataList)
            if (d.AS && d.AS->isPlaying()) ++n;
        return n;
    }
    // Returns the first match in list order. The checks rely on short-circuiting: source, playing,
    // clip, and only then the clip's name.
    static engine::AudioSource* PlayingWith(const std::string& clipName) {
        for (auto& d : AudioMa::mAudioDataList)
            if (d.AS && d.AS->isPlaying() && d.AS->clip() && d.AS->clip()->name() == clipName)
                return d.AS.get();
        return nullptr;
    }
    static AudioConfig Entry(const std::string& name) {
        AudioConfig c;
        c.fileName = name;
        return c;
    }

    // Built with the fixture object, so it exists before SetUp asks for its root and lasts until
    // after TearDown.
    engine::test::TempAudioFolder folder;
};

}  // namespace Tessor::test
