#pragma once
// Kills a writer at random moments: a forked child saves a file over and over,
// alternating two contents, and is killed with SIGKILL after a random delay.
// After each kill the file must hold exactly one of the two contents, never a
// mix or a truncated file. The caller saves one of them before the first round.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Support/ReadFile.h"

namespace engine::test {

struct KillMidWriteResult {
    int rounds = 0;
    int intact = 0;        // rounds after which the file held an expected content
    int changed = 0;       // intact rounds whose content differed from the one before the kill
    std::string firstBad;  // description of the first bad round
};

// `save(i)` writes content number i % 2 (the child calls it with i = 0, 1, 2, ...);
// `contents` are the exact bytes each of the two saves leaves on disk.
// `maxDelay` bounds the random moment of the kill.
inline KillMidWriteResult KillMidWrite(const std::filesystem::path& file,
                                       const std::function<void(int)>& save,
                                       const std::vector<std::string>& contents, int rounds,
                                       std::chrono::microseconds maxDelay, unsigned seed = 20261223) {
    KillMidWriteResult r;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> delay(0, maxDelay.count());
    std::string before = ReadWholeFile(file);
    for (int round = 0; round < rounds; ++round) {
        pid_t child = fork();
        if (child < 0) {
            r.firstBad = "fork failed";
            return r;
        }
        if (child == 0) {
            for (int i = round;; ++i) save(i);
        }
        ::usleep(static_cast<useconds_t>(delay(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ++r.rounds;
        std::string now = ReadWholeFile(file);
        bool ok = false;
        for (const auto& c : contents) ok = ok || now == c;
        if (!ok) {
            if (r.firstBad.empty())
                r.firstBad = "round " + std::to_string(round) + ": " + std::to_string(now.size()) + " bytes";
            continue;
        }
        ++r.intact;
        if (now != before) ++r.changed;
        before = now;
    }
    return r;
}

// The usual round: saves content 1, then 0 (recording the bytes each leaves), times
// one save and kills `rounds` times within about four saves. `save(i)` writes content
// i % 2 and says whether it could; a failed first save is reported in firstBad.
inline KillMidWriteResult KillWhileSaving(const std::filesystem::path& file,
                                          const std::function<bool(int)>& save, int rounds = 50) {
    std::vector<std::string> contents;
    for (int i : {1, 0}) {
        if (!save(i)) {
            KillMidWriteResult failed;
            failed.firstBad = "the save of content " + std::to_string(i) + " failed before any kill";
            return failed;
        }
        contents.push_back(ReadWholeFile(file));
    }
    auto start = std::chrono::steady_clock::now();
    save(1);
    auto oneSave =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    return KillMidWrite(
        file, [&](int i) { save(i); }, contents, rounds, 4 * oneSave + std::chrono::microseconds(500));
}

}  // namespace engine::test
