#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/Core/Application.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/TypeNameTable.h"
#include "Engine/Serialize/SceneFile.h"
#include "Engine/Serialize/TemplateCache.h"
#include "Tests/Engine/Serialize/FixtureDir.h"
#include "Tests/Engine/Serialize/SerializeProbe.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {
namespace {

std::string FixtureDir() { return SceneFixtureDir(); }

class SceneFileTest : public EngineTest {
protected:
    // The data path must be set before a test loads a relative name such as "Scenes/Race.json".
    // The cache is emptied so that a template loaded by an earlier test is not served again.
    void SetUp() override {
        EngineTest::SetUp();
        Application::SetDataPath(FixtureDir());
        SceneFile::SetAssetResolver(nullptr);
        serialize::TemplateCache::Clear();
        SerializeProbe::Events().clear();
    }
    void TearDown() override {
        serialize::TemplateCache::Clear();
        Application::SetDataPath("");
        EngineTest::TearDown();
    }
    // Gives the probe at position i among the object's probes, or null when it has fewer.
    static SerializeProbe* Probe(SceneObject* o, size_t i = 0) {
        auto all = o->GetComponents<SerializeProbe>();
        return i < all.size() ? all[i] : nullptr;
    }
    // Searches the roots only and returns the first exact match, or null; children have to be
    // reached through their parent's transform.
    static SceneObject* Root(Scene* s, const std::string& name) {
        for (SceneObject* r : s->GetRootGameObjects())
            if (r->name() == name) return r;
        return nullptr;
    }
};

TEST_F(SceneFileTest, LoadsObjectsValuesAndHierarchy) {
    Scene* s = SceneFile::LoadScene("Scenes/Race.json");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), "Race");
    // These are Ground, HUD, Player, Main Camera and Hidden; the inactive one counts too.
    ASSERT_EQ(s->rootCount(), 5u);

    SceneObject* ground = Root(s, "Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->layer(), 4);
    EXPECT_EQ(ground->tag(), "Floor");
    EXPECT_EQ(ground->transform()->localPosition(), Vector3(0, -0.5f, 0));
    EXPECT_NEAR(ground->transform()->localEulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(ground->transform()->localScale(), Vector3(40, 1, 300));

    SerializeProbe* p = Probe(ground);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->speed, 3);
    EXPECT_FLOAT_EQ(p->power, 1.5f);
    EXPECT_EQ(p->label, "ground");
    EXPECT_EQ(p->offset, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(p->tint.r, 1.0f);
    EXPECT_FLOAT_EQ(p->tint.a, 0.5f);
    EXPECT_EQ(p->mode, ProbeMode::Fast);
    EXPECT_EQ(p->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->arr, (Array<int>{4, 5}));
    EXPECT_EQ(p->inner.a, 9);
    EXPECT_EQ(p->inner.b, "deep");
    EXPECT_EQ(p->dict, (std::map<std::string, int>{{"x", 1}, {"y", 2}}));

    ASSERT_EQ(ground->transform()->childCount(), 1u);
    SceneObject* marker = ground->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(marker->name(), "Marker");
    // This fits a local position of (1, 0, 0): the x scale makes it (40, 0, 0), the turn takes it
    // to (0, 0, -40), and Ground's own position adds -0.5 in y.
    EXPECT_EQ(marker->transform()->position(),
              Vector3(0, -0.5f, -40));  // scaled by 40, turned 90 degrees about y

    SceneObject* hud = Root(s, "HUD");
    // The HUD object must carry a RectTransform in place of the plain transform, or the cast gives
    // null.
    auto* rt = dynamic_cast<RectTransform*>(hud->transform());
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(rt->pivot(), Vector2(0.5f, 0));
    EXPECT_EQ(rt->sizeDelta(), Vector2(10, 20));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(3, 4));
}

// The type of the field decides what a reference to an object becomes: the object itself, its
// transform, or a component on it, the first one unless an index is given.
TEST_F(SceneFileTest, ResolvesReferencesByDeclaredType) {
    Scene* s = SceneFile::LoadScene("Scenes/Race.json");
    ASSERT_NE(s, nullptr);
    SceneObject* ground = Root(s, "Ground");
    SceneObject* marker = ground->transform()->GetChild(0)->gameObject();
    SceneObject* player = Root(s, "Player");
    SerializeProbe* cam = Probe(Root(s, "Main Camera"));
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->target.TryGet(), player);               // the object
    EXPECT_EQ(cam->follow.TryGet(), marker->transform());  // its transform
    EXPECT_EQ(cam->buddy.TryGet(), Probe(marker, 1));      // "index": 1
    ASSERT_EQ(cam->friends.size(), 2u);
    EXPECT_EQ(cam->friends[0].TryGet(), Probe(marker, 0));  // first component of the type
    EXPECT_EQ(cam->friends[1].TryGet(), Probe(ground, 0));
    // References are set before anything wakes.
    EXPECT_TRUE(cam->awakeSawTarget);
}

TEST_F(SceneFileTest, ProblemsNameFileAndPathAndLoadingGoesOn) {
    Scene* s = SceneFile::LoadScene("Scenes/Race.json");
    ASSERT_NE(s, nullptr);
    // Numbers in the path are array positions counted from 0, so this is the second component of
    // the first object.
    EXPECT_TRUE(
        log->Contains("Scenes/Race.json: /objects/0/components/1: unknown component type 'NoSuchComponent'",
                      LogType::Error));
    EXPECT_TRUE(
        log->Contains("Scenes/Race.json: /objects/3/components/0/target: unresolved reference {\"ref\":99}",
                      LogType::Warning));
    // The object still loads with its other components; the dangling field stays empty.
    SceneObject* ground = Root(s, "Ground");
    // The unknown component is left out without a placeholder.
    EXPECT_EQ(ground->components().size(), 2u);  // transform + probe
    EXPECT_EQ(Probe(Root(s, "Main Camera"))->label, "camera");
    EXPECT_TRUE(Probe(Root(s, "Hidden"))->target.IsEmpty());
}

TEST_F(SceneFileTest, WakesInHierarchyOrderAndSkipsInactive) {
    Scene* s = SceneFile::LoadScene("Scenes/Race.json");
    ASSERT_NE(s, nullptr);
    const auto& ev = SerializeProbe::Events();
    // Parents come before children, and each probe gets Awake directly followed by OnEnable before
    // the next one wakes. "first" and "second" are the two probes on Marker; the entries without a
    // label come from the child of the placed template. Hidden adds nothing because it is
    // inactive.
    std::vector<std::string> expected = {"Awake ground",   "OnEnable ground", "Awake first",
                                         "OnEnable first", "Awake second",    "OnEnable second",
                                         "Awake turret",   "OnEnable turret", "Awake ",
                                         "OnEnable ",      "Awake camera",    "OnEnable camera"};
    EXPECT_EQ(ev, expected);
    SceneObject* hidden = Root(s, "Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_FALSE(Probe(hidden)->awoken());
}

// A placement in a scene can replace values of the template it uses, while what it leaves out,
// such as the tag, comes from the template.
TEST_F(SceneFileTest, TemplatePlacementAppliesTransformAndOverrides) {
    Scene* s = SceneFile::LoadScene("Scenes/Race.json");
    SceneObject* player = Root(s, "Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag(), "Enemy");  // from the template
    EXPECT_EQ(player->transform()->localPosition(), Vector3(0, 1, 5));
    EXPECT_EQ(player->transform()->localScale(), Vector3(2, 2, 2));
    SerializeProbe* root = Probe(player);
    EXPECT_EQ(root->speed, 90);  // override
    EXPECT_EQ(root->label, "turret");
    // An overriding reference is looked up among the objects of the scene, unlike the template's
    // own references further down.
    EXPECT_EQ(root->target.TryGet(), Root(s, "Ground"));  // override ref into the scene
    SceneObject* barrel = player->transform()->GetChild(0)->gameObject();
    // References inside the template point into this instance.
    EXPECT_EQ(root->follow.TryGet(), barrel->transform());
    EXPECT_EQ(Probe(barrel)->buddy.TryGet(), root);
    EXPECT_EQ(Probe(barrel)->speed, 7);
}

TEST_F(SceneFileTest, TemplatesStayAsleepInAHiddenScene) {
    SceneObject* t = SceneFile::LoadTemplate("Resources/Prefabs/Turret.json");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "Turret");
    // The object's own flag stays on and only its place in the hidden scene keeps it asleep, so it
    // can wake once copied elsewhere.
    EXPECT_TRUE(t->activeSelf());
    EXPECT_FALSE(t->activeInHierarchy());
    EXPECT_FALSE(Probe(t)->awoken());
    // The scene that holds templates must not show up among the loaded ones.
    for (auto& l : SceneRegistry::Loaded()) EXPECT_NE(l.get(), t->scene());
    EXPECT_TRUE(SerializeProbe::Events().empty());
    SceneFile::DestroyTemplate(t);
}

TEST_F(SceneFileTest, TemplateThatPlacesItselfIsRefused) {
    // While Loop is being loaded, its child asks for Loop again. That inner request is refused and
    // gives no template, so the child is dropped, but the outer template is still returned. Hence
    // two errors: one for the cycle and one for the child that found nothing.
    SceneObject* t = serialize::TemplateCache::Get("Prefabs/Loop");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->transform()->childCount(), 0u);
    EXPECT_TRUE(log->Contains("Prefabs/Loop.json: template places itself", LogType::Error));
    EXPECT_TRUE(
        log->Contains("Prefabs/Loop.json: /objects/0/children/0/template: template 'Prefabs/Loop' not found",
                      LogType::Error));
}

TEST_F(SceneFileTest, BadInputLoadsNothing) {
    // Taken before the failing loads, so that a scene left behind by any of them shows up in the
    // last check.
    size_t scenes = SceneRegistry::Loaded().size();
    EXPECT_EQ(SceneFile::LoadScene("Scenes/Broken.json"), nullptr);
    EXPECT_EQ(log->Count(LogType::Error), 1);
    EXPECT_TRUE(log->Contains("Scenes/Broken.json: /: malformed JSON", LogType::Error));
    EXPECT_EQ(SceneFile::LoadScene("Scenes/Nope.json"), nullptr);
    EXPECT_TRUE(log->Contains("Scenes/Nope.json: scene file not found", LogType::Error));
    // A template is not a scene, and a scene is not a template.
    EXPECT_EQ(SceneFile::LoadScene("Resources/Prefabs/Turret.json"), nullptr);
    // The file's "kind" has to match the call used, even when the rest could be read.
    EXPECT_EQ(SceneFile::LoadTemplate("Scenes/Level1.json"), nullptr);
    EXPECT_TRUE(log->Contains("/kind: expected kind 'template'", LogType::Error));
    EXPECT_EQ(SceneRegistry::Loaded().size(), scenes);
}

TEST_F(SceneFileTest, WrongValuesAreReportedAndLeftAlone) {
    // The first argument may be the JSON text itself; the second then stands in for the file name
    // in messages.
    Scene* s =
        SceneFile::LoadScene(R"({"kind": "scene", "objects": [ {"name": "A", "layer": 40, "components": [
        {"type": "SerializeProbe", "speed": "fast", "power": 2, "offset": [1], "mode": "Medium", "nope": 1},
        {"type": "Transform", "localPosition": [1, 2, 3]} ]} ]})",
                             "inline");
    ASSERT_NE(s, nullptr);
    SceneObject* a = s->GetRootGameObjects().front();
    SerializeProbe* p = Probe(a);
    // The text "fast" is no number, so the probe keeps its default speed of 1.
    EXPECT_EQ(p->speed, 1);
    EXPECT_FLOAT_EQ(p->power, 2.0f);  // an integer fits a float
    EXPECT_EQ(p->mode, ProbeMode::Slow);
    // Layer 40 lies outside 0..31 and is ignored, leaving layer 0.
    EXPECT_EQ(a->layer(), 0);
    EXPECT_EQ(a->transform()->localPosition(), Vector3(1, 2, 3));  // values on the existing transform
    EXPECT_TRUE(log->Contains("inline: /objects/0/layer: expected a layer number 0..31"));
    EXPECT_TRUE(log->Contains("inline: /objects/0/components/0/speed: expected Int32, got \"fast\""));
    EXPECT_TRUE(log->Contains("inline: /objects/0/components/0/offset: expected Vector3"));
    EXPECT_TRUE(log->Contains("inline: /objects/0/components/0/mode: unknown ProbeMode value \"Medium\""));
    EXPECT_TRUE(log->Contains("/objects/0/components/0/nope: unknown field 'nope' on 'SerializeProbe'",
                              LogType::Warning));
}

TEST_F(SceneFileTest, AssetsGoThroughTheResolver) {
    std::vector<std::string> asked;
    SceneObject* asset = SceneObject::Create("AssetObject");
    SceneFile::SetAssetResolver([&](const std::string& path, rttr::type wanted) -> Object* {
        asked.push_back(path + ":" + reflect::TypeName(wanted));
        if (path == "Prefabs/Turret") return serialize::TemplateCache::Get(path);
        return path == "Things/A" ? asset : nullptr;
    });
    Scene* s = SceneFile::LoadScene(R"({"kind": "scene", "objects": [ {"name": "A", "components": [
        {"type": "SerializeProbe", "target": {"asset": "Things/A"}, "follow": {"asset": "Things/B"}} ]},
        {"name": "T", "template": "Prefabs/Turret"} ]})",
                                    "inline");
    ASSERT_NE(s, nullptr);
    SerializeProbe* p = Probe(s->GetRootGameObjects().front());
    EXPECT_EQ(p->target.TryGet(), asset);
    EXPECT_TRUE(p->follow.IsEmpty());
    EXPECT_TRUE(log->Contains(
        "inline: /objects/0/components/0/follow: asset 'Things/B' (Transform) not found", LogType::Warning));
    EXPECT_EQ(asked, (std::vector<std::string>{"Things/A:SceneObject", "Things/B:Transform",
                                               "Prefabs/Turret:SceneObject"}));
    EXPECT_EQ(s->rootCount(), 2u);
    SceneFile::SetAssetResolver(nullptr);
}

}  // namespace
}  // namespace engine::test
