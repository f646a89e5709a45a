#pragma once
// The effects manager (a component manager under the framework root's "effect" child).
#include "TessorCode/Core/MaMono.h"

namespace Tessor {

class EffectMa : public MaMono<EffectMa> {
    RTTR_ENABLE(MaMono<EffectMa>)
};

}  // namespace Tessor
