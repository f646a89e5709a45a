// Floating texts whose nodes carry components that act as the node is shown or
// finishes: destroy, show more texts, clear the window's lists, run the window
// again, or throw.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Engine/Reflect/Register.h"
#include "Engine/UI/Text.h"
#include "TessorCode/UI/UIMa.h"
#include "TessorCode/UI/UIPop.h"
#include "TessorCode/UI/UIPopTool.h"
#include "Tests/Engine/UI/UITestFixture.h"
#include "Tests/Support/HostileCallbacks.h"

namespace Tessor::test {

// A designer's component on the floating-text template: runs `hook` when its
// node is switched on (true) or off (false).
class PopNodeProbe : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    static inline std::function<void(PopNodeProbe&, bool)> hook;
    void OnEnable() override { Run(true); }
    void OnDisable() override { Run(false); }

private:
    void Run(bool on) {
        std::function<void(PopNodeProbe&, bool)> fn = hook;
        if (fn) fn(*this, on);
    }
};

}  // namespace Tessor::test

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::test::PopNodeProbe>("Tests.PopNodeProbe").Constructible();
}

namespace Tessor::test {

using engine::Object;
using engine::Ref;
using engine::SceneObject;
using engine::test::Hostile;

class UIPopHostileTest : public engine::test::UITest, public ::testing::WithParamInterface<Hostile> {
protected:
    void SetUp() override {
        UITest::SetUp();
        engine::Screen::SetSize(1080, 1920);
        UIMa::set_UIRoot(canvasObj);
    }
    // A fresh template and pop-up window, the node stack empty.
    void MakeWindow() {
        UIPop::mNodeList.clear();
        engine::RectTransform* tmpl = Child("PopTemplate", nullptr, {400, 60});
        tmpl->gameObject()->AddComponent<engine::Text>();
        auto* node = tmpl->gameObject()->AddComponent<UIPopText>();
        tmpl->gameObject()->AddComponent<PopNodeProbe>();
        tmpl->gameObject()->SetActive(false);
        templateRef = Ref<SceneObject>(tmpl->gameObject());
        window = Child("UIPop", nullptr, {1080, 1920})->gameObject();
        window->AddComponent<engine::Canvas>();
        pop = window->AddComponent<UIPop>();
        pop->mNode = node;
        pop->OnInit({});
        windowRef = Ref<SceneObject>(window);
    }
    void TearDown() override {
        PopNodeProbe::hook = nullptr;
        UIPop::mNodeList.clear();
        UIMa::set_UIRoot(nullptr);
        UITest::TearDown();
    }
    // Steps `seconds` frame by frame, noting each text as it starts.
    void Watch(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Step(1);
            if (!windowRef) continue;
            for (size_t c = 0; c < window->transform()->childCount(); ++c) {
                auto* n = window->transform()->GetChild(c)->gameObject()->GetComponent<UIPopText>();
                if (n && n->gameObject()->activeSelf() && n->mIsWorking && n->mTime.timeCounter == 0.0f)
                    shown.push_back({n->mPop.text, engine::Time::time()});
            }
        }
    }
    // The nodes waiting for reuse are alive, inactive and stored once.
    void ExpectSoundStack() const {
        std::set<const UIPopText*> seen;
        for (const auto& r : UIPop::mNodeList) {
            const UIPopText* n = r.TryGet();
            if (!n) continue;
            EXPECT_TRUE(seen.insert(n).second) << "a node stored twice";
            EXPECT_FALSE(n->gameObject()->activeSelf());
            EXPECT_FALSE(n->mIsWorking);
        }
    }
    struct Shown {
        std::string text;
        float at;
    };
    std::vector<Shown> shown;
    SceneObject* window = nullptr;
    UIPop* pop = nullptr;
    Ref<SceneObject> windowRef, templateRef;
};

// Three texts queued at once; the component on the first text's node acts
// once, as it is shown or as it finishes.
TEST_P(UIPopHostileTest, TextsWhoseNodesAct) {
    const Hostile h = GetParam();
    for (int onFinish = 0; onFinish < 2; ++onFinish) {
        SCOPED_TRACE(onFinish ? "as the node finishes" : "as the node is shown");
        MakeWindow();
        shown.clear();
        log->Clear();
        int acted = 0;
        const std::string label(64, 'p');
        std::string seen;
        PopNodeProbe::hook = [&, label](PopNodeProbe& self, bool on) {
            if (on == static_cast<bool>(onFinish) || acted > 0) return;
            ++acted;
            switch (h) {
                case Hostile::DestroyHost:
                    Object::DestroyImmediate(window);
                    break;
                case Hostile::DestroySelf:
                    Object::DestroyImmediate(self.gameObject());
                    break;
                case Hostile::DestroyNext:
                    // Every other floating text in flight.
                    for (size_t c = 0; c < window->transform()->childCount(); ++c) {
                        SceneObject* o = window->transform()->GetChild(c)->gameObject();
                        if (o != self.gameObject() && o->activeSelf()) Object::DestroyImmediate(o);
                    }
                    break;
                case Hostile::ReenterAdd:
                    UIPopTool::ShowPop("d");
                    break;
                case Hostile::ReenterClear:
                    pop->mQueue.clear();
                    UIPop::mNodeList.clear();
                    break;
                case Hostile::Recurse:
                    pop->Update();
                    break;
                default:
                    engine::test::ThrowIfAsked(h);
            }
            seen = label;
        };
        for (const char* t : {"a", "b", "c"}) UIPopTool::ShowPop(t);
        Watch(3.0f);
        if (engine::test::Throws(h)) {
            EXPECT_EQ(log->Count(engine::LogType::Exception) + log->Count(engine::LogType::Error), 1);
        } else {
            EXPECT_EQ(seen, label);
            EXPECT_EQ(log->Count(engine::LogType::Error), 0);
        }
        EXPECT_EQ(acted, 1);
        ExpectSoundStack();

        std::vector<std::string> texts;
        for (const Shown& s : shown) texts.push_back(s.text);
        std::vector<std::string> expected{"a", "b", "c"};
        if (!onFinish && h == Hostile::DestroyHost) expected = {};
        if (!onFinish && h == Hostile::ReenterClear) expected = {"a"};      // taken before its node woke
        if (!onFinish && h == Hostile::DestroySelf) expected = {"b", "c"};  // "a" went with its node
        if (h == Hostile::ReenterAdd) expected.push_back("d");
        EXPECT_EQ(texts, expected);
        // Never two texts less than the spacing apart, whatever the nodes did.
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_GE(shown[i].at - shown[i - 1].at, UIPop::kSpacing - 1e-4f);

        // Still usable: the next text shows, once, on a node of its own.
        PopNodeProbe::hook = nullptr;
        if (windowRef) {
            shown.clear();
            UIPopTool::ShowPop("z");
            Watch(1.6f);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, "z");
            ExpectSoundStack();
        }
        engine::test::DestroyNowIfAlive(windowRef);
        engine::test::DestroyNowIfAlive(templateRef);
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, UIPopHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterClear,
                                           Hostile::ThrowStd, Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);

}  // namespace Tessor::test
