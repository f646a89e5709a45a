/*
 * Takes a fresh snapshot on each call by searching the scene objects; nothing is cached between
 * calls.
 */
#include "Game/Fortress/LevelCounts.h"

#include "Engine/Core/SceneObject.h"
#include "Game/BaseTank.h"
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
        // Each tank found gets an entry, even with zero hits, so the list also shows which tanks
        // were present.
        auto* h = t->GetComponent<HitPush>();
        c.hitsTaken.emplace_back(t->gameObject()->name(), h ? h->hits : 0);
    }
    return c;
}
