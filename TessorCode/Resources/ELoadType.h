#pragma once
// The process-wide resource mode: where ResourcesMa::Load takes assets from.
#include <cstdint>
#include <string>

namespace Tessor::PD {

enum class ELoadType : int32_t {
    AB = 0,        // asset bundles; not implemented (every load throws)
    Editor = 1,    // the project's asset folder; a player build loads nothing
    Resource = 2,  // the engine's resources folder
    TestAB = 3,    // assets taken out of local bundles into ResourcesMa's memory tables
};

// "AB", "Editor", "Resource", "TestAB"; the number for any other value.
inline std::string ToString(ELoadType t) {
    switch (t) {
        case ELoadType::AB:
            return "AB";
        case ELoadType::Editor:
            return "Editor";
        case ELoadType::Resource:
            return "Resource";
        case ELoadType::TestAB:
            return "TestAB";
    }
    return std::to_string(static_cast<int32_t>(t));
}

}  // namespace Tessor::PD
