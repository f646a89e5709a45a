// Runs a fuzz target over files: each argument is a file or a folder of files
// (a corpus). Exits non-zero when an argument cannot be read or holds no input at all.
// An input is a fault, as under the fuzzer, when it runs longer than FUZZ_TIMEOUT_MS
// (5000) or takes the process's resident memory more than FUZZ_RSS_MB (512) above
// what it held after its first, empty input: the replay aborts naming the input.
// Built by AFL++ (the fuzz preset) and started without arguments, the program is
// AFL++'s persistent driver instead: one process runs many inputs, handed over in
// shared memory, after a fork server that starts once the libraries are loaded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {

// FUZZ_REPLAY_VERBOSE=1 names each input before it runs, to find the one that fails.
const bool kVerbose = std::getenv("FUZZ_REPLAY_VERBOSE") != nullptr;

long FuzzEnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atol(text) : fallback;
}

// The peak resident memory of this process (a fresh count in each forked child), in MB.
long PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// What the process held once set up (after the first, empty input).
long g_baseMb = 0;

// Aborts (a fault) when the input just run took the process's memory past the limit.
void CheckMemory(const char* input) {
    static const long limitMb = FuzzEnvNumber("FUZZ_RSS_MB", 512);
    const long peak = PeakResidentMb();
    if (limitMb > 0 && peak - g_baseMb > limitMb) {
        std::fprintf(stderr,
                     "fuzz: %s: resident memory %ld MB, %ld MB over the %ld MB the process started with; the "
                     "limit is %ld MB\n",
                     input, peak, peak - g_baseMb, g_baseMb, limitMb);
        std::abort();
    }
}

void RunOnce(const uint8_t* data, size_t size, const char* input) {
    static const long limitMs = FuzzEnvNumber("FUZZ_TIMEOUT_MS", 5000);
    const auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(data, size);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
    if (limitMs > 0 && ms > limitMs) {
        std::fprintf(stderr, "fuzz: %s: ran %ld ms, over the limit of %ld ms\n", input, ms, limitMs);
        std::abort();
    }
    CheckMemory(input);
}

void StartUp() {
    // One empty input first, so that what a target sets up once is done before
    // the memory is measured (and, under AFL++, before the fork).
    static const uint8_t kNothing = 0;
    LLVMFuzzerTestOneInput(&kNothing, 0);
    g_baseMb = PeakResidentMb();
}

bool RunFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    if (kVerbose) std::fprintf(stderr, "fuzz replay: %s\n", p.c_str());
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so a read past its end is a sanitizer report.
    std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
    std::memcpy(input.get(), bytes.data(), bytes.size());
    RunOnce(input.get(), bytes.size(), p.c_str());
    return true;
}

int Replay(int argc, char** argv) {
    StartUp();
    size_t runs = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(argv[i], ec))
                if (e.is_regular_file()) files.push_back(e.path());
            for (const auto& f : files) runs += RunFile(f) ? 1 : 0;
        } else if (RunFile(argv[i])) {
            ++runs;
        } else {
            std::fprintf(stderr, "fuzz replay: cannot read %s\n", argv[i]);
            return 1;
        }
    }
    std::printf("fuzz replay: %zu inputs, no fault\n", runs);
    return runs > 0 ? 0 : 1;
}

}  // namespace

#ifdef __AFL_FUZZ_TESTCASE_LEN
__AFL_FUZZ_INIT();

// Inputs one process runs before AFL++ starts a fresh one.
constexpr unsigned kInputsPerProcess = 10000;

int main(int argc, char** argv) {
    if (argc > 1) return Replay(argc, argv);
    StartUp();
    __AFL_INIT();
    const unsigned char* shared = __AFL_FUZZ_TESTCASE_BUF;
    while (__AFL_LOOP(kInputsPerProcess)) {
        const size_t size = __AFL_FUZZ_TESTCASE_LEN;
        // A copy of exactly the input's size, so a read past its end is a sanitizer report.
        std::unique_ptr<uint8_t[]> input(new uint8_t[size ? size : 1]);
        std::memcpy(input.get(), shared, size);
        RunOnce(input.get(), size, "input");
    }
    return 0;
}
#else
int main(int argc, char** argv) { return Replay(argc, argv); }
#endif
