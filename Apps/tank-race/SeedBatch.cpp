/*
 * Runs one child process per seed, at most `jobs` at a time, and turns their trace files into a
 * balance report. RunSeedBatch checks its input, then alternates between filling free slots and
 * waiting for a child to end. Results are read only after that loop, in seed order, whatever order
 * the races ended in. A failed race doesn't stop the batch, but it makes the exit status 1.
 */
#include "Apps/tank-race/SeedBatch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "Apps/tank-race/BalanceReport.h"
#include "Engine/Core/SystemInfo.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The longest race of a batch, simulated seconds (a traced race ends earlier once
// every tank has finished or died).
constexpr const char* kRaceSeconds = "150";

// Both numbers must use up their whole text: "3-7" gives 3 and 7, "5" gives 5 and 5, while "3x-7"
// fails because stoi stops after one of two characters. "-3" has nothing before its dash, so stoi
// throws; a number too large for int throws too, and both end as false.
bool ParseRange(const std::string& text, int& a, int& b) {
    size_t dash = text.find('-');
    try {
        size_t used = 0;
        a = std::stoi(text.substr(0, dash), &used);
        if (used != (dash == std::string::npos ? text.size() : dash)) return false;
        if (dash == std::string::npos) {
            b = a;
        } else {
            std::string rest = text.substr(dash + 1);
            b = std::stoi(rest, &used);
            if (used != rest.size()) return false;
        }
    } catch (...) {
        return false;
    }
    return a >= 0 && b >= a;
}

void Progress(int done, int total) {
    const int width = 30;
    // Integer division rounds down: 10 of 40 races fill 300 / 40 = 7 of the 30 cells.
    int filled = total > 0 ? done * width / total : width;
    // The carriage return redraws the bar in place; the newline comes only with the last race.
    std::fprintf(stderr, "\r[%s%s] %d/%d races", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(width - filled), '.').c_str(), done, total);
    if (done == total) std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

// One race as a child process; its output goes to `log`.
pid_t Spawn(const std::string& exe, const std::vector<std::string>& args, const std::string& log) {
    // These pointers borrow the strings of `exe` and `args`, which outlive the spawn call. The
    // list must end with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open: stderr becomes a copy of the new stdout, so both write to one log
    // through a shared offset.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // posix_spawn returns its error code directly, and the caller sees any failure as -1.
    int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

}  // namespace

int RunSeedBatch(const std::string& range, int jobs, const std::string& reportDir,
                 const std::vector<std::string>& passOn) {
    int first = 0, last = 0;
    if (!ParseRange(range, first, last)) {
        std::fprintf(stderr, "--seeds: expected A-B with 0 <= A <= B, got '%s'\n", range.c_str());
        return 2;
    }
    if (reportDir.empty()) {
        std::fprintf(stderr, "--seeds needs --report DIR\n");
        return 2;
    }
    std::error_code ec;
    fs::create_directories(fs::path(reportDir) / "races", ec);
    if (ec) {
        std::fprintf(stderr, "cannot make the report folder '%s': %s\n", reportDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    // The link names the running executable whatever the working directory or argv[0], so the
    // children run this same program.
    std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) {
        std::fprintf(stderr, "cannot find this program's own file: %s\n", ec.message().c_str());
        return 1;
    }
    if (jobs <= 0) jobs = engine::SystemInfo::processorCount();
    int total = last - first + 1;
    fs::path races = fs::path(reportDir) / "races";
    // Seed 12 with ".trace.json" gives races/seed-12.trace.json under the report folder.
    auto file = [&](int seed, const char* ext) {
        return (races / ("seed-" + std::to_string(seed) + ext)).string();
    };

    std::map<pid_t, int> running;
    std::map<int, bool> ok;
    int next = first, done = 0;
    Progress(0, total);
    while (done < total) {
        // Tops up the free slots. With seeds 5-8 and two jobs, 5 and 6 start together, and 7
        // starts when either ends.
        while (next <= last && static_cast<int>(running.size()) < jobs) {
            std::vector<std::string> args = {"--headless", "--autoplay",
                                             "--seed",     std::to_string(next),
                                             "--seconds",  kRaceSeconds,
                                             "--summary",  file(next, ".json"),
                                             "--trace",    file(next, ".trace.json")};
            args.insert(args.end(), passOn.begin(), passOn.end());
            pid_t pid = Spawn(exe, args, file(next, ".log"));
            if (pid < 0) {
                // A race that could not start counts as done, or the outer loop would never reach
                // the total.
                ok[next] = false;
                ++done;
                Progress(done, total);
            } else {
                running[pid] = next;
            }
            ++next;
        }
        // With no child left to wait for, waitpid would fail and end the loop through the break
        // below.
        if (running.empty()) continue;
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = running.find(pid);
        if (it == running.end()) continue;
        // A child killed by a signal has no exit status, so it counts as failed.
        ok[it->second] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        running.erase(it);
        ++done;
        Progress(done, total);
    }

    std::vector<RaceResult> results;
    bool allRan = true;
    for (int seed = first; seed <= last; ++seed) {
        RaceResult r;
        r.seed = seed;
        // A seed without an entry in `ok`, as after an early break, reads as false here. The trace
        // is read only for races that exited with 0.
        r.ran = ok[seed] && ReadRaceResult(file(seed, ".trace.json"), r);
        if (!r.ran) {
            allRan = false;
            std::fprintf(stderr, "seed %d: the race failed (see %s)\n", seed, file(seed, ".log").c_str());
        }
        // Failed races are added too, so the report receives one result per seed.
        results.push_back(r);
    }
    std::string table;
    // Written even when some races failed; the exit status still tells of them.
    if (!WriteBalanceReport(results, reportDir, table)) return 1;
    std::printf("%s", table.c_str());
    return allRan ? 0 : 1;
}
