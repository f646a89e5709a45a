// GM console speed: framing throughput against a plain copy of the same bytes,
// and the command runner's rate for an assignment through a two-member chain.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Bench/Support/Ratios.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/GM/BufferVerify.h"
#include "TessorCode/GM/MinCSRef.h"

namespace {

// The inner half of the chain stats.hp, held by value in BenchTank, so an assignment has to reach
// the component's own struct to be seen there. hp starts at 0, which tells a landed 10 from none.
struct BenchStats {
    int hp = 0;
};

class BenchTank : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    BenchStats stats;
};

constexpr size_t kFrame = 1024;
constexpr size_t kFrames = 1024;  // 1 MiB per iteration
// Not a multiple of kFrame, so reads cut frames: the first 2500 bytes hold two whole frames and
// 452 bytes of a third.
constexpr size_t kRead = 2500;    // the console's read size

std::vector<uint8_t> MakeStream() {
    std::vector<uint8_t> wire;
    // Six bytes are left for what SendRPC adds around the content, so that a frame comes to kFrame
    // bytes.
    const std::string content(kFrame - 6, 'x');
    for (size_t i = 0; i < kFrames; ++i) {
        auto f = Tessor::BufferVerify::SendRPC(1, content);
        wire.insert(wire.end(), f.begin(), f.end());
    }
    return wire;
}

void BM_ReceiveStream(benchmark::State& state) {
    const auto wire = MakeStream();
    // Kept across reads, since a frame cut by one read is finished by the next.
    Tessor::BufferVerify::BufferInfo info;
    size_t frames = 0;
    for (auto _ : state) {
        for (size_t off = 0; off < wire.size(); off += kRead) {
            Tessor::BufferVerify::ReceiveStream(wire.data() + off, std::min(kRead, wire.size() - off), info);
            // One read can complete several frames. Clear makes room for the next, and the call
            // with no new bytes takes it from those already received, until none is complete.
            while (info.isFull) {
                ++frames;
                benchmark::DoNotOptimize(info.contentAry.data());
                info.Clear();
                Tessor::BufferVerify::ReceiveStream(nullptr, 0, info);
            }
        }
    }
    if (frames != kFrames * state.iterations()) state.SkipWithError("frames lost");
    state.SetBytesProcessed(static_cast<int64_t>(wire.size() * state.iterations()));
    // Bytes are counted as items here and in the memcpy benchmark, so time per item is time per
    // byte on both sides.
    state.SetItemsProcessed(static_cast<int64_t>(wire.size() * state.iterations()));
}
BENCHMARK(BM_ReceiveStream);

void BM_MemcpySameBytes(benchmark::State& state) {
    const auto wire = MakeStream();
    std::vector<uint8_t> out(wire.size());
    for (auto _ : state) {
        std::memcpy(out.data(), wire.data(), wire.size());
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the copied bytes as read, so the memcpy cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(wire.size() * state.iterations()));
    state.SetItemsProcessed(static_cast<int64_t>(wire.size() * state.iterations()));
}
BENCHMARK(BM_MemcpySameBytes);

void BM_RunCodeChainAssignment(benchmark::State& state) {
    engine::PlayerLoop::Reset();
    engine::Log::SetConsoleOutput(false);
    engine::SceneRegistry::Create("Bench");
    auto* go = engine::SceneObject::Create("Tank");
    auto* tank = go->AddComponent<BenchTank>();
    for (auto _ : state) Tessor::MinCSRef::RunCode(go, "stats.hp = 10;");
    if (tank->stats.hp != 10) state.SkipWithError("assignment did not land");
    state.SetItemsProcessed(state.iterations());
    engine::PlayerLoop::Reset();
}
BENCHMARK(BM_RunCodeChainAssignment);

}  // namespace

// The command names its members as text, so the registered names must match "stats" and "hp".
RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<BenchStats>("BenchStats").Constructible().Field("hp", &BenchStats::hp);
    Class<BenchTank>("BenchTank").Constructible().Field("stats", &BenchTank::stats);
}

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"BM_ReceiveStream", "BM_MemcpySameBytes",
                                  "framing per byte vs memcpy; absolute target >= 500 MB/s"}});
}
