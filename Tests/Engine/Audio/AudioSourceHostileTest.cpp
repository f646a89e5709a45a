// AudioSource.onStopped listeners that destroy sources, replace or clear
// themselves, throw or start and stop their source again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/SceneObject.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

namespace engine::test {
namespace {

class AudioSourceHostileTest : public EngineTest, public ::testing::WithParamInterface<Hostile> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clip.reset(AudioClip::Create("short", 8000, std::vector<float>(800, 0.1f)));  // 0.1 s
    }
    void TearDown() override {
        EngineTest::TearDown();
        clip.reset();
    }
    std::unique_ptr<AudioClip> clip;
};

// What the hostile listener of source `b` does once; `next` is the source the
// audio pass reaches after it.
void ActOnStopped(Hostile h, SceneObject* root, AudioSource* b, AudioSource* next, AudioClip* clip,
                  int& replaced, int& added) {
    switch (h) {
        case Hostile::DestroyHost:
            Object::DestroyImmediate(root);
            break;
        case Hostile::DestroySelf:
            Object::DestroyImmediate(b->gameObject());
            break;
        case Hostile::DestroyNext:
            if (next) Object::DestroyImmediate(next->gameObject());
            break;
        case Hostile::ReenterAdd: {
            auto* s = SceneObject::Create("Later", root->transform())->AddComponent<AudioSource>();
            s->set_clip(clip);
            s->onStopped = [&added] { ++added; };
            s->Play();
            break;
        }
        case Hostile::ReenterClear:
            b->onStopped = nullptr;
            break;
        case Hostile::ReplaceSelf:
            b->onStopped = [&replaced] { ++replaced; };
            break;
        case Hostile::Recurse:
            b->Play();
            b->Stop();  // stops again at once: a chain without end
            break;
        default:
            ThrowIfAsked(h);
    }
}

// Three sources that play out in the same frame (A, the hostile B, C); B's
// listener acts once and then reads its closure.
TEST_P(AudioSourceHostileTest, SourcesThatStopInOneFrame) {
    const Hostile h = GetParam();
    auto* root = SceneObject::Create("Speakers");
    Ref<SceneObject> rootRef(root);
    int calls[3] = {0, 0, 0}, replaced = 0, added = 0;
    AudioSource* src[3];
    for (int i = 0; i < 3; ++i) {
        src[i] = SceneObject::Create("S", root->transform())->AddComponent<AudioSource>();
        src[i]->set_clip(clip.get());
        int* n = &calls[i];
        src[i]->onStopped = [n] { ++*n; };
        src[i]->Play();
    }
    Ref<AudioSource> refs[3] = {Ref<AudioSource>(src[0]), Ref<AudioSource>(src[1]), Ref<AudioSource>(src[2])};
    AudioSource* b = src[1];
    const std::string label(64, 'a');
    std::string seen;
    bool acted = false;
    b->onStopped = [&, label] {
        ++calls[1];
        if (!acted || h == Hostile::Recurse) {
            acted = true;
            ActOnStopped(h, root, b, src[0], clip.get(), replaced, added);  // the pass walks back: A is next
        }
        seen = label;  // the running closure is still whole
    };
    Step(3, 0.05f);  // all three play out in the second frame
    if (Throws(h)) {
        EXPECT_EQ(log->Count(LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("AudioSource.onStopped", LogType::Exception));
    } else {
        EXPECT_EQ(seen, label);
    }
    if (h == Hostile::Recurse) {
        EXPECT_EQ(log->Count(LogType::Error), 1);
        EXPECT_TRUE(log->Contains("AudioSource.onStopped: callbacks re-entered it more than 32 deep"));
        EXPECT_EQ(calls[1], 32);
        acted = false;
    } else {
        EXPECT_EQ(log->Count(LogType::Error), 0);
        EXPECT_EQ(calls[1], 1);
    }
    // A destroyed source is stopped by its destruction: each is told once.
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[2], 1);
    EXPECT_EQ(added, 0);
    for (const Ref<AudioSource>& r : refs) {
        if (AudioSource* s = r.TryGet()) {
            EXPECT_FALSE(s->isPlaying());
        }
    }

    // Still usable: every source left plays out again and is told once more.
    if (h == Hostile::Recurse) b->onStopped = [&] { ++calls[1]; };
    for (const Ref<AudioSource>& r : refs)
        if (AudioSource* s = r.TryGet()) s->Play();
    Step(3, 0.05f);
    EXPECT_EQ(calls[0], refs[0] ? 2 : 1);
    EXPECT_EQ(calls[2], refs[2] ? 2 : 1);
    const bool bSilent = !refs[1] || h == Hostile::ReenterClear || h == Hostile::ReplaceSelf;
    EXPECT_EQ(calls[1], (h == Hostile::Recurse ? 32 : 1) + (bSilent ? 0 : 1));
    EXPECT_EQ(replaced, h == Hostile::ReplaceSelf ? 1 : 0);
    EXPECT_EQ(added, h == Hostile::ReenterAdd ? 1 : 0);
    EXPECT_EQ(AudioSystem::activeCount(), 0u);
    DestroyNowIfAlive(rootRef);
}

// A source stopped by a direct call outside the frame loop, whose listener
// acts once and then reads its closure.
TEST_P(AudioSourceHostileTest, StopCalledOutsideTheFrame) {
    const Hostile h = GetParam();
    auto* root = SceneObject::Create("Speakers");
    Ref<SceneObject> rootRef(root);
    auto* b = SceneObject::Create("S", root->transform())->AddComponent<AudioSource>();
    Ref<AudioSource> bRef(b);
    b->set_clip(clip.get());
    int calls = 0, replaced = 0, added = 0;
    const std::string label(64, 'd');
    std::string seen;
    bool acted = false;
    b->onStopped = [&, label] {
        ++calls;
        if (!acted || h == Hostile::Recurse) {
            acted = true;
            ActOnStopped(h, root, b, nullptr, clip.get(), replaced, added);
        }
        seen = label;
    };
    b->Play();
    b->Stop();
    if (Throws(h)) {
        EXPECT_EQ(log->Count(LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("AudioSource.onStopped", LogType::Exception));
    } else {
        EXPECT_EQ(seen, label);
    }
    EXPECT_EQ(calls, h == Hostile::Recurse ? 32 : 1);
    EXPECT_EQ(log->Count(LogType::Error), h == Hostile::Recurse ? 1 : 0);
    if (AudioSource* s = bRef.TryGet()) {
        EXPECT_FALSE(s->isPlaying());
        // Still usable: played and stopped again, it tells its listener once.
        acted = true;
        if (h == Hostile::Recurse) s->onStopped = [&] { ++calls; };
        const int before = calls;
        s->Play();
        s->Stop();
        const bool silent = h == Hostile::ReenterClear || h == Hostile::ReplaceSelf;
        EXPECT_EQ(calls, before + (silent ? 0 : 1));
        EXPECT_EQ(replaced, h == Hostile::ReplaceSelf ? 1 : 0);
    }
    Step(3, 0.05f);
    EXPECT_EQ(added, h == Hostile::ReenterAdd ? 1 : 0);
    DestroyNowIfAlive(rootRef);
}

// A listener that destroys a source the backward pass has not reached moves
// another into its slot: each source left is still advanced once in the frame.
TEST_F(AudioSourceHostileTest, DestroyingAnUnreachedSourceAdvancesNoneTwice) {
    std::unique_ptr<AudioClip> longClip(AudioClip::Create("long", 8000, std::vector<float>(80000, 0.1f)));
    auto* root = SceneObject::Create("Speakers");
    Ref<SceneObject> rootRef(root);
    AudioSource* src[4];
    for (int i = 0; i < 4; ++i) {
        src[i] = SceneObject::Create("S", root->transform())->AddComponent<AudioSource>();
        src[i]->set_clip(i < 2 ? clip.get() : longClip.get());  // A and B play out, C and D loop
        src[i]->set_loop(i >= 2);
        src[i]->Play();
    }
    Ref<AudioSource> a(src[0]);
    int told = 0;
    src[1]->onStopped = [&] {
        ++told;
        DestroyNowIfAlive(a);
    };
    Step(3, 0.05f);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(a);
    EXPECT_FLOAT_EQ(src[2]->time(), src[3]->time());
    EXPECT_NEAR(src[3]->time(), 0.15f, 1e-5f);  // three frames heard
    DestroyNowIfAlive(rootRef);
}

INSTANTIATE_TEST_SUITE_P(Hostile, AudioSourceHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterClear,
                                           Hostile::ReplaceSelf, Hostile::ThrowStd, Hostile::ThrowOther,
                                           Hostile::Recurse),
                         HostileParamName);

}  // namespace
}  // namespace engine::test
