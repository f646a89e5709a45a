#pragma once
// Kinds of sound, taken from a sound's name prefix.
#include <cstdint>

namespace Tessor::PD {

enum class EAudioType : int32_t {
    Common = 0,
    SFX = 1,
    BGM = 2,
    TK = 3,
    Theme = 4,
    All = 5,  // only as an argument of a stop request
};

}  // namespace Tessor::PD

namespace Tessor {
using PD::EAudioType;
}  // namespace Tessor
