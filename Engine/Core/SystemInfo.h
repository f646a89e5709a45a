#pragma once
// Facts about the machine the game runs on.

namespace engine {

// Facts about the machine the game runs on.
class SystemInfo {
public:
    // The processors this process may run on: the CPUs in its affinity mask (so a run
    // pinned with taskset or a container's CPU set counts only those), at least 1.
    static int processorCount();
};

}  // namespace engine
