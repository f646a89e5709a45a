#pragma once
// One asset bundle whose assets ResourcesMa holds in memory.
#include <string>
#include <vector>

namespace Tessor {

// One asset bundle whose assets are held in memory.
class ABInfo {
public:
    std::string name;
    // Asset paths registered from this bundle, in registration order.
    std::vector<std::string> pathList;
};

}  // namespace Tessor
