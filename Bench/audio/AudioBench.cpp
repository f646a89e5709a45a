// Cost of a keyed one-shot play through the audio manager (choosing a channel
// past 64 busy ones, settings lookup, start) against starting the engine
// source directly. Both stop the source again so every iteration starts the
// same free channel.
#include <cstdio>
#include <memory>
#include <vector>

#include "Bench/Support/Ratios.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Scene.h"
#include "TessorCode/Audio/AudioMa.h"

namespace {

// Builds one shared audio world, then times two ways of starting the same clip on the same source
// and prints how they compare. The first call to W() creates the world, after main has begun, and
// later calls reuse it. Its constructor leaves one channel of the pool idle, and both benchmarks
// stop that channel's source at the end of a round, so the next round finds it idle again.
struct World {
    World() {
        engine::Log::SetConsoleOutput(false);
        engine::PlayerLoop::Reset();
        engine::SceneRegistry::Create("Bench");
        std::printf("audio output: %s\n", engine::AudioDevice::deviceName().c_str());
        shot.reset(engine::AudioClip::Create("SFXshot", 22050, std::vector<float>(2205, 0.2f)));
        music.reset(engine::AudioClip::Create("BGMlong", 8000, std::vector<float>(80000, 0.1f)));
        // Set ahead of Init so the pool has 65 channels: 64 for the loop below to occupy and one
        // to spare.
        Tessor::AudioMa::mCacheCount = 65;
        Tessor::AudioMa::Init();
        Tessor::AudioMa::mClipDic["SFXshot"] = shot.get();
        Tessor::AudioMa::mClipDic["BGMlong"] = music.get();
        for (int i = 0; i < 64; ++i) Tessor::AudioMa::PlayAudio("BGMlong", false, 0.0f);
        // Index 64 is the 65th channel, the one the 64 plays above leave over.
        free = Tessor::AudioMa::mAudioDataList[64].AS.get();
    }
    std::unique_ptr<engine::AudioClip> shot, music;
    engine::AudioSource* free = nullptr;
};

World& W() {
    static World w;
    return w;
}

void BM_SourcePlayDirect(benchmark::State& state) {
    World& w = W();
    for (auto _ : state) {
        w.free->set_clip(w.shot.get());
        w.free->Play();
        w.free->Stop();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SourcePlayDirect);

void BM_AudioMaPlayAudio64Busy(benchmark::State& state) {
    World& w = W();
    for (auto _ : state) {
        Tessor::AudioMa::PlayAudio("SFXshot", false, 0.0f);
        w.free->Stop();
    }
    // Only the spare source is stopped in the loop. Plays landing elsewhere would use up channels
    // and grow the list past 65. The error makes the reporter drop this run, so the ratio reads
    // "not measured".
    if (Tessor::AudioMa::mAudioDataList.size() != 65)
        state.SkipWithError("the pool grew: a busy channel was free");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AudioMaPlayAudio64Busy);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"BM_AudioMaPlayAudio64Busy", "BM_SourcePlayDirect", "at most 2x"}});
}
