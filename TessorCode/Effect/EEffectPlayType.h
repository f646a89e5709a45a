#pragma once
// How EffectUnitMB places its effect each frame.
#include <cstdint>

namespace Tessor {

enum class EEffectPlayType : int32_t { Normal = 0, Bind = 1, BindPosition = 2, Track = 3, Motion = 4 };

}  // namespace Tessor
