/*
 * Turns the traces of a batch of races into a report. ReadRaceResult fills one RaceResult from a
 * trace file, and WriteBalanceReport takes the whole batch, builds the text table and the JSON
 * rows in one pass, then has WriteMap draw the picture. A result's seed and its ran flag are not
 * read from the trace, so the caller has to set them before the report is written.
 */
#include "Apps/tank-race/BalanceReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "Engine/Math/Color.h"
#include "Engine/Render/Texture.h"

using namespace engine;

// Appends to `out`, so pass a fresh one. On false it may already hold the tanks read before the
// broken entry.
bool ReadRaceResult(const std::string& tracePath, RaceResult& out) {
    std::ifstream f(tracePath);
    if (!f) return false;
    // With exceptions switched off here, malformed text gives a discarded value, which the next
    // line tests.
    auto j = nlohmann::json::parse(f, nullptr, false);
    if (j.is_discarded() || !j.contains("tanks") || !j["tanks"].is_array()) return false;
    try {
        for (const auto& t : j["tanks"]) {
            TankRun r;
            r.name = t.at("name").get<std::string>();
            r.isPlayer = t.at("isPlayer").get<bool>();
            r.outcome = t.at("outcome").get<std::string>();
            // Fields read with at() must be there, or the exception makes the whole read fail;
            // time, cause, where and pieces may be missing and leave their defaults.
            r.time = t.value("time", 0.0);
            r.cause = t.value("cause", std::string());
            if (t.contains("where")) {
                r.x = t["where"].at(0).get<float>();
                r.z = t["where"].at(1).get<float>();
            }
            for (const auto& p : t.at("path"))
                r.path.emplace_back(p.at(0).get<float>(), p.at(1).get<float>());
            out.tanks.push_back(std::move(r));
        }
        for (const auto& p : j.value("pieces", nlohmann::json::array())) {
            TrackPiece piece;
            piece.kind = p.at("kind").get<std::string>();
            // The box is stored as minX, minZ, maxX, maxZ.
            const auto& box = p.at("box");
            piece.minX = box.at(0).get<float>(), piece.minZ = box.at(1).get<float>();
            piece.maxX = box.at(2).get<float>(), piece.maxZ = box.at(3).get<float>();
            out.pieces.push_back(piece);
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

// Top view, the race running left to right (z across, x up): water in blue and
// mines in orange, each tank's path (the player's blue, rivals' grey), deaths as
// red crosses.
bool WriteMap(const std::vector<RaceResult>& results, const std::string& path) {
    // The limits start inside out, so the first point sets both ends of each range.
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
    auto grow = [&](float x, float z) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
    };
    for (const auto& r : results) {
        for (const auto& t : r.tanks)
            for (auto [x, z] : t.path) grow(x, z);
        for (const auto& p : r.pieces) grow(p.minX, p.minZ), grow(p.maxX, p.maxZ);
    }
    // Still inside out means that no path point and no piece was found; a stock area then keeps
    // the scale below defined.
    if (minX > maxX) minX = -10, maxX = 10, minZ = 0, maxZ = 100;
    // The margin also gives the area a size when all points coincide, so the division by its
    // length cannot be by zero.
    minX -= 2, maxX += 2, minZ -= 2, maxZ += 2;
    const int width = 1600;
    // Pixels per unit, set by the length of the track; the height follows from it. The stock area
    // is 104 by 24 units with its margin, which gives about 15.4 pixels per unit and a map 369
    // pixels high.
    float scale = width / (maxZ - minZ);
    int height = std::max(32, static_cast<int>((maxX - minX) * scale));
    Texture2D map(width, height);
    std::vector<Color> pixels(static_cast<size_t>(width) * height, Color(0.93f, 0.93f, 0.9f, 1.0f));
    auto plot = [&](float x, float z, const Color& c) {
        int px = static_cast<int>((z - minZ) * scale), py = static_cast<int>((x - minX) * scale);
        // Points off the map are dropped. Death positions are not part of the limits, so a cross
        // or its arms can reach past the edge, and a point exactly at maxZ would land on column
        // 1600.
        if (px >= 0 && px < width && py >= 0 && py < height) pixels[static_cast<size_t>(py) * width + px] = c;
    };
    // The pieces come from the first result alone. They are painted before the paths and the
    // crosses, since a later pixel replaces an earlier one.
    if (!results.empty())
        for (const auto& p : results.front().pieces) {
            Color c = p.kind == "water" ? Color(0.55f, 0.75f, 0.95f, 1.0f) : Color(0.95f, 0.6f, 0.2f, 1.0f);
            // Steps of half a pixel leave no gaps in the filled box.
            for (float x = p.minX; x <= p.maxX; x += 0.5f / scale)
                for (float z = p.minZ; z <= p.maxZ; z += 0.5f / scale) plot(x, z, c);
        }
    for (const auto& r : results)
        for (const auto& t : r.tanks) {
            Color c = t.isPlayer ? Color(0.1f, 0.3f, 0.9f, 1.0f) : Color(0.45f, 0.45f, 0.45f, 1.0f);
            for (size_t i = 1; i < t.path.size(); ++i) {
                auto [x0, z0] = t.path[i - 1];
                auto [x1, z1] = t.path[i];
                // About one step per pixel: a segment of 5 units at 15 pixels per unit gets 75.
                // The minimum of 1 keeps the division below valid when two samples fall on the
                // same spot.
                int n = std::max(1, static_cast<int>(std::hypot(x1 - x0, z1 - z0) * scale));
                for (int k = 0; k <= n; ++k) plot(x0 + (x1 - x0) * k / n, z0 + (z1 - z0) * k / n, c);
            }
        }
    for (const auto& r : results)
        for (const auto& t : r.tanks)
            if (t.outcome == "dead")
                for (int d = -4; d <= 4; ++d) {
                    // Dividing by the scale turns pixels into units, so a cross is about 9 pixels
                    // wide at any map size.
                    plot(t.x + d / scale, t.z + d / scale, Color(0.9f, 0.1f, 0.1f, 1.0f));
                    plot(t.x + d / scale, t.z - d / scale, Color(0.9f, 0.1f, 0.1f, 1.0f));
                }
    map.SetPixels(pixels);
    std::vector<std::uint8_t> png = map.EncodeToPNG();
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return !png.empty() && static_cast<bool>(f);
}

}  // namespace

// The folder must already exist, as the file streams do not create it. `table` is filled in before
// anything is written, so the caller has the text even when the result is false.
bool WriteBalanceReport(const std::vector<RaceResult>& results, const std::string& dir, std::string& table) {
    nlohmann::ordered_json seeds = nlohmann::ordered_json::array();
    std::map<std::string, int> deaths;
    int playerFinished = 0, rivalsFinished = 0, rivals = 0, ran = 0;
    char line[256];
    table = "seed  player     time   winner  rivals finished  deaths\n";
    for (const auto& r : results) {
        nlohmann::ordered_json row;
        row["seed"] = r.seed;
        row["ran"] = r.ran;
        // A failed race gets a row but is left out of the totals, so "finished 3 of 9" can come
        // from a batch of ten.
        if (!r.ran) {
            seeds.push_back(row);
            std::snprintf(line, sizeof line, "%4d  (the race failed)\n", r.seed);
            table += line;
            continue;
        }
        ++ran;
        // Stays "racing" when the trace holds no player.
        std::string outcome = "racing", deathList;
        double playerTime = 0.0, winner = 0.0;
        int finished = 0, count = 0;
        nlohmann::ordered_json times = nlohmann::ordered_json::object();
        for (const auto& t : r.tanks) {
            if (t.outcome == "finished") {
                // Rounds to tenths: 12.34 becomes 123.4, then 123, then 12.3.
                times[t.name] = std::round(t.time * 10.0) / 10.0;
                // Zero stands for no winner yet. The player counts here as well as the rivals.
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
    std::ofstream fj(fs::path(dir) / "report.json");
    fj << j.dump(2) << "\n";
    std::ofstream ft(fs::path(dir) / "report.txt");
    ft << table;
    // The map is drawn only if both text files are still good at this point.
    bool ok = static_cast<bool>(fj) && static_cast<bool>(ft) &&
              WriteMap(results, (fs::path(dir) / "map.png").string());
    if (!ok) std::fprintf(stderr, "cannot write the report into '%s'\n", dir.c_str());
    return ok;
}
