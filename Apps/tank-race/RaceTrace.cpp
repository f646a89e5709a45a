/*
 * Keeps one track per tank found on the first call of AfterFrame, and fills it from then on. Each
 * frame adds a path point when one is due, then looks for a death, then for a finish in the
 * observer's standings; the first outcome noticed is kept. AllDone and ToJson only read the
 * tracks, though ToJson also looks up the mines and water that exist when it is called.
 */
#include "Apps/tank-race/RaceTrace.h"

#include <cmath>
#include <limits>

#include "Apps/tank-race/RaceObserver.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Game/BaseTank.h"
#include "Game/Mine.h"
#include "Game/TankWheel.h"
#include "Game/WaterItem.h"

using namespace engine;

std::string RaceTrace::CauseOfDeath(const BaseTank& tank) {
    Vector3 at = tank.transform()->position();
    if (at.y < tank.fallDeathY) return "fall";
    std::string best = "unknown";
    // Also the starting value of the search, so a piece must be strictly nearer than this to be
    // named.
    float bestGap = 3.0f;  // a tank is about 2 units long: farther pieces did not touch it
    auto consider = [&](Behaviour* piece) {
        for (Collider* c : piece->GetComponents<Collider>()) {
            Bounds b = c->bounds();
            Vector3 lo = b.min(), hi = b.max();
            // Distance on the ground from the tank to the box, 0 on an axis where the tank lies
            // within it. A box from x 4 to 6 and a tank at x 7.5, level with it in z, give
            // max(-3.5, 0, 1.5) = 1.5. Height plays no part.
            float dx = std::max({lo.x - at.x, 0.0f, at.x - hi.x});
            float dz = std::max({lo.z - at.z, 0.0f, at.z - hi.z});
            float gap = std::sqrt(dx * dx + dz * dz);
            if (gap < bestGap) {
                bestGap = gap;
                best = piece->gameObject()->name();
            }
        }
    };
    // Mines go first, and the comparison is strict, so a mine wins a tie with water.
    for (Mine* m : SceneObject::FindObjectsOfType<Mine>()) consider(m);
    for (WaterItem* w : SceneObject::FindObjectsOfType<WaterItem>()) consider(w);
    return best;
}

void RaceTrace::AfterFrame(const RaceObserver& race) {
    if (!found_) {
        found_ = true;
        for (BaseTank* t : SceneObject::FindObjectsOfType<BaseTank>(true)) {
            Track tr;
            tr.tank = t;
            tr.name = t->gameObject()->name();
            tr.isPlayer = dynamic_cast<TankWheel*>(t) != nullptr;
            tracks_.push_back(tr);
        }
    }
    double now = Time::time();
    // lastSample_ starts at -1, so a race observed from time 0 gets its first point at once.
    bool sample = now - lastSample_ >= 0.5;
    if (sample) lastSample_ = now;
    auto standings = race.Standings();
    for (Track& tr : tracks_) {
        BaseTank* t = tr.tank.TryGet();
        // A tank that no longer exists keeps what its track already holds.
        if (!t) continue;
        Vector3 p = t->transform()->position();
        // Comes before the outcome checks, so a finished tank still gets path points, and a tank
        // that dies on a sampling frame gets its last one.
        if (sample && !tr.dead) tr.path.push_back(p);
        if (tr.dead || tr.finished) continue;
        // Tested before the finish: a tank that does both in one frame counts as dead.
        if (t->isDead) {
            tr.dead = true;
            tr.time = now;
            tr.where = p;
            tr.cause = CauseOfDeath(*t);
            continue;
        }
        for (const auto& s : standings)
            if (s.name == tr.name && s.isPlayer == tr.isPlayer && s.finished) {
                tr.finished = true;
                tr.time = now;
                tr.where = p;
            }
    }
}

bool RaceTrace::AllDone() const {
    // Without this, a trace that has found no tanks would count as done.
    if (tracks_.empty()) return false;
    for (const Track& tr : tracks_)
        if (!tr.dead && !tr.finished) return false;
    return true;
}

nlohmann::ordered_json RaceTrace::ToJson() const {
    // Two decimals keep the file small: 3.14159 becomes 314 / 100 = 3.14.
    auto round2 = [](float v) { return std::round(v * 100.0f) / 100.0f; };
    nlohmann::ordered_json tanks = nlohmann::ordered_json::array();
    for (const Track& tr : tracks_) {
        nlohmann::ordered_json j;
        j["name"] = tr.name;
        j["isPlayer"] = tr.isPlayer;
        j["outcome"] = tr.dead ? "dead" : tr.finished ? "finished" : "racing";
        if (tr.dead || tr.finished) j["time"] = std::round(tr.time * 10.0) / 10.0;
        if (tr.dead) {
            j["cause"] = tr.cause;
            j["where"] = {round2(tr.where.x), round2(tr.where.z)};
        }
        // Made an array explicitly, so a tank without points gets [] and not null.
        nlohmann::ordered_json path = nlohmann::ordered_json::array();
        for (const Vector3& p : tr.path) path.push_back({round2(p.x), round2(p.z)});
        j["path"] = path;
        tanks.push_back(j);
    }
    // The deadly pieces, for a map of the track: [minX, minZ, maxX, maxZ] where they started.
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    auto add = [&](Behaviour* piece, const char* kind) {
        // One entry per collider: a piece with two colliders appears twice under the same name.
        for (Collider* c : piece->GetComponents<Collider>()) {
            Bounds b = c->bounds();
            pieces.push_back(
                {{"name", piece->gameObject()->name()},
                 {"kind", kind},
                 {"box", {round2(b.min().x), round2(b.min().z), round2(b.max().x), round2(b.max().z)}}});
        }
    };
    for (Mine* m : SceneObject::FindObjectsOfType<Mine>()) add(m, "mine");
    for (WaterItem* w : SceneObject::FindObjectsOfType<WaterItem>()) add(w, "water");
    return {{"tanks", tanks}, {"pieces", pieces}};
}
