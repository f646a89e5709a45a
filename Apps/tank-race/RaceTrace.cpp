/*
 * Follows the tanks of one race and turns what happened into JSON. The first AfterFrame collects
 * the tanks and takes a snapshot of the level; later calls add path points and settle each tank
 * once as dead or finished. AllDone reads those states, and ToJson joins the tracks with the
 * snapshot. Deaths are read from the tanks themselves, finishes from the observer's standings.
 */
#include "Apps/tank-race/RaceTrace.h"

#include <cmath>
#include <limits>
#include <set>

#include "Apps/tank-race/RaceObserver.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Spline/SplinePath.h"
#include "Game/BaseTank.h"
#include "Game/Conveyor.h"
#include "Game/ElasticPlane.h"
#include "Game/ElasticSphere.h"
#include "Game/Fortress/ChaserTank.h"
#include "Game/Fortress/LaserGate.h"
#include "Game/Fortress/RamCrate.h"
#include "Game/Fortress/WatchTower.h"
#include "Game/ItemBox.h"
#include "Game/Mine.h"
#include "Game/SpeedItem.h"
#include "Game/TankWheel.h"
#include "Game/Terminus.h"
#include "Game/Tornado.h"
#include "Game/WaterItem.h"

using namespace engine;

// Names the piece whose collider box is nearest to the dead tank on the ground plane, or "fall" or
// "unknown". `contact` may be null; otherwise it starts as the tank's position and moves to the
// piece's surface once one is in reach.
std::string RaceTrace::CauseOfDeath(const BaseTank& tank, Vector3* contact) {
    Vector3 at = tank.transform()->position();
    if (contact) *contact = at;
    // Tested first, so a tank that dropped off the track beside a mine is still reported as a
    // fall.
    if (at.y < tank.fallDeathY) return "fall";
    std::string best = "unknown";
    float bestGap = 3.0f;  // a tank is about 2 units long: farther pieces did not touch it
    auto consider = [&](Behaviour* piece) {
        for (Collider* c : piece->GetComponents<Collider>()) {
            Bounds b = c->bounds();
            Vector3 lo = b.min(), hi = b.max();
            // Zero while the tank is within the box's extent on that axis, otherwise the distance
            // to the nearer side. A tank at x 0, z 2 and a box spanning x 2 to 4 and z 0 to 1 give
            // dx 2, dz 1 and a gap of about 2.24, which is under 3. Height is ignored.
            float dx = std::max({lo.x - at.x, 0.0f, at.x - hi.x});
            float dz = std::max({lo.z - at.z, 0.0f, at.z - hi.z});
            float gap = std::sqrt(dx * dx + dz * dz);
            if (gap < bestGap) {
                bestGap = gap;
                best = piece->gameObject()->name();
                // The piece's own surface toward the tank: where the fatal contact was.
                if (contact) *contact = c->ClosestPoint(at);
            }
        }
    };
    // Both kinds compete for the same smallest gap. On an exact tie the one looked at first stays,
    // since only a smaller gap replaces it.
    for (Mine* m : SceneObject::FindObjectsOfType<Mine>()) consider(m);
    for (WaterItem* w : SceneObject::FindObjectsOfType<WaterItem>()) consider(w);
    return best;
}

void RaceTrace::AfterFrame(const RaceObserver& race) {
    if (!found_) {
        // The tanks are looked up once and kept as references, so one that is destroyed later is
        // skipped while its track remains.
        found_ = true;
        for (BaseTank* t : SceneObject::FindObjectsOfType<BaseTank>(true)) {
            Track tr;
            tr.tank = t;
            tr.name = t->gameObject()->name();
            tr.isPlayer = dynamic_cast<TankWheel*>(t) != nullptr;
            tracks_.push_back(tr);
        }
        // Has to follow the loop above: the start positions in the snapshot are read from tracks_.
        CaptureLevel();
    }
    double now = Time::time();
    // Points are at least half a second apart however high the frame rate is, which keeps the
    // paths short.
    bool sample = now - lastSample_ >= 0.5;
    if (sample) lastSample_ = now;
    auto standings = race.Standings();
    for (Track& tr : tracks_) {
        BaseTank* t = tr.tank.TryGet();
        if (!t) continue;
        Vector3 p = t->transform()->position();
        // A finished tank goes on adding points, a dead one stops. The sample comes before the
        // death check, so the frame of death can still add a last point.
        if (sample && !tr.dead) tr.path.push_back(p);
        if (tr.dead || tr.finished) continue;
        // Death is checked before the finish, and either state is final: the first one seen fixes
        // the time and place.
        if (t->isDead) {
            tr.dead = true;
            tr.time = now;
            tr.cause = CauseOfDeath(*t, &tr.where);
            continue;
        }
        // Standings hold no tank reference, so the row is found by name and by whether it is the
        // player.
        for (const auto& s : standings)
            if (s.name == tr.name && s.isPlayer == tr.isPlayer && s.finished) {
                tr.finished = true;
                tr.time = now;
                tr.where = p;
            }
    }
}

// Without tanks the answer is false, as an empty list would otherwise count as finished at once.
bool RaceTrace::AllDone() const {
    if (tracks_.empty()) return false;
    for (const Track& tr : tracks_)
        if (!tr.dead && !tr.finished) return false;
    return true;
}

// Positions are written as x and z rounded to two decimals, so 12.3456 becomes 12.35. Time is
// present only for settled tanks, cause and place only for dead ones.
nlohmann::ordered_json RaceTrace::ToJson() const {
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
        nlohmann::ordered_json path = nlohmann::ordered_json::array();
        for (const Vector3& p : tr.path) path.push_back({round2(p.x), round2(p.z)});
        j["path"] = path;
        tanks.push_back(j);
    }
    nlohmann::ordered_json j = {{"tanks", tanks}};
    // The level's entries are placed beside "tanks" at the top level, not nested under a key of
    // their own.
    for (const auto& [key, value] : level_.items()) j[key] = value;
    return j;
}

namespace {

nlohmann::ordered_json TraceBoxJson(const Bounds& b) {
    auto round2 = [](float v) { return std::round(v * 100.0f) / 100.0f; };
    return {round2(b.min().x), round2(b.min().z), round2(b.max().x), round2(b.max().z)};
}

// The world box of an object's colliders (its children's too); a small box at
// its position when it has none.
Bounds TraceBoundsOf(SceneObject* o) {
    // Inactive children are included. The box starts from the first collider and not from an empty
    // one, which would pull the origin or some other point into the result.
    std::vector<Collider*> colliders = o->GetComponentsInChildren<Collider>(true);
    if (colliders.empty()) return Bounds(o->transform()->position(), Vector3(2.0f, 2.0f, 2.0f));
    Bounds b = colliders.front()->bounds();
    for (Collider* c : colliders) b.Encapsulate(c->bounds());
    return b;
}

}  // namespace

void RaceTrace::CaptureLevel() {
    // Every track piece by kind: [minX, minZ, maxX, maxZ] where it started.
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    // Objects already listed as pieces. It gives each object a single kind, the first that matches
    // in the order below, and later keeps pieces out of the ground and walls.
    std::set<SceneObject*> taken;
    auto add = [&](Behaviour* piece, const char* kind) {
        SceneObject* o = piece->gameObject();
        if (!taken.insert(o).second) return;
        pieces.push_back({{"name", o->name()}, {"kind", kind}, {"box", TraceBoxJson(TraceBoundsOf(o))}});
    };
    for (Mine* m : SceneObject::FindObjectsOfType<Mine>()) add(m, "mine");
    for (WaterItem* w : SceneObject::FindObjectsOfType<WaterItem>()) add(w, "water");
    for (Tornado* t : SceneObject::FindObjectsOfType<Tornado>()) add(t, "tornado");
    for (ElasticPlane* e : SceneObject::FindObjectsOfType<ElasticPlane>()) add(e, "bouncer");
    for (ElasticSphere* e : SceneObject::FindObjectsOfType<ElasticSphere>()) add(e, "bouncer");
    for (Conveyor* c : SceneObject::FindObjectsOfType<Conveyor>()) add(c, "conveyor");
    for (SpeedItem* s : SceneObject::FindObjectsOfType<SpeedItem>()) add(s, "speed strip");
    for (ItemBox* b : SceneObject::FindObjectsOfType<ItemBox>()) add(b, "item box");
    for (RamCrate* c : SceneObject::FindObjectsOfType<RamCrate>()) add(c, "crate");
    for (LaserGate* l : SceneObject::FindObjectsOfType<LaserGate>()) add(l, "laser gate");
    for (WatchTower* w : SceneObject::FindObjectsOfType<WatchTower>()) add(w, "watch tower");
    for (ChaserTank* c : SceneObject::FindObjectsOfType<ChaserTank>()) add(c, "chaser");
    level_["pieces"] = pieces;

    // The track: what tanks drive on (static boxes whose top is at the ground)
    // and the walls (the other static solid colliders).
    nlohmann::ordered_json ground = nlohmann::ordered_json::array(), walls = nlohmann::ordered_json::array();
    for (Collider* c : SceneObject::FindObjectsOfType<Collider>()) {
        SceneObject* o = c->gameObject();
        // Triggers do not block, and anything under a rigidbody or a tank can move, so none of
        // them belongs to the fixed track.
        if (c->isTrigger() || c->GetComponentInParent<Rigidbody>() || c->GetComponentInParent<BaseTank>())
            continue;
        bool isPiece = false;
        // Climbs through the parents because a piece's collider may sit on a child object, which
        // is not in the set itself.
        for (Transform* t = o->transform(); t && !isPiece; t = t->parent())
            isPiece = taken.count(t->gameObject()) > 0;
        if (isPiece) continue;
        // The top of the box decides: one ending at 0.2 is ground, one ending at 1.5 is a wall.
        Bounds b = c->bounds();
        (b.max().y <= 0.25f ? ground : walls).push_back(TraceBoxJson(b));
    }
    level_["ground"] = ground;
    level_["walls"] = walls;

    nlohmann::ordered_json path = nlohmann::ordered_json::array();
    auto paths = SceneObject::FindObjectsOfType<SplinePath>();
    // Only the first path found is used. With fewer than two points there is no curve to sample,
    // and racePath stays an empty array.
    if (!paths.empty() && paths.front()->pointCount() >= 2)
        for (int i = 0; i <= 200; ++i) {
            // The curve is cut into 200 equal parameter steps, giving 201 points with both ends
            // included; i = 50 is evaluated at 0.25.
            Vector3 p = paths.front()->Evaluate(i / 200.0);
            path.push_back({std::round(p.x * 100.0f) / 100.0f, std::round(p.z * 100.0f) / 100.0f});
        }
    level_["racePath"] = path;
    nlohmann::ordered_json start = nlohmann::ordered_json::array();
    for (const Track& tr : tracks_)
        if (BaseTank* t = tr.tank.TryGet()) {
            Vector3 p = t->transform()->position();
            start.push_back({std::round(p.x * 100.0f) / 100.0f, std::round(p.z * 100.0f) / 100.0f});
        }
    level_["start"] = start;
    auto finishes = SceneObject::FindObjectsOfType<Terminus>();
    // Unlike the other entries, "finish" is left out altogether when the scene has no finish line.
    if (!finishes.empty()) level_["finish"] = TraceBoxJson(TraceBoundsOf(finishes.front()->gameObject()));
}
