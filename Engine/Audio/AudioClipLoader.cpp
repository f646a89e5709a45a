// Plugs audio clips into the asset store: .wav and .ogg files in the resources
// folder and in bundles.
#include <string>

#include "Engine/Assets/AssetLoaders.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/Log.h"

namespace engine {
namespace {

const bool registered = [] {
    Resources::RegisterLoader(
        {".wav", ".ogg"}, rttr::type::get<AudioClip>(),
        [](const std::string& path, const std::vector<uint8_t>& bytes) {
            std::string error;
            std::unique_ptr<Object> clip(AudioClip::Decode(AssetLoaders::BareName(path), bytes, error));
            if (!clip) Log::Error("AudioClip: cannot decode '" + path + "': " + error);
            return clip;
        });
    // Sound files of other formats are refused with a clear line instead of
    // silently giving nothing.
    Resources::RegisterLoader(
        {".mp3", ".flac", ".aif", ".aiff", ".m4a", ".wma"}, rttr::type::get<AudioClip>(),
        [](const std::string& path, const std::vector<uint8_t>&) {
            Log::Error("AudioClip: unsupported audio format '" + AssetLoaders::ExtensionOf(path) + "' in '" +
                       path + "' (clips are .wav or .ogg)");
            return std::unique_ptr<Object>();
        });
    return true;
}();

}  // namespace
}  // namespace engine
