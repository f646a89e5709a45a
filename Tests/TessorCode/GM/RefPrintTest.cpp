/*
 * Checks the text that RefPrint produces for reflected objects: a class name followed by lines of
 * type, name and value separated by tabs, with collections expanded and counted. Output goes
 * through the shared RefPrint::PrintTool, which the tests replace with a Sink that stores each
 * text, and put back afterwards. Plain records and containers are tested without a scene;
 * references and engine values need EngineTest because they involve live scene objects.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Transform.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Reflect/Array.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/GM/RefPrint.h"
#include "TessorCode/GM/ValueText.h"
#include "Tests/Support/EngineTest.h"

namespace {

struct DumpItem {
    int id = 0;
    std::string label;
};

struct DumpRecord {
    int hp = 5;
    std::string name;
};

// Holds one member for each way a container is printed; the fields appear in the dump in the order
// they are registered, not sorted.
struct DumpBag {
    std::vector<DumpItem> items;
    engine::Array<int> numbers;
    std::map<std::string, DumpItem> byKey;
    std::vector<int> plain;
    float scale = 1.5f;

private:
    bool secret = true;
    // Gives the registration block access to the private member, so it can take the address of
    // secret.
    RTTR_REGISTRATION_FRIEND
};

// The three references cover the live, destroyed and never-set states, which print as a name,
// "null" and an empty text.
struct DumpScene {
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> gone;
    engine::Ref<engine::Transform> unset;
    engine::Vector3 at{1, 2, 3};
    engine::Color tint{0, 1, 0, 0.5f};
    engine::Array<engine::Vector3> path;
};

// Raw pointer fields, one set and one null.
struct DumpPointers {
    engine::Transform* none = nullptr;
    engine::Transform* some = nullptr;
};

// Stores each WriteLine call as one entry, so a test can tell one multi-line dump from several
// separate writes.
struct Sink : Tessor::PrintLog {
    std::vector<std::string> texts;
    void WriteLine(const std::string& text) override { texts.push_back(text); }
};

}  // namespace

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<DumpScene>("DumpScene")
        .Constructible()
        .Field("target", &DumpScene::target)
        .Field("gone", &DumpScene::gone)
        .Field("unset", &DumpScene::unset)
        .Field("at", &DumpScene::at)
        .Field("tint", &DumpScene::tint)
        .Field("path", &DumpScene::path);
    Class<DumpPointers>("DumpPointers")
        .Constructible()
        .Field("none", &DumpPointers::none)
        .Field("some", &DumpPointers::some);
    Class<DumpItem>("DumpItem").Constructible().Field("id", &DumpItem::id).Field("label", &DumpItem::label);
    Class<DumpRecord>("Tessor.DumpRecord")
        .Constructible()
        .Field("hp", &DumpRecord::hp)
        .Field("name", &DumpRecord::name);
    Class<DumpBag>("DumpBag")
        .Constructible()
        .Field("items", &DumpBag::items)
        .Field("numbers", &DumpBag::numbers)
        .Field("byKey", &DumpBag::byKey)
        .Field("plain", &DumpBag::plain)
        .Field("scale", &DumpBag::scale)
        .NonPublicField("secret", &DumpBag::secret);
}

class RefPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old tool must be saved before it is replaced, since TearDown restores it for tests
        // that run later in the same process.
        saved = Tessor::RefPrint::PrintTool;
        Tessor::RefPrint::PrintTool = sink;
    }
    void TearDown() override { Tessor::RefPrint::PrintTool = saved; }
    std::shared_ptr<Sink> sink = std::make_shared<Sink>();
    std::shared_ptr<Tessor::PrintLog> saved;
};

TEST_F(RefPrintTest, RecordDumpsClassNameAndOneLinePerField) {
    Tessor::RefPrint::PrintClassInfo(DumpRecord{});
    ASSERT_EQ(sink->texts.size(), 1u);
    // The type is registered as "Tessor.DumpRecord", but only the part after the dot is printed.
    // The empty name still gets its tab, so each field line keeps three columns.
    EXPECT_EQ(sink->texts[0], "DumpRecord\nInt32\thp\t5\nString\tname\t\n");
}

// Elements that are records print their own fields, and a map prints its values without the keys,
// in key order: "x" with 9 comes before "y" with 8. An engine::Array of ints lists each element,
// whereas a std::vector of ints gives only its count.
TEST_F(RefPrintTest, CollectionsDescendOneLevel) {
    DumpBag bag;
    bag.items = {{1, "a"}, {2, "b"}, {3, "c"}};
    bag.numbers = {4, 5, 6, 7};
    bag.byKey = {{"x", {9, "nine"}}, {"y", {8, "eight"}}};
    bag.plain = {1, 2};
    Tessor::RefPrint::PrintClassInfo(bag);
    ASSERT_EQ(sink->texts.size(), 1u);
    EXPECT_EQ(
        sink->texts[0],
        "DumpBag\n"
        "集合items:\n"
        "Int32\tid\t1\nString\tlabel\ta\nInt32\tid\t2\nString\tlabel\tb\nInt32\tid\t3\nString\tlabel\tc\n"
        "个数:3\n"
        "数组numbers:\n"
        "Int32\t4\t\nInt32\t5\t\nInt32\t6\t\nInt32\t7\t\n"
        "个数:4\n"
        "字典byKey:\n"
        "Int32\tid\t9\nString\tlabel\tnine\nInt32\tid\t8\nString\tlabel\teight\n"
        "个数:2\n"
        "集合plain:\n"
        "个数:2\n"
        "Single\tscale\t1.5\n"
        "Boolean\tsecret\tTrue\n");
}

TEST_F(RefPrintTest, NullPathsAndHelpers) {
    Tessor::RefPrint::PrintClassInfo(rttr::variant());
    // A typed null pointer takes the same path as an empty variant: one fixed line, with no
    // attempt to read fields.
    Tessor::RefPrint::PrintClassInfo(static_cast<DumpRecord*>(nullptr));
    EXPECT_EQ(sink->texts, (std::vector<std::string>{"print class of null", "print class of null"}));

    sink->texts.clear();
    DumpBag bag;
    bag.items = {{1, "a"}};
    // With a field name, only that field's value is written, without type or class name. An
    // unknown name does not throw but yields a text that mentions it.
    Tessor::RefPrint::PrintClassInfo(rttr::variant(DumpRecord{}), "hp");
    Tessor::RefPrint::PrintClassInfo(rttr::variant(DumpRecord{}), "nope");
    EXPECT_EQ(sink->texts[0], "5");
    EXPECT_NE(sink->texts[1].find("nope"), std::string::npos);

    // Looks a field up by the printed name of its type, not by its own name. "Int32[]" matches the
    // engine::Array of ints, and a type that no field has gives an empty optional.
    auto f = Tessor::RefPrint::GetField(rttr::type::get<DumpBag>(), "Int32[]");
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->name, "numbers");
    EXPECT_FALSE(Tessor::RefPrint::GetField(rttr::type::get<DumpBag>(), "Char").has_value());
}

class RefPrintSceneTest : public engine::test::EngineTest {};

TEST_F(RefPrintSceneTest, ReferencesAndEngineValuesPrintAsOneLineEach) {
    auto sink = std::make_shared<Sink>();
    auto saved = Tessor::RefPrint::PrintTool;
    Tessor::RefPrint::PrintTool = sink;
    DumpScene d;
    d.target = engine::SceneObject::Create("Turret")->transform();
    engine::SceneObject* doomed = engine::SceneObject::Create("Doomed");
    d.gone = doomed->transform();
    // Destroyed after the reference was taken, which makes gone a stale reference and not an unset
    // one.
    engine::Object::DestroyImmediate(doomed);
    d.path = {{0, 0, 0}, {1.5f, 0, -2}};
    Tessor::RefPrint::PrintClassInfo(d);
    // Restored before the assertions, because a failing ASSERT leaves the function at once and
    // would skip a later restore.
    Tessor::RefPrint::PrintTool = saved;
    ASSERT_EQ(sink->texts.size(), 1u);
    EXPECT_EQ(sink->texts[0],
              "DumpScene\n"
              "Transform\ttarget\tTurret (Transform)\n"
              "Transform\tgone\tnull\n"
              "Transform\tunset\t\n"
              "Vector3\tat\t(1.00, 2.00, 3.00)\n"
              "Color\ttint\tRGBA(0.000, 1.000, 0.000, 0.500)\n"
              "数组path:\n"
              "Vector3\t(0.00, 0.00, 0.00)\t\nVector3\t(1.50, 0.00, -2.00)\t\n"
              "个数:2\n");
}

// A null raw pointer field reads as an empty text (the reflection library must
// not be asked for the dynamic type of nothing).
using RefPrintPointerTest = engine::test::EngineTest;
TEST_F(RefPrintPointerTest, ANullRawPointerFieldIsAnEmptyText) {
    auto* go = engine::SceneObject::Create("Holder");
    DumpPointers p;
    p.some = go->transform();
    // Reads the fields through reflection, so each variant holds a Transform pointer; the one here
    // is typed but null, which is different from an empty variant.
    rttr::variant none = rttr::type::get<DumpPointers>().get_property("none").get_value(p);
    rttr::variant some = rttr::type::get<DumpPointers>().get_property("some").get_value(p);
    EXPECT_EQ(Tessor::ValueText(none), "");
    EXPECT_EQ(Tessor::ValueText(some), "Holder (Transform)");
    EXPECT_FALSE(Tessor::IsNullPointerValue(some));
    EXPECT_TRUE(Tessor::IsNullPointerValue(none));
    // Comes last because the variant some still holds a raw pointer to this object's transform,
    // and the checks above read through it.
    engine::Object::DestroyImmediate(go);
}
