/*
 * Turns the traces of a batch of races into a report a person or a program can read. Each trace is
 * parsed into a RaceResult, and the batch of results is then folded in one pass into per-seed rows
 * and running totals. The same pass feeds both the JSON and the text table, so the two agree. The
 * map is drawn last, from the results themselves.
 */
#include "Apps/tank-race/BalanceReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "Apps/tank-race/RaceMap.h"

// Appends to `out` and leaves its seed and ran fields untouched, so the caller passes a fresh
// result and sets those itself. After a false return `out` may already hold the tanks read before
// the bad entry.
bool ReadRaceResult(const std::string& tracePath, RaceResult& out) {
    std::ifstream f(tracePath);
    if (!f) return false;
    // With exceptions turned off here, malformed text gives a discarded value, which the next line
    // tests.
    auto j = nlohmann::json::parse(f, nullptr, false);
    if (j.is_discarded() || !j.contains("tanks") || !j["tanks"].is_array()) return false;
    // From here at() throws on a missing key or a short array and get() on a wrong type; the catch
    // below turns each into a false return.
    try {
        for (const auto& t : j["tanks"]) {
            TankRun r;
            r.name = t.at("name").get<std::string>();
            r.isPlayer = t.at("isPlayer").get<bool>();
            r.outcome = t.at("outcome").get<std::string>();
            r.time = t.value("time", 0.0);
            r.cause = t.value("cause", std::string());
            // Optional: without it the position stays at 0, 0.
            if (t.contains("where")) {
                r.x = t["where"].at(0).get<float>();
                r.z = t["where"].at(1).get<float>();
            }
            for (const auto& p : t.at("path"))
                r.path.emplace_back(p.at(0).get<float>(), p.at(1).get<float>());
            out.tanks.push_back(std::move(r));
        }
        auto box = [](const nlohmann::json& b) {
            return TraceBox{b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(),
                            b.at(3).get<float>()};
        };
        auto points = [](const nlohmann::json& list, std::vector<std::pair<float, float>>& to) {
            for (const auto& p : list) to.emplace_back(p.at(0).get<float>(), p.at(1).get<float>());
        };
        // A missing list counts as empty, but an entry that is present must be complete.
        for (const auto& p : j.value("pieces", nlohmann::json::array()))
            out.pieces.push_back(
                {p.value("name", std::string()), p.at("kind").get<std::string>(), box(p.at("box"))});
        for (const auto& b : j.value("ground", nlohmann::json::array())) out.ground.push_back(box(b));
        for (const auto& b : j.value("walls", nlohmann::json::array())) out.walls.push_back(box(b));
        points(j.value("racePath", nlohmann::json::array()), out.racePath);
        points(j.value("start", nlohmann::json::array()), out.start);
        if (j.contains("finish")) {
            out.hasFinish = true;
            out.finish = box(j["finish"]);
        }
    } catch (...) {
        return false;
    }
    return true;
}

namespace {

std::string Seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", t);
    return buf;
}

}  // namespace

bool WriteBalanceReport(const std::vector<RaceResult>& results, const std::string& dir, std::string& table) {
    nlohmann::ordered_json seeds = nlohmann::ordered_json::array();
    std::map<std::string, int> deaths;
    int playerFinished = 0, rivalsFinished = 0, rivals = 0, ran = 0;
    char line[256];
    // The caller gets this text even when writing the files fails.
    table = "seed  player     time   winner  rivals finished  deaths\n";
    for (const auto& r : results) {
        nlohmann::ordered_json row;
        row["seed"] = r.seed;
        row["ran"] = r.ran;
        // A failed race gets a short row and stays out of every total, so the summary counts only
        // races that ran.
        if (!r.ran) {
            seeds.push_back(row);
            std::snprintf(line, sizeof line, "%4d  (the race failed)\n", r.seed);
            table += line;
            continue;
        }
        ++ran;
        // The outcome stays "racing" if no tank is marked as the player.
        std::string outcome = "racing", deathList;
        double playerTime = 0.0, winner = 0.0;
        int finished = 0, count = 0;
        nlohmann::ordered_json times = nlohmann::ordered_json::object();
        for (const auto& t : r.tanks) {
            if (t.outcome == "finished") {
                // Rounded to a tenth: 41.26 becomes 412.6, then 413, then 41.3.
                times[t.name] = std::round(t.time * 10.0) / 10.0;
                // Zero means no finisher yet; the player competes here too, so finishes at 41.2
                // and 39.8 leave 39.8.
                if (winner == 0.0 || t.time < winner) winner = t.time;
            }
            if (t.outcome == "dead") {
                ++deaths[t.cause];
                deathList += (deathList.empty() ? "" : ", ") + t.name + " by " + t.cause;
            }
            if (t.isPlayer) {
                outcome = t.outcome;
                playerTime = t.time;
            } else {
                ++count;
                if (t.outcome == "finished") ++finished;
            }
        }
        // The comparison adds 1 or 0.
        playerFinished += outcome == "finished";
        rivalsFinished += finished;
        rivals += count;
        row["player"] = outcome;
        if (outcome != "racing") row["playerTime"] = std::round(playerTime * 10.0) / 10.0;
        if (winner > 0.0) row["winnerTime"] = std::round(winner * 10.0) / 10.0;
        row["finishTimes"] = times;
        row["rivalsFinished"] = finished;
        row["rivals"] = count;
        seeds.push_back(row);
        // The temporary strings from Seconds live until the call ends, so their pointers stay
        // valid while it formats.
        std::snprintf(line, sizeof line, "%4d  %-9s %6s  %6s  %d of %d           %s\n", r.seed,
                      outcome.c_str(), outcome == "racing" ? "-" : Seconds(playerTime).c_str(),
                      winner > 0.0 ? Seconds(winner).c_str() : "-", finished, count, deathList.c_str());
        table += line;
    }
    std::snprintf(line, sizeof line, "player finished %d of %d; rivals finished %d of %d\n", playerFinished,
                  ran, rivalsFinished, rivals);
    table += line;
    table += "deaths by piece:";
    if (deaths.empty()) table += " none";
    for (const auto& [piece, n] : deaths) table += " " + piece + " " + std::to_string(n);
    table += "\n";

    nlohmann::ordered_json j;
    j["seeds"] = seeds;
    j["playerFinished"] = playerFinished;
    j["races"] = ran;
    j["rivalsFinished"] = rivalsFinished;
    j["rivals"] = rivals;
    j["deathsByPiece"] = deaths;
    namespace fs = std::filesystem;
    // The folder must already exist: opening a stream does not create it, and the failure shows up
    // in `ok` below.
    std::ofstream fj(fs::path(dir) / "report.json");
    fj << j.dump(2) << "\n";
    std::ofstream ft(fs::path(dir) / "report.txt");
    ft << table;
    // The map is attempted only while both streams are good.
    bool ok = static_cast<bool>(fj) && static_cast<bool>(ft) &&
              WriteRaceMap(results, (fs::path(dir) / "map.png").string());
    if (!ok) std::fprintf(stderr, "cannot write the report into '%s'\n", dir.c_str());
    return ok;
}
