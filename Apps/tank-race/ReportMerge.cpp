/*
 * Gathers the rows of each shard's report.json and their race traces into one map keyed by seed,
 * and queues the race files for copying. The output folder is touched only after every shard has
 * passed its checks, so a bad shard leaves it as it was. The copies come next, then the report is
 * written from the collected results.
 */
#include "Apps/tank-race/ReportMerge.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "Apps/tank-race/BalanceReport.h"

namespace fs = std::filesystem;

int MergeReports(const std::vector<std::string>& shardDirs, const std::string& outDir) {
    if (outDir.empty()) {
        std::fprintf(stderr, "--merge-reports needs --report OUT\n");
        return 2;
    }
    // Ordered by key, so shards given as 5-8 then 1-4 still yield rows 1 to 8.
    std::map<int, RaceResult> bySeed;
    std::map<int, std::string> shardOf;
    std::vector<std::pair<fs::path, fs::path>> copies;  // a shard's race files, into the merged races/
    fs::path races = fs::path(outDir) / "races";
    for (const std::string& dir : shardDirs) {
        fs::path reportFile = fs::path(dir) / "report.json";
        std::ifstream f(reportFile);
        // With exceptions off, broken JSON comes back as a discarded value, which the next test
        // catches.
        auto j = nlohmann::json::parse(f, nullptr, false);
        if (!f || j.is_discarded() || !j.contains("seeds") || !j["seeds"].is_array()) {
            std::fprintf(stderr, "%s: not the report of a --seeds run (no report.json with seeds)\n",
                         dir.c_str());
            return 1;
        }
        for (const auto& row : j["seeds"]) {
            // The row is const, and [] on a const object needs the key to exist, so contains()
            // must come first.
            if (!row.contains("seed") || !row["seed"].is_number_integer() || !row.contains("ran") ||
                !row["ran"].is_boolean()) {
                std::fprintf(stderr, "%s: a row without seed and ran\n", reportFile.c_str());
                return 1;
            }
            RaceResult r;
            r.seed = row["seed"].get<int>();
            // Seeds must be unique: shards 1-10 and 10-20 stop the merge at seed 10.
            if (auto it = shardOf.find(r.seed); it != shardOf.end()) {
                std::fprintf(stderr, "seed %d is in two shards: %s and %s\n", r.seed, it->second.c_str(),
                             dir.c_str());
                return 1;
            }
            shardOf[r.seed] = dir;
            std::string stem = "seed-" + std::to_string(r.seed);
            fs::path trace = fs::path(dir) / "races" / (stem + ".trace.json");
            if (row["ran"].get<bool>() && !ReadRaceResult(trace.string(), r)) {
                std::fprintf(stderr, "%s: missing or broken (its race ran)\n", trace.c_str());
                return 1;
            }
            // Set after the read, so the row's own flag decides whatever the trace put into r.
            r.ran = row["ran"].get<bool>();
            for (const char* ext : {".json", ".trace.json", ".log"})
                copies.emplace_back(fs::path(dir) / "races" / (stem + ext), races / (stem + ext));
            bySeed[r.seed] = std::move(r);
        }
    }
    std::error_code ec;
    fs::create_directories(races, ec);
    if (ec) {
        std::fprintf(stderr, "cannot make the report folder '%s': %s\n", outDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    for (const auto& [from, to] : copies) {
        // A file the shard lacks is skipped, and so is one that already is its own target, as when
        // the output folder is also a shard.
        if (!fs::exists(from, ec) || (fs::exists(to, ec) && fs::equivalent(from, to, ec))) continue;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "cannot copy %s: %s\n", from.c_str(), ec.message().c_str());
            return 1;
        }
    }
    std::vector<RaceResult> results;
    bool allRan = true;
    for (auto& [seed, r] : bySeed) {
        allRan = allRan && r.ran;
        results.push_back(std::move(r));
    }
    std::string table;
    if (!WriteBalanceReport(results, outDir, table)) return 1;
    std::printf("%s", table.c_str());
    // A failed race still gets its row in the report; only the status tells of it.
    return allRan ? 0 : 1;
}
