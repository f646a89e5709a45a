/*
 * Writes a registered record to JSON text and reads it back, comparing exact text one way and
 * field values the other. The registration block decides what the serializer sees: field names,
 * their order, enum names and which field is non-public. SaveRecord's defaults take part in the
 * checks, since a field that cannot be read must keep them.
 */
#include <gtest/gtest.h>

#include "Engine/Core/LogCapture.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/JsonSerializer.h"

namespace engine::test {
namespace {

// Written by its registered name, such as "Sun", and not by its number.
enum class Weather { Sun = 0, Rain = 1 };

struct Point {
    int x = 0;
    int y = 0;
};

struct SaveRecord {
    std::string name = "tank";
    int32_t level = 1;
    // As a double this float is about 0.10000000149, yet the expected text is the short 0.1.
    float volume = 0.1f;
    double ratio = 0.25;
    bool sound = true;
    Weather weather = Weather::Sun;
    Vector3 spawn;
    std::vector<std::string> items;
    Array<int> scores;
    std::map<std::string, int> counts;
    std::vector<Point> path;
    int hidden = 5;  // not public
};

}  // namespace
}  // namespace engine::test

// The order of the Field calls matches the order of the members, and the writing test compares the
// whole text, so moving a call would change the result.
RTTR_REGISTRATION {
    using namespace engine::test;
    using namespace engine::reflect;
    rttr::registration::enumeration<Weather>("JsonTest.Weather")(rttr::value("Sun", Weather::Sun),
                                                                 rttr::value("Rain", Weather::Rain));
    Class<Point>("JsonTest.Point").Constructible().Field("x", &Point::x).Field("y", &Point::y);
    Class<SaveRecord>("JsonTest.SaveRecord")
        .Constructible()
        .Field("name", &SaveRecord::name)
        .Field("level", &SaveRecord::level)
        .Field("volume", &SaveRecord::volume)
        .Field("ratio", &SaveRecord::ratio)
        .Field("sound", &SaveRecord::sound)
        .Field("weather", &SaveRecord::weather)
        .Field("spawn", &SaveRecord::spawn)
        .Field("items", &SaveRecord::items)
        .Field("scores", &SaveRecord::scores)
        .Field("counts", &SaveRecord::counts)
        .Field("path", &SaveRecord::path)
        .NonPublicField("hidden", &SaveRecord::hidden);
}

namespace engine::test {
namespace {

TEST(JsonSerializerTest, WritesPublicFieldsInDeclarationOrder) {
    SaveRecord r;
    r.spawn = {1, 2.5f, 0};
    r.items = {"a", "b"};
    r.scores = {3};
    r.counts = {{"k", 2}};
    r.path = {{1, 2}};
    // Whole floats keep a decimal (1.0) while integers have none, and "hidden" does not appear.
    EXPECT_EQ(JsonSerializer::ToJson(r),
              R"({"name":"tank","level":1,"volume":0.1,"ratio":0.25,"sound":true,"weather":"Sun",)"
              R"("spawn":{"x":1.0,"y":2.5,"z":0.0},"items":["a","b"],"scores":[3],"counts":{"k":2},)"
              R"("path":[{"x":1,"y":2}]})");
}

TEST(JsonSerializerTest, RoundTripAndBadInput) {
    SaveRecord r;
    r.name = "赛车";
    r.level = -7;
    r.volume = 0.75f;
    r.weather = Weather::Rain;
    r.spawn = {1, 2, 3};
    r.items = {"x"};
    r.scores = {1, 2};
    r.counts = {{"a", 1}, {"b", 2}};
    r.path = {{4, 5}, {6, 7}};
    std::string text = JsonSerializer::ToJson(r);
    SaveRecord back;
    // Differs from both the default and the value in r, which are 5, so the later check shows that
    // reading leaves a non-public field alone.
    back.hidden = 9;
    ASSERT_TRUE(JsonSerializer::FromJson(text, back));
    EXPECT_EQ(back.name, r.name);
    EXPECT_EQ(back.level, -7);
    EXPECT_FLOAT_EQ(back.volume, 0.75f);
    EXPECT_EQ(back.weather, Weather::Rain);
    EXPECT_EQ(back.spawn, r.spawn);
    EXPECT_EQ(back.items, r.items);
    EXPECT_EQ(back.scores, r.scores);
    EXPECT_EQ(back.counts, r.counts);
    ASSERT_EQ(back.path.size(), 2u);
    EXPECT_EQ(back.path[1].y, 7);
    EXPECT_EQ(back.hidden, 9);
    // Writing the restored record must give the same text again, which also covers fields not
    // compared one by one.
    EXPECT_EQ(JsonSerializer::ToJson(back), text);

    LogCapture log(true);
    SaveRecord other;
    // Malformed text and a top level that is not an object both fail, with one error each.
    EXPECT_FALSE(JsonSerializer::FromJson("{not json", other));
    EXPECT_FALSE(JsonSerializer::FromJson("[1, 2]", other));
    EXPECT_EQ(log.Count(LogType::Error), 2);
    // A value of the wrong type is only a warning: level keeps its default 1, reading goes on to
    // sound, and the unknown member does not make the call fail.
    EXPECT_TRUE(JsonSerializer::FromJson(R"({"level": "high", "sound": false, "extra": 1})", other));
    EXPECT_EQ(other.level, 1);
    EXPECT_FALSE(other.sound);
    EXPECT_TRUE(log.Contains("JsonSerializer: /level: expected Int32", LogType::Warning));
}

}  // namespace
}  // namespace engine::test
