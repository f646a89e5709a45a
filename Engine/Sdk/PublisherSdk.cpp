/*
 * Counts the set-up calls of this run in a file-local counter and logs one line for each.
 */
#include "Engine/Sdk/PublisherSdk.h"

#include "Engine/Core/Log.h"

namespace engine {

namespace {
int gSetupCount = 0;
}

void PublisherSdk::Setup() {
    ++gSetupCount;
    Log::Info("PublisherSdk: set up (advertising, analytics and consent are not available in this build)");
}

int PublisherSdk::setupCount() { return gSetupCount; }

}  // namespace engine
