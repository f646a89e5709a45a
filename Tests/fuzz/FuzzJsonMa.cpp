// A JsonMa record file's text read into a reflected record.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Resources/JsonMa.h"

namespace {

struct FuzzInner {
    float speed = 0;
    std::vector<std::string> names;
};

// FuzzInner appears both as a single member and as a list element, so nested records are read in
// both positions.
struct FuzzRecord {
    int score = 0;
    double best = 0;
    bool unlocked = false;
    std::string player;
    std::vector<int> levels;
    FuzzInner inner;
    std::vector<FuzzInner> history;
};

}  // namespace

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<FuzzInner>("Fuzz.Inner")
        .Constructible()
        .Field("speed", &FuzzInner::speed)
        .Field("names", &FuzzInner::names);
    Class<FuzzRecord>("Fuzz.Record")
        .Constructible()
        .Field("score", &FuzzRecord::score)
        .Field("best", &FuzzRecord::best)
        .Field("unlocked", &FuzzRecord::unlocked)
        .Field("player", &FuzzRecord::player)
        .Field("levels", &FuzzRecord::levels)
        .Field("inner", &FuzzRecord::inner)
        .Field("history", &FuzzRecord::history);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    // A fresh record for each input, so no value from an earlier one can reach the comparison
    // below.
    FuzzRecord r;
    // False means the text was refused, which is an accepted outcome and ends the run without
    // further checks.
    if (Tessor::JsonMa::ReadInto(std::string(reinterpret_cast<const char*>(data), size), rttr::instance(r),
                                 "fuzz")) {
        // What was read is written and read back to the same record.
        FuzzRecord back;
        // Text that ToJson produced from an accepted record has to be accepted again; a refusal
        // here is trapped as a fault.
        if (!Tessor::JsonMa::ReadInto(Tessor::JsonMa::ToJson(r), rttr::instance(back), {})) __builtin_trap();
        // Score, player and levels must match exactly. The other fields take the same round trip
        // but are not compared.
        if (back.score != r.score || back.player != r.player || back.levels != r.levels) __builtin_trap();
    }
    return 0;
}
