// The framework's benchmarks, with their ratios measured in the same run.
#include "Bench/Support/Ratios.h"
#include "Engine/Core/LogCapture.h"

int main(int argc, char** argv) {
    engine::LogCapture quiet(true);
    return bench::RunWithRatios(argc, argv,
                                {{"BM_EventMaNotify", "BM_DirectStdFunctions", "at most 2x"},
                                 {"BM_CoroutineToolPass", "BM_PlainLoop", "per-frame pass"}});
}
