// Handles: empty, moved-from and reset handles, objects whose engine base is
// not their first base, and the slab that keeps the objects' life blocks.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {

using HandleTest = engine::test::EngineTest;

struct HandleTestPayload {
    virtual ~HandleTestPayload() = default;
    double weight = 2.5;
};

// The engine base lies after another base: a handle must give back the
// object's own address, not its engine part's.
class HandleTestMixed : public HandleTestPayload, public Behaviour {
public:
    int tag = 7;
};

class HandleTestPlain : public Behaviour {};

}  // namespace

TEST_F(HandleTest, MovedFromAndResetHandlesAreEmpty) {
    auto* o = SceneObject::Create("Box");
    Ref<SceneObject> a(o);
    Ref<SceneObject> b(std::move(a));
    EXPECT_TRUE(a.IsEmpty());  // NOLINT(bugprone-use-after-move): a moved-from handle is empty
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(a.TryGet(), nullptr);
    EXPECT_THROW(a->name(), NullReferenceException);
    EXPECT_EQ(b.get(), o);

    Ref<SceneObject> c;
    c = std::move(b);
    EXPECT_TRUE(b.IsEmpty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(c.get(), o);
    Ref<SceneObject>& self = c;
    c = std::move(self);  // a handle moved onto itself keeps its object
    EXPECT_EQ(c.get(), o);

    Ref<SceneObject> d = c;
    d.Reset();
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_THROW(*d, NullReferenceException);
    EXPECT_EQ(c.get(), o);

    // Empty handles of any type are equal; an empty handle is not a live one.
    EXPECT_TRUE(a == d);
    EXPECT_TRUE(a == nullptr);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(Ref<SceneObject>(nullptr) == c);
}

TEST_F(HandleTest, ObjectsWhoseEngineBaseIsNotFirstResolveToThemselves) {
    auto* o = SceneObject::Create("Mixed");
    auto* m = o->AddComponent<HandleTestMixed>();
    ASSERT_NE(static_cast<void*>(m), static_cast<void*>(static_cast<Object*>(m)));
    Ref<HandleTestMixed> r(m);
    EXPECT_EQ(r.get(), m);
    EXPECT_EQ(r.TryGet(), m);
    EXPECT_EQ(r->tag, 7);
    EXPECT_EQ(r->weight, 2.5);
    EXPECT_TRUE(r == m);
    Ref<Behaviour> asBehaviour = r;
    EXPECT_EQ(asBehaviour.get(), static_cast<Behaviour*>(m));
    EXPECT_TRUE(asBehaviour == r);

    Object::DestroyImmediate(m);
    EXPECT_TRUE(r.IsNull());
    EXPECT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.TryGet(), nullptr);
    EXPECT_TRUE(asBehaviour.IsNull());
    EXPECT_TRUE(r == asBehaviour);  // both null
}

// Each object takes a slot for its life block; the slot goes back when the
// object and the last handle to it are gone, and freed slots are used again.
TEST_F(HandleTest, LifeBlocksReturnToTheirSlabWhenTheLastHandleGoes) {
    const size_t before = ObjectLifeSlab::InUse();
    auto* o = SceneObject::Create("Holder");
    auto* kept = o->AddComponent<HandleTestPlain>();
    const size_t withObjects = ObjectLifeSlab::InUse();
    EXPECT_GE(withObjects, before + 2);  // the object and its component at least

    Ref<HandleTestPlain> handle(kept);
    Ref<HandleTestPlain> copy = handle;
    Object::DestroyImmediate(kept);
    EXPECT_TRUE(copy.IsNull());
    EXPECT_EQ(ObjectLifeSlab::InUse(), withObjects);  // the handles keep its block
    handle.Reset();
    EXPECT_EQ(ObjectLifeSlab::InUse(), withObjects);
    copy = Ref<HandleTestPlain>();
    EXPECT_EQ(ObjectLifeSlab::InUse(), withObjects - 1);

    // More objects than one slab holds, with handles dropped in an interleaved
    // order: every handle turns null with its own object only, and all the
    // slots come back.
    const size_t n = ObjectLifeSlab::kSlotsPerSlab + ObjectLifeSlab::kSlotsPerSlab / 2;
    std::vector<Ref<HandleTestPlain>> handles;
    handles.reserve(n);
    for (size_t i = 0; i < n; ++i) handles.emplace_back(o->AddComponent<HandleTestPlain>());
    for (size_t i = 0; i < n; i += 2) Object::DestroyImmediate(handles[i].get());
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(handles[i].IsNull(), i % 2 == 0) << i;
    for (size_t i = 0; i < n; i += 2) handles[i].Reset();
    // The freed slots serve new objects; their handles are live and distinct.
    std::vector<Ref<HandleTestPlain>> fresh;
    for (size_t i = 0; i < n / 2; ++i) fresh.emplace_back(o->AddComponent<HandleTestPlain>());
    std::set<const ObjectLife*> blocks;
    for (size_t i = 1; i < n; i += 2) {
        ASSERT_FALSE(handles[i].IsNull()) << i;
        blocks.insert(handles[i].lifeBlock().get());
    }
    for (const auto& h : fresh) {
        ASSERT_FALSE(h.IsNull());
        ASSERT_EQ(h->life().get(), h.lifeBlock().get());
        blocks.insert(h.lifeBlock().get());
    }
    EXPECT_EQ(blocks.size(), n / 2 + fresh.size());  // no slot serves two live objects
    Object::DestroyImmediate(o);
    for (const auto& h : handles) EXPECT_TRUE(h.IsNull());
    for (const auto& h : fresh) EXPECT_TRUE(h.IsNull());
    handles.clear();
    fresh.clear();
    EXPECT_EQ(ObjectLifeSlab::InUse(), before);
}
