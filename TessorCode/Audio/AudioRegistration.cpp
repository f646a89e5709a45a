// Reflection of the audio records, so the configuration asset can be read
// from a data-asset file by type name.
#include "Engine/Reflect/Register.h"
#include "TessorCode/Audio/AudioConfig.h"
#include "TessorCode/Audio/AudioData.h"
#include "TessorCode/Audio/AudioSerObj.h"
#include "TessorCode/Audio/EAudioType.h"

// The quoted names are the ones reflection knows, so they must stay in step with the data files
// even if a C++ member is renamed. AudioSerObj holds its entries in configs, which is why
// AudioConfig is registered along with it. A field added to AudioConfig needs its own line here to
// be reachable by name; without one it would keep its default, as volume would stay 1. AudioData
// is left unregistered: it describes a live channel with its source and reservation flags, which
// AudioMa creates itself.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    using Tessor::EAudioType;
    rttr::registration::enumeration<EAudioType>("Tessor.PD.EAudioType")(
        rttr::value("Common", EAudioType::Common), rttr::value("SFX", EAudioType::SFX),
        rttr::value("BGM", EAudioType::BGM), rttr::value("TK", EAudioType::TK),
        rttr::value("Theme", EAudioType::Theme), rttr::value("All", EAudioType::All));

    using C = Tessor::AudioConfig;
    Class<C>("Tessor.AudioConfig")
        .Constructible()
        .Field("clip", &C::clip)
        .Field("fileName", &C::fileName)
        .Field("type", &C::type)
        .Field("volume", &C::volume)
        .Field("isLoop", &C::isLoop)
        .Field("ignoreTime", &C::ignoreTime)
        .Field("delay", &C::delay)
        .Field("mutexAudioNoPlay", &C::mutexAudioNoPlay)
        .Field("mutexAudioPlay", &C::mutexAudioPlay);

    Class<Tessor::AudioSerObj>("Tessor.AudioSerObj")
        .Constructible()
        .Field("configs", &Tessor::AudioSerObj::configs);

    using T = Tessor::AudioTypeConfig;
    Class<T>("Tessor.AudioTypeConfig")
        .Constructible()
        .Field("audioType", &T::audioType)
        .Field("typeStartChar", &T::typeStartChar)
        .Field("volume", &T::volume);

    using O = Tessor::AudioOptionTemp;
    Class<O>("Tessor.AudioOptionTemp")
        .Constructible()
        .Field("is3D", &O::is3D)
        .Field("minDistance", &O::minDistance)
        .Field("maxDistance", &O::maxDistance)
        .Field("pos", &O::pos);
}
