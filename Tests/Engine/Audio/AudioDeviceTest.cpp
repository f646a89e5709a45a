/*
 * Tests how the output device is chosen, replaced and closed, and that real sound comes out of it.
 * The device opens on first use, so a test shuts it down, changes the environment or the forced
 * null setting, and then asks for it again. That state belongs to the process and is reset in
 * TearDown. Most checks use engine time and the log; the mix test waits on the wall clock, and the
 * stderr test works in a child process.
 */
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioSource.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {
namespace {

class AudioDeviceTest : public EngineTest {
protected:
    // The base class finishes first, while a device can still be there for what it tears down. The
    // rest undoes a forced backend or variable, so the next test makes its own choice.
    void TearDown() override {
        EngineTest::TearDown();
        AudioDevice::Shutdown();
        AudioDevice::ClearForcedNull();
        unsetenv("TANK_AUDIO");
    }
    // Counts plain log lines that contain the text; warnings and errors are left out.
    int InfoLines(const char* part) {
        int n = 0;
        for (const auto& l : log->lines())
            if (l.type == LogType::Log && l.text.find(part) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(AudioDeviceTest, NullBackendWhenForcedOrWithoutDeviceSaysSoOnce) {
    AudioDevice::Shutdown();
    setenv("TANK_AUDIO", "null", 1);
    EXPECT_TRUE(AudioDevice::isNull());
    // The first call opens the backend and logs the reason. This one finds it open and must not
    // log again.
    EXPECT_TRUE(AudioDevice::isNull());
    EXPECT_EQ(InfoLines("TANK_AUDIO=null"), 1);

    unsetenv("TANK_AUDIO");
    // The choice is made when the device opens, so a changed variable has no effect until the old
    // device is shut down.
    AudioDevice::Shutdown();
    AudioDevice::UseNull();
    EXPECT_EQ(AudioDevice::deviceName(), "null");
    EXPECT_EQ(InfoLines("null audio backend in use (headless)"), 1);

    AudioDevice::ClearForcedNull();
    AudioDevice::Shutdown();
    log->Clear();
    // The result depends on the machine, so both outcomes are accepted: one line when no device
    // opens, and an empty log when one does.
    bool isNull = AudioDevice::isNull();
    AudioDevice::isNull();
    if (isNull)
        EXPECT_EQ(InfoLines("no sound device could be opened"), 1);
    else
        EXPECT_EQ(log->size(), 0u);
}

TEST_F(AudioDeviceTest, SourcesKeepPlayingAcrossAChangeOfOutput) {
    // 8000 samples at 8000 per second make one second of sound.
    std::unique_ptr<AudioClip> clip(AudioClip::Create("c", 8000, std::vector<float>(8000, 0.1f)));
    auto* s = SceneObject::Create("S")->AddComponent<AudioSource>();
    s->set_clip(clip.get());
    s->set_spatialBlend(1.0f);
    s->Play();
    Step(5);
    AudioDevice::Shutdown();
    AudioDevice::UseNull();
    // Five frames and half a second have passed, less than the clip's one second, so the source
    // must still play on the new backend. The next half second takes it past the end.
    StepSeconds(0.5f);
    EXPECT_TRUE(s->isPlaying());
    s->set_volume(0.5f);
    StepSeconds(0.5f);
    EXPECT_FALSE(s->isPlaying());
}

// OpenAL Soft's "wave" driver writes the real mix to a file. The mixer runs on
// the wall clock, so this one test waits real time for the sound to be mixed.
TEST_F(AudioDeviceTest, RealMixReachesTheWaveDriversFile) {
    // The process id keeps test processes that run side by side out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("tank-wave-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto conf = dir / "alsoft.conf";
    auto out = dir / "mix.wav";
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << out.string() << "\n";
    // Must be set before OpenAL Soft first reads its configuration in this process; a later change
    // is not seen.
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    unsetenv("TANK_AUDIO");
    AudioDevice::Shutdown();
    AudioDevice::ClearForcedNull();
    if (AudioDevice::isNull())
        GTEST_SKIP() << "OpenAL Soft did not open its wave driver (it reads ALSOFT_CONF once per process: "
                        "run this test in a process of its own, as ctest does)";

    std::vector<float> tone(8000);
    // A step of 0.2 radians at 16000 samples per second is about 509 Hz, with a peak of 0.8.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.8f * std::sin(static_cast<float>(i) * 0.2f);
    std::unique_ptr<AudioClip> clip(AudioClip::Create("tone", 16000, tone));  // 0.5 s
    auto* cam = SceneObject::Create("Main Camera");
    cam->AddComponent<AudioListener>();
    auto* src = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    src->transform()->set_position(Vector3(0, 0, 2));
    src->set_spatialBlend(1.0f);
    src->set_clip(clip.get());
    src->Play();
    // Longer than the 0.5 s tone, to leave time for the device to start and for the mixer to work
    // through the clip.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < until) {
        // Each pass advances the engine by 0.02 s and then sleeps for 20 ms, so engine time and
        // the mixer's real time stay close.
        Step(1, 0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    AudioDevice::Shutdown();  // finishes the file

    SF_INFO info{};
    SNDFILE* f = sf_open(out.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << "the wave driver wrote no readable file at " << out;
    std::vector<float> pcm(static_cast<size_t>(info.frames * info.channels));
    sf_read_float(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(f);
    size_t loud = 0;
    // Counts single values over all channels. The file may hold silence around the tone, so the
    // test asks for enough loud values rather than a loud average.
    for (float v : pcm)
        if (std::abs(v) > 0.05f) ++loud;
    EXPECT_GT(loud, 1000u) << "the mix is silent (" << pcm.size() << " samples)";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {

// The sound libraries' own diagnostics ("ALSA lib ...", "AL lib: (EE) ...") stay
// off stderr while a device is tried, on machines with a card or without one.
TEST(AudioDeviceOutputTest, OpeningTheDeviceWritesNothingOnStderr) {
    char path[] = "/tmp/audio-stderr-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Redirecting descriptor 2 in a child leaves the test runner's own stderr alone.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(fd, 2);
        unsetenv("TANK_AUDIO");
        // A log level inherited from the caller's environment could make OpenAL Soft print and
        // fail the test.
        unsetenv("ALSOFT_LOGLEVEL");
        Log::SetConsoleOutput(false);  // the engine's own lines are not the point here
        AudioDevice::ClearForcedNull();
        // Drops a device inherited from the parent, so that backend() below has to open one anew.
        AudioDevice::Shutdown();
        (void)AudioDevice::backend();
        AudioDevice::Shutdown();
        // Leaves without exit handlers and without flushing stdio buffers copied from the parent,
        // which would print the runner's pending output twice.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(fd);
    std::ifstream in(path);
    std::string err((std::istreambuf_iterator<char>(in)), {});
    std::remove(path);
    // A child that crashed early could also leave the file empty, so a normal exit is required
    // before the text counts. The file is already removed, so a failure here leaves nothing
    // behind.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(err, "");
}

}  // namespace engine::test
