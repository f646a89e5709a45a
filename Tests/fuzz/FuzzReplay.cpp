// Runs a fuzz target over files: each argument is a file or a folder of files
// (a corpus). Exits non-zero when an argument cannot be read or holds no input at all.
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

#ifdef __AFL_FUZZ_TESTCASE_LEN
#include <sys/resource.h>
#include <unistd.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {

// FUZZ_REPLAY_VERBOSE=1 names each input before it runs, to find the one that fails.
const bool kVerbose = std::getenv("FUZZ_REPLAY_VERBOSE") != nullptr;

bool RunFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    if (kVerbose) std::fprintf(stderr, "fuzz replay: %s\n", p.c_str());
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

int Replay(int argc, char** argv) {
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

// The peak resident memory of this process (a fresh count in each forked child), in MB.
long PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

int main(int argc, char** argv) {
    if (argc > 1) return Replay(argc, argv);
    // FUZZ_RSS_MB bounds the memory: an input that takes the process past it is a crash.
    const char* limitText = std::getenv("FUZZ_RSS_MB");
    const long limitMb = limitText ? std::atol(limitText) : 0;
    // One empty input first, so that what a target sets up once is done before the fork.
    static const uint8_t kNothing = 0;
    LLVMFuzzerTestOneInput(&kNothing, 0);
    __AFL_INIT();
    const unsigned char* shared = __AFL_FUZZ_TESTCASE_BUF;
    while (__AFL_LOOP(kInputsPerProcess)) {
        const size_t size = __AFL_FUZZ_TESTCASE_LEN;
        // A copy of exactly the input's size, so a read past its end is a sanitizer report.
        std::unique_ptr<uint8_t[]> input(new uint8_t[size ? size : 1]);
        std::memcpy(input.get(), shared, size);
        LLVMFuzzerTestOneInput(input.get(), size);
        if (limitMb > 0 && PeakResidentMb() > limitMb) {
            std::fprintf(stderr, "fuzz: resident memory %ld MB over the limit of %ld MB\n", PeakResidentMb(),
                         limitMb);
            std::abort();
        }
    }
    return 0;
}
#else
int main(int argc, char** argv) { return Replay(argc, argv); }
#endif
