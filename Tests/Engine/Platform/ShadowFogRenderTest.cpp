// The sun's shadow and the distance fog, on rendered frames.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/SceneAtmosphere.h"
#include "Tests/Engine/Platform/PlatformTestFixture.h"

using namespace engine;

namespace {

class ShadowFogRenderTest : public engine::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RenderSettings::set_ambientLight(Color(0.3f, 0.3f, 0.3f, 1));
        grey = new Material(Shader::Find("Standard"));
        grey->set_color(Color(0.8f, 0.8f, 0.8f, 1));
    }
    void TearDown() override {
        if (grey) Object::DestroyImmediate(grey);
        PlatformTest::TearDown();
    }

    MeshRenderer* Box(const char* name, const Vector3& at, const Vector3& size) {
        auto* o = SceneObject::Create(name);
        o->transform()->set_position(at);
        o->transform()->set_localScale(size);
        o->AddComponent<MeshFilter>()->set_sharedMesh(Mesh::Builtin("Cube"));
        auto* r = o->AddComponent<MeshRenderer>();
        r->set_sharedMaterial(grey);
        return r;
    }
    // The sun shining down and to +x, as in the levels (a rotated light, not straight down).
    Light* Sun(LightShadows shadows) {
        auto* o = SceneObject::Create("Sun");
        o->transform()->set_rotation(Quaternion::Euler(50, 70, 0));
        auto* l = o->AddComponent<Light>();
        l->type = LightType::Directional;
        l->shadows = shadows;
        return l;
    }
    // A camera above and behind the origin, looking down at it like the race camera.
    Camera* RaceCamera() {
        Camera* c = MakeCamera(Color(0.5f, 0.7f, 0.9f, 1));
        c->transform()->set_position({0, 9, -7});
        c->transform()->LookAt(Vector3::zero);
        return c;
    }
    // Average brightness of the pixels around a world point on the screen.
    float BrightnessAt(Camera* cam, const Vector3& world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        int x = static_cast<int>(std::lround(s.x)), y = static_cast<int>(std::lround(s.y));
        EXPECT_TRUE(x >= 2 && y >= 2 && x < kW - 2 && y < kH - 2) << x << "," << y;
        return engine::test::Brightness(Average(x - 1, y - 1, 3, 3));
    }
    // Where the sun's ray through `p` meets the ground (y = 0).
    static Vector3 OnGroundBelow(const Vector3& p, const Vector3& sunDir) {
        return p + sunDir * (-p.y / sunDir.y);
    }

    Material* grey = nullptr;
};

TEST_F(ShadowFogRenderTest, TheGroundUnderATankIsDarkerThanBesideIt) {
    Camera* cam = RaceCamera();
    Box("Ground", {0, -0.1f, 0}, {30, 0.2f, 30});
    Box("Tank", {0, 0.8f, 0}, {1.4f, 1.6f, 2.0f});
    Light* sun = Sun(LightShadows::Soft);
    const Vector3 dir = sun->transform()->forward();
    ASSERT_LT(dir.y, -0.5f);
    ASSERT_GT(dir.x, 0.2f);
    // The sun's ray past the tank's shady side meets the ground beside it, in the
    // tank's shadow; as far to the sunny side the ground lies in the sun.
    const Vector3 shadowed = OnGroundBelow({0.7f, 1.1f, 0}, dir);
    ASSERT_GT(shadowed.x, 1.2f) << "off the tank's foot";
    const Vector3 beside = Vector3(-shadowed.x, 0, shadowed.z);
    runner->Frame();
    const float inShadow = BrightnessAt(cam, shadowed), inSun = BrightnessAt(cam, beside);
    EXPECT_LT(inShadow, inSun - 0.15f) << "shadowed " << inShadow << " beside " << inSun;
    // It is the shadow map: a light without shadows lights both alike.
    sun->shadows = LightShadows::None;
    runner->Frame();
    EXPECT_NEAR(BrightnessAt(cam, shadowed), BrightnessAt(cam, beside), 0.02f);
    // A softer shadow is lighter.
    sun->shadows = LightShadows::Soft;
    sun->shadowStrength = 0.5f;
    runner->Frame();
    const float half = BrightnessAt(cam, shadowed);
    EXPECT_GT(half, inShadow + 0.05f);
    EXPECT_LT(half, BrightnessAt(cam, beside) - 0.05f);
}

TEST_F(ShadowFogRenderTest, SceneFogFadesFarMeshesIntoItsColour) {
    Camera* cam = MakeCamera(Color::black);
    cam->farClipPlane = 500;
    Sun(LightShadows::None);
    MeshRenderer* box = Box("Far", {0, 0, 5}, {3, 3, 3});
    auto* atmosphere = SceneObject::Create("Atmosphere")->AddComponent<SceneAtmosphere>();
    (void)atmosphere;
    ASSERT_TRUE(RenderSettings::fog());
    RenderSettings::set_fogColor(Color(1, 0, 0, 1));
    RenderSettings::set_fogStartDistance(20);
    RenderSettings::set_fogEndDistance(60);
    runner->Frame();
    Color nearColour = Centre(2);
    EXPECT_LT(nearColour.r - nearColour.g, 0.05f) << "grey before the fog starts";
    box->transform()->set_position({0, 0, 200});
    box->transform()->set_localScale({60, 60, 60});
    runner->Frame();
    Color far = Centre(2);
    EXPECT_GT(far.r, 0.95f);
    EXPECT_LT(far.g, 0.05f);
}

// Each frame draws with the fog of that moment: every mode by its own law,
// switched between frames, and none once it is off.
TEST_F(ShadowFogRenderTest, EachFogModeFadesByItsLawFromFrameToFrame) {
    MakeCamera(Color::black);
    Sun(LightShadows::None);
    Box("Box", {0, 0, 5}, {3, 3, 3});  // its near face 8.5 units from the eye
    RenderSettings::set_fog(false);
    runner->Frame();
    const float clear = Centre(2).g;
    ASSERT_GT(clear, 0.2f);
    RenderSettings::set_fogColor(Color(1, 0, 0, 1));
    RenderSettings::set_fogDensity(0.1f);
    RenderSettings::set_fogStartDistance(0);
    RenderSettings::set_fogEndDistance(17);
    struct Case {
        bool on;
        FogMode mode;
        float amount;  // of fog at 8.5 units
    };
    const Case cases[] = {{true, FogMode::Exponential, 1.0f - std::exp(-0.85f)},
                          {true, FogMode::Linear, 0.5f},
                          {true, FogMode::ExponentialSquared, 1.0f - std::exp(-0.85f * 0.85f)},
                          {false, FogMode::ExponentialSquared, 0.0f},
                          {true, FogMode::Exponential, 1.0f - std::exp(-0.85f)}};
    for (const Case& c : cases) {
        RenderSettings::set_fog(c.on);
        RenderSettings::set_fogMode(c.mode);
        runner->Frame();
        const Color px = Centre(2);
        EXPECT_NEAR(px.g, clear * (1.0f - c.amount), 0.02f)
            << "fog mode " << static_cast<int>(c.mode) << " on " << c.on;
        EXPECT_GE(px.r, px.g - 0.01f);
    }
}

}  // namespace
