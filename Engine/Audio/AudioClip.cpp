/*
 * Makes clips of 16-bit samples, either from float buffers or by decoding a sound file already in
 * memory. Decode lets libsndfile read the bytes through the Mem callbacks, then checks the format,
 * the library's log and the claimed length before it reads samples piece by piece. Each failure
 * after opening closes the handle and returns nullptr with the error set, so a clip exists only
 * when every promised frame was read. A clip's destructor reports to AudioDevice.
 */
#include "Engine/Audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sndfile.h>

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Reflect/Register.h"

namespace engine {

namespace {

// libsndfile reads from memory through these callbacks.
struct MemoryFile {
    // Borrowed, not copied: the vector must outlive the SNDFILE that reads through it, as the
    // caller's buffer does in Decode.
    const std::vector<uint8_t>* bytes;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : size;
    // Seeking stops at either end instead of failing. With 100 bytes, SEEK_END and -10 gives 90,
    // while SEEK_END and +10 stays at 100. This keeps pos within the range MemRead relies on.
    f->pos = std::clamp<sf_count_t>(base + offset, 0, size);
    return f->pos;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
    // A request past the end is shortened to what is left, and at the end 0 is returned, which
    // tells the library there is no more data.
    sf_count_t n = std::min(count, size - f->pos);
    if (n <= 0) return 0;
    std::memcpy(ptr, f->bytes->data() + f->pos, static_cast<size_t>(n));
    f->pos += n;
    return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// libsndfile reads a WAV whose data chunk runs past the end of the file as far
// as it goes and only notes "data : N (should be M)" in its log: that is a
// truncated file, refused here.
std::string TruncationNote(SNDFILE* sf) {
    char buf[4096] = {};
    // One byte less than the buffer is offered, so the zero fill always leaves a terminator for
    // the string built from it.
    sf_command(sf, SFC_GET_LOG_INFO, buf, sizeof buf - 1);
    std::string log(buf);
    size_t pos = 0;
    while (pos < log.size()) {
        size_t end = log.find('\n', pos);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(pos, end - pos);
        if (line.rfind("data", 0) == 0 && line.find("(should be") != std::string::npos)
            return "truncated (" + line + ")";
        pos = end + 1;
    }
    return {};
}

}  // namespace

int64_t AudioClip::MaxFrames(int frequency, int channels, size_t fileBytes) {
    if (frequency <= 0 || channels <= 0) return 0;
    const int64_t byLength = static_cast<int64_t>(kMaxSeconds) * frequency;
    // The smaller limit wins. A 42-byte mono file at 44100 Hz could last 26460000 frames by
    // length, but its size allows 42 * 512 / 1 = 21504, so that is the result.
    const int64_t bySize = static_cast<int64_t>(fileBytes) * kMaxSamplesPerByte / channels;
    return std::min(byLength, bySize);
}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> pcm)
    : Object(std::move(name)), channels_(channels), frequency_(frequency), pcm_(std::move(pcm)) {
    // Counts whole frames only: 7 values in 2 channels give 3. Zero channels give 0 instead of a
    // division by zero.
    samples_ = channels_ > 0 ? static_cast<int>(pcm_.size() / static_cast<size_t>(channels_)) : 0;
}

// Runs while the samples still exist, since members are destroyed after this body.
AudioClip::~AudioClip() { AudioDevice::ReleaseClip(this); }

AudioClip* AudioClip::Create(const std::string& name, int frequency, const std::vector<float>& mono) {
    std::vector<int16_t> pcm(mono.size());
    // Clamping comes before scaling because 1.5 would become about 49150, which does not fit 16
    // bits. In range, 0.5 gives 16383.5 and rounds to 16384.
    for (size_t i = 0; i < mono.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f));
    return new AudioClip(name, 1, frequency, std::move(pcm));
}

AudioClip* AudioClip::Decode(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error) {
    MemoryFile file{&bytes};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) {
        // There is no handle after a failed open, so the library's general error text is asked for
        // with nullptr.
        error = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels <= 0 || info.channels > 8 || info.samplerate <= 0 || info.samplerate > kMaxFrequency ||
        info.frames <= 0) {
        error = info.frames <= 0 ? "the file holds no samples" : "unsupported channel count or sample rate";
        sf_close(sf);
        return nullptr;
    }
    if (std::string note = TruncationNote(sf); !note.empty()) {
        error = note;
        sf_close(sf);
        return nullptr;
    }
    // What the header claims is bounded before anything is allocated: by the
    // longest clip there is, and by what the file's size can hold (a 42-byte
    // file claiming 2^30 frames is refused, not zero-filled).
    const int64_t frameLimit = MaxFrames(info.samplerate, info.channels, bytes.size());
    if (info.frames > frameLimit) {
        error = "the header claims " + std::to_string(info.frames) + " sample frames, more than " +
                std::to_string(frameLimit) + " (" + std::to_string(kMaxSeconds) +
                " s at most, and no more than the file's size can hold)";
        sf_close(sf);
        return nullptr;
    }
    // Decoded in pieces: the vector grows with what the data really holds.
    std::vector<int16_t> pcm;
    const int64_t kChunkFrames = 65536;
    // The check above allows at most 8 channels, so this buffer never exceeds 65536 * 8 = 524288
    // values.
    std::vector<int16_t> chunk(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(info.channels));
    sf_count_t got = 0;
    while (got < info.frames) {
        const sf_count_t n =
            sf_readf_short(sf, chunk.data(), std::min<sf_count_t>(kChunkFrames, info.frames - got));
        // Ends the loop when data runs out early; got then stays below info.frames and the clip is
        // refused below. A full read of 100000 frames takes two rounds, 65536 and 34464.
        if (n <= 0) break;
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n * info.channels));
        got += n;
    }
    // The error and its text are fetched before closing, because the handle cannot be asked
    // afterwards.
    int err = sf_error(sf);
    std::string errText = err ? sf_strerror(sf) : std::string();
    sf_close(sf);
    // A header that promises more frames than the data holds is a truncated file.
    if (got < info.frames || err) {
        error = err ? errText
                    : "truncated: " + std::to_string(got) + " of " + std::to_string(info.frames) +
                          " sample frames present";
        return nullptr;
    }
    return new AudioClip(name, info.channels, info.samplerate, std::move(pcm));
}

}  // namespace engine

// Registers getters alone, so reflection can read a clip's format and length but neither change
// them nor reach the samples.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<engine::AudioClip>("AudioClip")
        .ReadOnlyProperty("length", &engine::AudioClip::length)
        .ReadOnlyProperty("channels", &engine::AudioClip::channels)
        .ReadOnlyProperty("frequency", &engine::AudioClip::frequency)
        .ReadOnlyProperty("samples", &engine::AudioClip::samples);
}
