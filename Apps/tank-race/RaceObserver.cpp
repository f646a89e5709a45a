/*
 * Reads the state of the tanks and the finish line and changes nothing in the scene. The queries
 * share one lookup made by Find at first use, so call them once the scene's tanks exist. Observe
 * has to run each frame, because Standings can tell a rival that finished from one that never
 * started only by the ids it collects.
 */
#include "Apps/tank-race/RaceObserver.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Game/BaseTank.h"
#include "Game/TankAI.h"
#include "Game/TankWheel.h"
#include "Game/Terminus.h"

using namespace engine;

// Const, with mutable fields, so that the const queries can trigger it. A tank made after the
// first call is not picked up, and one destroyed later leaves a dead reference, which the loops
// skip through TryGet.
void RaceObserver::Find() const {
    if (found_) return;
    found_ = true;
    for (BaseTank* t : SceneObject::FindObjectsOfType<BaseTank>(true)) tanks_.emplace_back(t);
    finish_ = SceneObject::FindObjectOfType<Terminus>();
}

bool RaceObserver::HasFinishLine() const {
    Find();
    return !finish_.IsNull();
}

void RaceObserver::Observe() {
    Find();
    for (auto& ref : tanks_)
        if (auto* t = dynamic_cast<TankAI*>(ref.TryGet()); t && t->isRun) ran_.insert(t->GetInstanceID());
}

// The first player found answers for the race; without one it has not started.
bool RaceObserver::RaceStarted() const {
    Find();
    for (auto& ref : tanks_)
        if (auto* player = dynamic_cast<TankWheel*>(ref.TryGet())) return player->isOperation;
    return false;
}

std::vector<TankStanding> RaceObserver::Standings() const {
    Find();
    std::vector<TankStanding> out;
    Terminus* finish = finish_.TryGet();
    for (auto& ref : tanks_) {
        BaseTank* t = ref.TryGet();
        if (!t) continue;
        TankStanding s;
        s.name = t->gameObject()->name();
        auto* player = dynamic_cast<TankWheel*>(t);
        auto* rival = dynamic_cast<TankAI*>(t);
        s.isPlayer = player != nullptr;
        // A straight line, not the way left along the track. With no finish line the distances are
        // 0, and the stable sort keeps the tanks in the order they were found.
        s.distance =
            finish ? Vector3::Distance(t->transform()->position(), finish->transform()->position()) : 0.0f;
        s.dead = t->isDead;
        if (rival) {
            // Only the finish line stops a rival that ran and is not dead.
            s.stopped = ran_.count(rival->GetInstanceID()) && !rival->isRun && !rival->isDead;
            s.finished = s.stopped;
        }
        // The player's finish comes from the finish line's own flag.
        if (player) s.finished = finish && finish->isScuess;
        out.push_back(s);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const TankStanding& a, const TankStanding& b) { return a.distance < b.distance; });
    for (size_t i = 0; i < out.size(); ++i) out[i].rank = static_cast<int>(i) + 1;
    return out;
}

std::string RaceObserver::PlayerOutcome() const {
    // Asked every frame: with one player its row alone gives the answer, without
    // building and sorting the standings.
    Find();
    BaseTank* only = nullptr;
    int players = 0;
    for (auto& ref : tanks_)
        if (BaseTank* t = ref.TryGet(); t && dynamic_cast<TankWheel*>(t)) {
            only = t;
            ++players;
        }
    if (players == 0) return "racing";
    if (players == 1) {
        // Death is tested first, so a player that is dead reads "dead" even if the finish flag is
        // set.
        if (only->isDead) return "dead";
        Terminus* finish = finish_.TryGet();
        return finish && finish->isScuess ? "finished" : "racing";
    }
    // More players: the first of them by distance decides, as the standings list them.
    for (const auto& s : Standings()) {
        // A player still racing is passed over, so the nearest one that has died or finished gives
        // the answer.
        if (!s.isPlayer) continue;
        if (s.dead) return "dead";
        if (s.finished) return "finished";
    }
    return "racing";
}

std::string RaceObserver::RankingLine() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "t=%5.1fs ", Time::time());
    std::string line = buf;
    for (const auto& s : Standings()) {
        // The buffer is reused for each tank, and a name too long for it is cut.
        std::snprintf(buf, sizeof buf, " %d. %s%s %.1fm%s", s.rank, s.isPlayer ? "YOU " : "", s.name.c_str(),
                      s.distance,
                      s.dead       ? " (dead)"
                      : s.finished ? " (finished)"
                                   : "");
        line += buf;
    }
    return line;
}
