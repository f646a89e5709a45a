/*
 * Checks how audio files become clips: decoded facts, rejected files, clips built from samples in
 * code, and limits on the length a header may claim. The file tests write into a temporary folder
 * and load through Resources by path without extension, while the header test hands bytes straight
 * to the decoder. Refused input is expected to give a null clip and an error text, which the
 * Resources path writes to the log and Decode returns through its string argument.
 */
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Engine/Assets/Resources.h"
#include "Engine/Audio/AudioClip.h"
#include "Tests/Engine/Audio/AudioFixtures.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {
namespace {

class AudioClipTest : public EngineTest {
protected:
    TempAudioFolder folder;
};

// The format combines libsndfile's container and sample encoding flags; the remaining numbers are
// both the input for the written tone and the facts expected of the clip.
struct ClipCase {
    const char* file;
    int format;
    int channels;
    int rate;
    float seconds;
};

TEST_F(AudioClipTest, DecodesWavAndOggWithTheirFacts) {
    const ClipCase cases[] = {
        {"Audio/beep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 0.5f},
        {"Audio/wide.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 0.25f},
        {"Sfx/hum.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_FALSE(folder.WriteTone(c.file, c.seconds, c.channels, c.rate, c.format).empty());
        // Resources are asked for without extension, so "Audio/beep.wav" is loaded as
        // "Audio/beep".
        std::string path = std::filesystem::path(c.file).replace_extension().string();
        auto* clip = Resources::Load<AudioClip>(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), std::filesystem::path(c.file).stem().string());
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_NEAR(clip->length(), c.seconds, 0.002f);
        EXPECT_NEAR(clip->samples(), c.seconds * c.rate, 2);
        // samples() counts frames, not single values: the stereo case has 0.25 * 44100 = 11025
        // frames and so 22050 values in data().
        EXPECT_EQ(clip->data().size(), static_cast<size_t>(clip->samples() * c.channels));
    }
    EXPECT_EQ(log->Count(LogType::Error), 0);
}

TEST_F(AudioClipTest, BadFilesLogOneErrorNamingTheFileAndGiveNoClip) {
    // A real file cut in the middle of its samples.
    auto good = folder.WriteTone("Audio/whole.wav", 0.5f);
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first half keeps the start of the file, so the data ends before the length its header
    // was written for.
    folder.WriteBytes("Audio/cut.wav", bytes.substr(0, bytes.size() / 2));
    folder.WriteBytes("Audio/noise.wav", std::string(300, '\x5a'));
    folder.WriteBytes("Audio/empty.ogg", "");
    folder.WriteBytes("Audio/song.mp3", "ID3\x03\x00 not really");

    for (const char* name : {"cut", "noise", "empty", "song"}) {
        SCOPED_TRACE(name);
        // The log is emptied for each file, so the count of one error belongs to that file alone.
        log->Clear();
        EXPECT_EQ(Resources::Load<AudioClip>(std::string("Audio/") + name), nullptr);
        auto lines = log->lines();
        ASSERT_EQ(log->Count(LogType::Error), 1);
        EXPECT_NE(lines.back().text.find(std::string("Audio/") + name), std::string::npos)
            << lines.back().text;
    }
}

TEST_F(AudioClipTest, ClipsMadeInCode) {
    // The caller owns the clip that Create returns. 4000 mono samples at 8000 per second give the
    // 0.5 s checked below.
    std::unique_ptr<AudioClip> c(AudioClip::Create("tone", 8000, std::vector<float>(4000, 0.25f)));
    EXPECT_EQ(c->name(), "tone");
    EXPECT_FLOAT_EQ(c->length(), 0.5f);
    EXPECT_EQ(c->channels(), 1);
    // Float samples are stored as integers on a 16-bit scale: 0.25 * 32768 = 8192.
    EXPECT_EQ(c->data()[0], 8192);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {

namespace {

// A FLAC stream header alone (42 bytes) whose STREAMINFO claims `frames` samples.
std::vector<uint8_t> FlacHeaderClaiming(uint64_t frames, uint32_t rate = 44100) {
    // The final 34 is the length of the block that follows: 10 bytes of sizes, 8 packed bytes and
    // 16 zero bytes. With these first 8 bytes that makes 42.
    std::vector<uint8_t> b = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34};
    b.insert(b.end(), {0x10, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0, 0});  // block sizes 4096, frame sizes unknown
    // 20 bits rate, 3 bits channels - 1 (0), 5 bits bits per sample - 1 (15), 36 bits of frames.
    const uint64_t packed = (uint64_t(rate) << 44) | (uint64_t(15) << 36) | (frames & 0xFFFFFFFFFull);
    // FLAC stores its numbers with the highest byte first, so the packed value is written from the
    // top down.
    for (int i = 7; i >= 0; --i) b.push_back(static_cast<uint8_t>(packed >> (8 * i)));
    b.resize(b.size() + 16, 0);  // MD5
    return b;
}

// Reads the process's peak resident memory from Linux's status file. The peak does not fall when
// memory is freed, so the difference of two readings reveals even a short-lived large allocation.
// Gives 0 if the file or the line cannot be found.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

}  // namespace

// A header may claim any length: it is held to the clip's bounds before anything
// is allocated (2^30 frames in 42 bytes once took 2 GB).
TEST_F(AudioClipTest, AHeaderClaimingMoreThanTheFileCanHoldIsRefusedBeforeDecoding) {
    const std::vector<uint8_t> flac = FlacHeaderClaiming(uint64_t(1) << 30);
    ASSERT_EQ(flac.size(), 42u);
    const long before = PeakKilobytes();
    std::string error;
    EXPECT_EQ(AudioClip::Decode("claim", flac, error), nullptr);
    EXPECT_NE(error.find("the header claims 1073741824 sample frames, more than"), std::string::npos)
        << error;
    // The limit is 64 MB, far below what decoding the claimed frames would need, yet wide enough
    // for ordinary test overhead.
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
    // Ten minutes is the longest clip, whatever the file's size.
    const size_t huge =
        sizeof(size_t) >= 8 ? size_t(uint64_t(1) << 40) : SIZE_MAX;  // 1 TB, or all a 32-bit size holds
    // Here the file size allows more than the time limit does, so the result is 600 s * 48000 =
    // 28800000 frames.
    EXPECT_EQ(AudioClip::MaxFrames(48000, 2, huge), 600 * 48000);
    // Here the file size decides: 100 bytes at 512 values each, shared by 2 channels, give 25600
    // frames.
    EXPECT_EQ(AudioClip::MaxFrames(48000, 2, 100), 100 * 512 / 2);
}

}  // namespace engine::test
