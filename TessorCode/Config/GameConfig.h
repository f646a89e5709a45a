#pragma once
// The build's resource mode, copied into resource loading when the component
// wakes, and a preload of asset bundles into resource loading's memory tables.
#include <string>
#include <vector>

#include "Engine/Core/Routine.h"
#include "TessorCode/Core/MaMono.h"
#include "TessorCode/Resources/ELoadType.h"

namespace Tessor {

// The game configuration component: the resource mode and the bundle preload.
class GameConfig final : public MaMono<GameConfig> {
    RTTR_ENABLE(MaMono<GameConfig>)
public:
    PD::ELoadType loadType = PD::ELoadType::Editor;

    void Awake() override;

    // Preloads the bundles in a routine hosted on this component; notifies
    // ABLoadCompleteArgs when all are in.
    void LoadAB(std::vector<std::string> abNameAry);
    engine::Routine CorLoadAB(std::vector<std::string> abNameAry);
};

}  // namespace Tessor
