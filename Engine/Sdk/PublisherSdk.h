#pragma once
// Stand-in for the publisher's advertising, analytics and consent SDK: the
// game makes its one set-up call when its entry object wakes.
namespace engine {

// The stand-in for the publisher's SDK.
class PublisherSdk {
public:
    // Logs one information line; later calls do the same (the SDK keeps no state here).
    static void Setup();
    // Number of Setup calls so far in this run.
    static int setupCount();
};

}  // namespace engine
