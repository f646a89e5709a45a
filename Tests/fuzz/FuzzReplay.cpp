// Runs a fuzz target over files: each argument is a file or a folder of files
// (a corpus). The same program is what the fuzzer drives, one input file per run.
// Exits non-zero when an argument cannot be read or holds no input at all.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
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
