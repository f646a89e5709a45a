// ParseTwo of a 10,000 x 10 table against splitting and converting the same
// cells by hand with std::from_chars into the same records (target: at most
// 1.3x), and RefGetFieldVal against a direct field read (target: at most 20x;
// the same read through an rttr::instance for reference).
#include <benchmark/benchmark.h>

#include <charconv>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Bench/Support/Ratios.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Reflection/RefStatic.h"
#include "TessorCodeTool/Database/CfgMa.h"

namespace {

// Times two jobs, each by the framework's way and by a hand-written one: turning a table's text
// into a map of records, and reading one field of a record. Both parsers take the same text from
// Table and fill BenchRow objects, so their times compare directly. The reflected reads find the
// field by the name given in the registration block, while the direct read goes through a pointer.
// In main the benchmarks are paired by their registered names.
constexpr int kRows = 10000;

struct BenchRow : Database::BaseOrm {
    // The macro leaves the access private, hence the public label after it; the benchmarks read
    // the fields directly.
    RTTR_ENABLE(Database::BaseOrm)
public:
    int32_t id = 0;
    int32_t hp = 0;
    int32_t atk = 0;
    int32_t def = 0;
    float speed = 0;
    float range = 0;
    float rate = 0;
    double weight = 0;
    std::string name;
    std::string icon;
};

// Built on the first call and kept for the run, so views into it stay valid. Row 57 reads
// "57,107,12,7,2.5,10.25,0.5,1234.5,Tank57,Icons/tank", its hp being 100 + 57 % 50.
const std::string& Table() {
    static const std::string text = [] {
        std::string t =
            "id:int,hp:int,atk:int,def:int,speed:float,range:float,rate:float,weight:double,"
            "name:string,icon:string\n";
        for (int i = 0; i < kRows; ++i)
            t += std::to_string(i) + "," + std::to_string(100 + i % 50) + ",12,7,2.5,10.25,0.5,1234.5,Tank" +
                 std::to_string(i) + ",Icons/tank\n";
        return t;
    }();
    return text;
}

void BM_ParseTwo(benchmark::State& state) {
    for (auto _ : state) {
        // Made anew and destroyed within each iteration, so freeing the records is timed too, as
        // in the hand-written version.
        Database::CfgMa::Dic<BenchRow> dic;
        Database::CfgMa::ParseTwo<BenchRow>("Bench", Table(), dic);
        benchmark::DoNotOptimize(dic);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

template <typename T>
T Num(std::string_view s) {
    // Text that is no number, or one out of range, leaves this zero in place, since the error code
    // is not looked at.
    T v{};
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

void BM_HandSplitFromChars(benchmark::State& state) {
    for (auto _ : state) {
        std::map<int32_t, std::shared_ptr<BenchRow>> dic;
        std::string_view text = Table();
        // Skips the header line; columns are taken by position here.
        size_t start = text.find('\n') + 1;
        std::string_view cells[10];
        while (start < text.size()) {
            // Every row ends in a newline, the last one too, so one is always found and start
            // finally equals the text's size.
            size_t end = text.find('\n', start);
            std::string_view line = text.substr(start, end - start);
            start = end + 1;
            size_t c = 0, p = 0;
            for (; c < 10; ++c) {
                // For "57,107,12" the first comma is at 2, giving "57" and p = 3; the next at 6
                // gives "107". The tenth cell has no comma after it and takes the rest.
                size_t q = line.find(',', p);
                cells[c] = line.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p);
                if (q == std::string_view::npos) break;
                p = q + 1;
            }
            auto r = std::make_shared<BenchRow>();
            r->id = Num<int32_t>(cells[0]);
            r->hp = Num<int32_t>(cells[1]);
            r->atk = Num<int32_t>(cells[2]);
            r->def = Num<int32_t>(cells[3]);
            r->speed = Num<float>(cells[4]);
            r->range = Num<float>(cells[5]);
            r->rate = Num<float>(cells[6]);
            r->weight = Num<double>(cells[7]);
            r->name.assign(cells[8]);
            r->icon.assign(cells[9]);
            // The key is read while r still holds the record: std::move only casts, and the
            // assignment does the moving.
            dic[r->id] = std::move(r);
        }
        benchmark::DoNotOptimize(dic);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RefGetFieldVal(benchmark::State& state) {
    BenchRow row;
    row.hp = 7;
    for (auto _ : state) {
        rttr::variant v = Tessor::RefStatic::RefGetFieldVal(row, "hp", false);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}

// The object handed over as an rttr::instance: the general path (its dynamic
// class and the field's place found through RTTR on every read).
void BM_RefGetFieldValByInstance(benchmark::State& state) {
    BenchRow row;
    row.hp = 7;
    for (auto _ : state) {
        rttr::variant v = Tessor::RefStatic::RefGetFieldVal(rttr::instance(row), "hp", false);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DirectFieldRead(benchmark::State& state) {
    BenchRow row;
    row.hp = 7;
    // The pointer itself is volatile, so it is loaded again on each pass and the compiler cannot
    // fold the read into the constant 7.
    BenchRow* volatile p = &row;
    for (auto _ : state) {
        int32_t v = p->hp;
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ParseTwo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandSplitFromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefGetFieldVal);
BENCHMARK(BM_RefGetFieldValByInstance);
BENCHMARK(BM_DirectFieldRead);

}  // namespace

// Runs during static initialisation, before main, so the names are known when the benchmarks
// start.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<BenchRow>("BenchRow")
        .Constructible()
        .Field("id", &BenchRow::id)
        .Field("hp", &BenchRow::hp)
        .Field("atk", &BenchRow::atk)
        .Field("def", &BenchRow::def)
        .Field("speed", &BenchRow::speed)
        .Field("range", &BenchRow::range)
        .Field("rate", &BenchRow::rate)
        .Field("weight", &BenchRow::weight)
        .Field("name", &BenchRow::name)
        .Field("icon", &BenchRow::icon);
}

int main(int argc, char** argv) {
    engine::LogCapture quiet(true);
    // These strings must match the benchmark function names; renaming a function means changing
    // its pair here.
    return bench::RunWithRatios(argc, argv,
                                {{"BM_ParseTwo", "BM_HandSplitFromChars", "at most 1.3x"},
                                 {"BM_RefGetFieldVal", "BM_DirectFieldRead", "at most 20x"},
                                 {"BM_RefGetFieldValByInstance", "BM_DirectFieldRead", "for reference"}});
}
