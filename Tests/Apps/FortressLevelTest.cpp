// The Fortress level in the engine: every piece acts in a race, and a level
// file whose behaviour units miss their references still loads and races.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Apps/tank-race/Autopilot.h"
#include "Apps/tank-race/RaceObserver.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Time.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Serialize/SceneFile.h"
#include "Engine/Serialize/SceneManager.h"
#include "Game/Fortress/AreaDrop.h"
#include "Game/Fortress/ChaserTank.h"
#include "Game/Fortress/LaserGate.h"
#include "Game/Fortress/LevelCounts.h"
#include "Game/Fortress/WatchTower.h"
#include "Game/TankWheel.h"
#include "TessorCode/UI/UIBasicsMa.h"
#include "TessorCodeTool/Behaviours/Breakables/SoftBody.h"
#include "TessorCodeTool/Behaviours/Sight/FieldOfView.h"
#include "TessorCodeTool/Behaviours/Units/OUAdsorption.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/ReadFile.h"

using namespace engine;

namespace {

// Fixture for races on scenes from the source tree's Assets folder. Race drives the frames, and
// the `log` inherited from EngineTest holds the lines that the tests count.
class FortressLevelTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Assets");
    }
    void TearDown() override {
        // The screens of this level's race are gone with it: later tests start with none.
        Tessor::UIBasicsMa::Reset();
        EngineTest::TearDown();
    }
    // Races with the autopilot for `seconds`, calling `each` after every frame.
    void Race(float seconds, const std::function<void()>& each = {}) {
        // The pilot and the observer live for one call, so the pilot's input source is gone from
        // the input system when Race returns.
        Autopilot pilot;
        RaceObserver race;
        // Counts 60 frames to a second, so 40 seconds are 2400 steps. The pilot acts after the
        // step, so its input can reach the next frame at the earliest.
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            Step(1);
            race.Observe();
            pilot.AfterFrame();
            if (each) each();
        }
    }
    // Counts errors and exceptions; lines of any other type do not show up here.
    int Problems() const { return log->Count(LogType::Error) + log->Count(LogType::Exception); }
};

// Null both when no object has the name and when the object lacks the component, so callers must
// check the result before using it.
template <typename T>
T* Named(const std::string& name) {
    SceneObject* o = SceneObject::Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

TEST_F(FortressLevelTest, EveryPieceActsDuringARace) {
    ASSERT_NE(SceneManager::LoadScene("Fortress"), nullptr);
    // Stricter than Problems(): while loading, any line that is not a plain log line fails the
    // test.
    for (const auto& l : log->lines())
        EXPECT_TRUE(l.type == LogType::Log) << "unexpected line while loading: " << l.text;
    // One frame runs before the checks, so they see the level after its first update and not as it
    // was just loaded.
    Step(1);
    EXPECT_TRUE(NavMesh::HasMesh());

    // Mines and item boxes: three of each on their areas, settled on the ground.
    for (const char* field : {"MineField", "ItemField"}) {
        auto* drop = Named<AreaDrop>(field);
        ASSERT_NE(drop, nullptr) << field;
        ASSERT_EQ(drop->placed.size(), 3u) << field;
        for (const auto& ref : drop->placed) {
            SceneObject* o = ref.TryGet();
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->GetComponent<Tessor::OUAdsorption>(), nullptr) << "settled once and gone";
            EXPECT_LT(o->transform()->position().y, 1.0f) << o->name() << " stayed in the air";
        }
    }

    auto* gate = Named<LaserGate>("LaserGate");
    auto* chaser = Named<ChaserTank>("Chaser");
    auto* jelly = Named<Tessor::SoftBody>("Jelly");
    auto* tower = Named<WatchTower>("TowerGate");
    ASSERT_TRUE(gate && chaser && jelly && tower);
    // Pieces far from the tanks sleep: the tower at z = 128 casts no sight rays yet, the one at
    // the gate (z = 30) does.
    auto* far = Named<WatchTower>("TowerArc");
    ASSERT_TRUE(far && far->sight.TryGet());
    EXPECT_FALSE(far->sight->enabled());
    EXPECT_TRUE(tower->sight->enabled());
    EXPECT_FALSE(jelly->enabled());
    // Taken before the race, as the starting point for the distance checked at the end.
    const Vector3 chaserStart = chaser->transform()->position();
    // Both effects come and go during the race, so the callback looks after each frame and the
    // flags stay set once it has seen them. A look at the end alone could miss them.
    bool reflected = false, wobbled = false;
    Race(40.0f, [&] {
        // The beam reaches the mirror on the right and comes back.
        if (gate->isOn() && gate->line->positionCount() >= 3 && gate->line->GetPosition(1).x > 9.0f)
            reflected = true;
        // The limit is on the squared speed: 1e-8 means faster than 0.0001 units per second.
        for (const auto& v : jelly->jellyVertices())
            if (v.velocity.sqrMagnitude() > 1e-8f) wobbled = true;
    });
    EXPECT_TRUE(reflected);
    // The same sight was enabled before the race, so this shows that a piece goes back to sleep as
    // well as waking.
    EXPECT_FALSE(tower->sight->enabled()) << "the tanks have left the gate tower behind";
    EXPECT_TRUE(wobbled);
    EXPECT_GE(gate->switchedOn, 5) << "the gate's state hooks switch the laser every five seconds";
    EXPECT_GT(tower->shots, 0);
    EXPECT_GT(chaser->plans, 10);
    EXPECT_GT(Vector3::Distance(chaser->transform()->position(), chaserStart), 10.0f);
    // Broken crates still count in `crates`: the total has to be 10 although some are broken by
    // now.
    LevelCounts counts = LevelCounts::Collect();
    EXPECT_EQ(counts.crates, 10);
    EXPECT_GT(counts.cratesBroken, 0);
    int hits = 0;
    // Summed over the tanks, because the test does not fix which of them is hit. The list must
    // still have an entry for each of the four, hit or not.
    for (const auto& [name, n] : counts.hitsTaken) hits += n;
    EXPECT_EQ(counts.hitsTaken.size(), 4u);
    EXPECT_GT(hits, 0);
    EXPECT_EQ(Problems(), 0);
}

// Takes one reference away from each of several units in a parsed copy of the level; the file on
// disk stays as it is. Each unit must report its loss exactly once, and the race must go on
// without it.
TEST_F(FortressLevelTest, UnitsMissingTheirReferencesSayEachOnceAndTheLevelStillRaces) {
    auto level = nlohmann::json::parse(
        engine::test::ReadWholeFile(std::string(TANK_SOURCE_DIR) + "/Assets/Scenes/Fortress.json"));
    // Finds the component `type` on the object `name` (anywhere in the tree).
    std::function<nlohmann::json*(nlohmann::json&, const std::string&, const std::string&)> find =
        [&](nlohmann::json& list, const std::string& name, const std::string& type) -> nlohmann::json* {
        // Depth first, and the first match wins. An object with the right name but without the
        // component does not end the search, which goes on through its children and siblings. The
        // pointer returned points into `level`, so erasing through it edits the copy that is
        // loaded later.
        for (auto& o : list) {
            if (o.value("name", "") == name)
                for (auto& c : o["components"])
                    if (c["type"] == type) return &c;
            if (o.contains("children"))
                if (auto* c = find(o["children"], name, type)) return c;
        }
        return nullptr;
    };
    // One reference to remove, and a part of the line that its absence must produce.
    struct Cut {
        std::string object, type, field, line;
    };
    // The line for MineField is in Chinese and says that generating a quadrilateral takes four
    // points; it does not name the object, unlike the others.
    const std::vector<Cut> cuts = {
        {"TowerGate", "WatchTower", "shell", "WatchTower on 'TowerGate': shell not set"},
        {"Crate0", "Tessor.World.BrokenConstruction", "broken",
         "BrokenConstruction on 'Crate0': broken or origin"},
        {"Emitter", "Tessor.ReflectShoot", "lineRenderer", "ReflectShoot on 'Emitter': no line renderer"},
        {"LaserGate", "LaserGate", "line", "LaserGate on 'LaserGate': line not set"},
        {"MineField", "Tessor.ProducelArea", "points", "生成四边形,必须四个点"},
        {"ItemField", "AreaDrop", "item", "AreaDrop on 'ItemField': item not set"},
        {"Jelly", "MeshFilter", "mesh", "SoftBody on 'Jelly': no mesh to wobble"},
    };
    for (const Cut& c : cuts) {
        nlohmann::json* comp = find(level["objects"], c.object, c.type);
        ASSERT_NE(comp, nullptr) << c.object << " " << c.type;
        // erase returns the number of keys removed. Requiring 1 makes the test fail if the level
        // renames or drops a field, where it would otherwise have cut nothing.
        ASSERT_EQ(comp->erase(c.field), 1u) << c.object << " " << c.field;
    }
    // The towers' sights lose their fans and the gate tower's turret its head.
    for (auto* sight : {find(level["objects"], "Sight", "Tessor.FieldOfView")})
        sight->erase("viewMeshFilter");
    find(level["objects"], "Sight", "Tessor.TurretClampAngle")->erase("head");

    // The edited tree is turned back into text, so it is loaded from JSON as a level file would
    // be.
    ASSERT_NE(SceneFile::LoadScene(level.dump(), "Fortress"), nullptr);
    auto* player = SceneObject::FindObjectOfType<TankWheel>();
    ASSERT_NE(player, nullptr);
    const Vector3 start = player->transform()->position();
    Race(20.0f);

    // Plain log lines are left out, so a match must have been logged as something more serious.
    auto count = [&](const std::string& part) {
        int n = 0;
        for (const auto& l : log->lines())
            if (l.type != LogType::Log && l.text.find(part) != std::string::npos) ++n;
        return n;
    };
    // Exactly one rules out silence as well as a line repeated per frame, which over 20 seconds
    // could appear 1200 times.
    for (const Cut& c : cuts) EXPECT_EQ(count(c.line), 1) << c.line;
    EXPECT_EQ(count("FieldOfView on 'Sight': no viewMeshFilter"), 1);
    EXPECT_EQ(count("TurretClampAngle on 'Sight': goal, target or head missing"), 1);
    // Checks exceptions alone and not Problems(), since the missing references are expected to
    // leave lines in the log.
    EXPECT_EQ(log->Count(LogType::Exception), 0);
    // The race goes on: the player's tank was released and drove on through the fortress.
    EXPECT_TRUE(player->isOperation);
    EXPECT_GT(player->transform()->position().z - start.z, 20.0f);
    EXPECT_GT(LevelCounts::Collect().cratesBroken, 0);
}

// Loads the example straight from the documentation page, so the page and the engine cannot drift
// apart unnoticed.
TEST_F(FortressLevelTest, TheLevelsPagesExampleTowerHitsTheTankAndTheTankBreaksTheCrate) {
    std::string doc = engine::test::ReadWholeFile(std::string(TANK_SOURCE_DIR) + "/docs/levels.md");
    size_t start = doc.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // Skips the opening fence: three backticks, "json" and the newline make 8 characters. The
    // example runs from there to the next fence, so the page's first JSON block is the one tested.
    start += 8;
    const std::string example = doc.substr(start, doc.find("```", start) - start);
    ASSERT_NE(SceneFile::LoadScene(example, "Example"), nullptr);
    auto* tower = Named<WatchTower>("Tower");
    auto* tank = SceneObject::FindObjectOfType<TankWheel>();
    ASSERT_TRUE(tower && tank);
    // No autopilot runs here; the tank is left to itself while the tower shoots.
    StepSeconds(4.0f);
    EXPECT_GT(tower->shots, 0);
    EXPECT_GT(LevelCounts::Collect().hitsTaken.at(0).second, 0) << "a shell hit the tank";
    // Checked before the ramming, so that the one broken crate counted afterwards must come from
    // it.
    EXPECT_EQ(LevelCounts::Collect().cratesBroken, 0);
    // Rammed at 6 units per second, the crate breaks.
    tank->body()->set_velocity({0, 0, -6});
    // The velocity is set once and not renewed; at a steady 6 units per second the tank would
    // cover 12 units in this time.
    StepSeconds(2.0f);
    EXPECT_EQ(LevelCounts::Collect().cratesBroken, 1);
    EXPECT_EQ(log->Count(LogType::Error) + log->Count(LogType::Exception), 0);
}
