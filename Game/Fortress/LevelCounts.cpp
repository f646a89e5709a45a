/*
 * Sums up what crates, tanks and chasers hold at the moment of the call; it keeps nothing between
 * calls, so each Collect starts from zero.
 */
#include "Game/Fortress/LevelCounts.h"

#include <algorithm>
#include "Engine/Core/SceneObject.h"

#include "Game/BaseTank.h"
#include "Game/Fortress/ChaserTank.h"
#include "Game/Fortress/HitPush.h"
#include "TessorCodeTool/Behaviours/Breakables/BrokenConstruction.h"

using namespace engine;

LevelCounts LevelCounts::Collect() {
    LevelCounts c;
    for (auto* b : SceneObject::FindObjectsOfType<Tessor::World::BrokenConstruction>(true)) {
        ++c.crates;
        if (b->isBroken) ++c.cratesBroken;
    }
    for (BaseTank* t : SceneObject::FindObjectsOfType<BaseTank>(true)) {
        auto* h = t->GetComponent<HitPush>();
        c.hitsTaken.emplace_back(t->gameObject()->name(), h ? h->hits : 0);
    }
    for (auto* chaser : SceneObject::FindObjectsOfType<ChaserTank>(true)) {
        ++c.chasers;
        c.chaserRams += chaser->rams;
        c.chaserCratesHit += chaser->cratesHit;
        // A maximum, not a sum: longest rides of 2 and 3 seconds on two chasers give 3.
        c.chaserLongestRide = std::max(c.chaserLongestRide, chaser->longestRide);
        for (const auto& [name, n] : chaser->ramsOn) {
            // Merges the chasers' lists by name: 2 rams on a tank by one chaser and 1 by another
            // give a single entry of 3. A new name goes to the end.
            auto it = std::find_if(c.chaserRamsOn.begin(), c.chaserRamsOn.end(),
                                   [&](const auto& r) { return r.first == name; });
            if (it == c.chaserRamsOn.end())
                c.chaserRamsOn.emplace_back(name, n);
            else
                it->second += n;
        }
    }
    return c;
}
