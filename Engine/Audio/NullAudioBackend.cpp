// The output of machines without a sound device: accepts every call, plays
// nothing. Sources keep their playing state on game time either way.
#include "Engine/Audio/AudioBackend.h"

namespace engine {
namespace {

class NullAudioBackend final : public AudioBackend {
public:
    bool isNull() const override { return true; }
    std::string name() const override { return "null"; }
    unsigned int CreateVoice() override { return ++next_; }
    void DestroyVoice(unsigned int) override {}
    void Start(unsigned int, AudioClip*, float, const VoiceParams&) override {}
    void Stop(unsigned int) override {}
    void Pause(unsigned int) override {}
    void Resume(unsigned int) override {}
    void Update(unsigned int, const VoiceParams&) override {}
    void SetListener(const Vector3&, const Vector3&, const Vector3&, float) override {}
    void ReleaseClip(AudioClip*) override {}

private:
    unsigned int next_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

}  // namespace engine
