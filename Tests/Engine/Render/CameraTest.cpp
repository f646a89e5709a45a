/*
 * Checks the camera's mapping between world, viewport and screen space against values worked out
 * by hand, then the choice of main camera and the chain of image effects. The fixture sets the
 * screen to 800 x 600, so the aspect is 4/3 and the screen centre (400, 300), and the expected
 * numbers rest on that. Screen and viewport points carry the distance along the view direction in
 * z, in world units.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Screen.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

class CameraTest : public engine::test::EngineTest {
protected:
    // The base set-up comes before the scene object is created. The camera is made anew for each
    // test, so changed fields do not carry over.
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(800, 600);
        cam = SceneObject::Create("Cam")->AddComponent<Camera>();
    }
    // The screen size is static state and would outlast the test, so it is set to 720 x 1280 for
    // whatever runs next.
    void TearDown() override {
        Screen::SetSize(720, 1280);
        EngineTest::TearDown();
    }
    Camera* cam = nullptr;
};

TEST_F(CameraTest, PerspectiveProjectsByHand) {
    cam->fieldOfView = 90.0f;  // half height = depth
    EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {400, 300, 10});
    // At depth 10 the view is 20 high and 26.67 wide.
    ExpectNear(cam->WorldToScreenPoint({10, 0, 10}), {400 + 400 * 10 / 13.3333f, 300, 10});
    // Five units down at depth 10 is half of the half height: 300 - 300 * 5 / 10 = 150.
    ExpectNear(cam->WorldToScreenPoint({0, -5, 10}), {400, 150, 10});
    ExpectNear(cam->WorldToViewportPoint({0, 10, 10}), {0.5f, 1.0f, 10});

    for (Vector3 s : {Vector3(0, 0, 1), Vector3(123, 456, 7.5f), Vector3(800, 600, 300)})
        ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 2e-2f);

    Ray centre = cam->ScreenPointToRay({400, 300, 0});
    ExpectNear(centre.direction, {0, 0, 1});
    ExpectNear(centre.origin, {0, 0, 0.3f});
    // At the right edge x / z is the aspect, 4/3, which normalises to (0.8, 0, 0.6).
    Ray edge = cam->ScreenPointToRay({800, 300, 0});
    ExpectNear(edge.direction, Vector3(4.0f / 3.0f, 0, 1).normalized());
}

TEST_F(CameraTest, TurnedAndMovedCameraLooksAlongItsForward) {
    cam->transform()->set_position({5, 1, 0});
    cam->transform()->set_eulerAngles({0, 90, 0});  // now looks down +x
    ExpectNear(cam->WorldToScreenPoint({15, 1, 0}), {400, 300, 10});
    Ray r = cam->ScreenPointToRay({400, 300, 0});
    ExpectNear(r.direction, {1, 0, 0});
    ExpectNear(cam->ScreenToWorldPoint({400, 300, 2}), {7, 1, 0});
    // Points behind the camera get a negative depth.
    EXPECT_LT(cam->WorldToViewportPoint({0, 1, 0}).z, 0.0f);
}

TEST_F(CameraTest, OrthographicProjectsByHand) {
    cam->orthographic = true;
    cam->orthographicSize = 5.0f;
    ExpectNear(cam->ScreenToWorldPoint({800, 600, 3}), {5 * 4.0f / 3.0f, 5, 3});
    ExpectNear(cam->ScreenToWorldPoint({0, 300, 3}), {-5 * 4.0f / 3.0f, 0, 3});
    // The half height is 5 at any depth, so y = 2.5 lands at 300 + 300 * 2.5 / 5 = 450 even 50
    // units away.
    ExpectNear(cam->WorldToScreenPoint({0, 2.5f, 50}), {400, 450, 50});
    // Orthographic rays are parallel: the pixel moves the origin, here to the lower right corner,
    // and not the direction.
    Ray r = cam->ScreenPointToRay({800, 0, 0});
    ExpectNear(r.direction, {0, 0, 1});
    ExpectNear(r.origin, {5 * 4.0f / 3.0f, -5, 0.3f});
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithTheViewportMapping) {
    cam->transform()->set_position({1, 2, 3});
    cam->transform()->set_eulerAngles({10, 20, 0});
    Vector3 p(4, 3, 20);
    Vector3 v = cam->WorldToViewportPoint(p);
    Vector4 clip = cam->projectionMatrix() * (cam->worldToCameraMatrix() * Vector4(p.x, p.y, p.z, 1));
    // Dividing by w gives -1 to 1 inside the view; halving and adding 0.5 brings that to the
    // viewport's 0 to 1.
    EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, v.x, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, v.y, 1e-4f);
    // A custom matrix equal to the built one maps the same way.
    cam->set_projectionMatrix(cam->projectionMatrix());
    ExpectNear(cam->WorldToViewportPoint(p), v);
    ExpectNear(cam->ViewportToWorldPoint(v), p, 5e-3f);
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::main(), cam);  // fallback: the first enabled camera
    auto* tagged = SceneObject::Create("Main")->AddComponent<Camera>();
    tagged->gameObject()->set_tag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    // A disabled camera loses its claim as main despite its tag, and the count leaves it out.
    tagged->set_enabled(false);
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

namespace {
// Inverts colour and keeps alpha, so two runs cancel out and one leaves 1 - c. The calls counter
// is needed because the pixels after two runs look the same as after none.
struct Invert : Behaviour, ImageEffect {
    int calls = 0;
    void OnRenderImage(RenderTexture* src, RenderTexture* dst) override {
        ++calls;
        for (int y = 0; y < dst->height(); ++y)
            for (int x = 0; x < dst->width(); ++x) {
                Color c = src->GetPixel(x, y);
                dst->SetPixel(x, y, {1 - c.r, 1 - c.g, 1 - c.b, c.a});
            }
    }
};
}  // namespace

TEST_F(CameraTest, ImageEffectsRunInOrderAndNoEffectCopiesUnchanged) {
    RenderTexture src(4, 4), dst(4, 4);
    src.Fill(Color(0.2f, 0.4f, 0.6f, 1));
    cam->ApplyImageEffects(&src, &dst);
    EXPECT_EQ(Color32(dst.GetPixel(3, 3)), Color32(Color(0.2f, 0.4f, 0.6f, 1)));

    auto* a = cam->gameObject()->AddComponent<Invert>();
    auto* b = cam->gameObject()->AddComponent<Invert>();
    // Without this the copy left by the first call could pass for the result of the two effects.
    dst.Fill(Color::black);
    cam->ApplyImageEffects(&src, &dst);
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 1);
    EXPECT_EQ(Color32(dst.GetPixel(1, 2)), Color32(Color(0.2f, 0.4f, 0.6f, 1)));  // inverted twice
    b->set_enabled(false);
    cam->ApplyImageEffects(&src, &dst);
    EXPECT_EQ(Color32(dst.GetPixel(1, 2)), Color32(Color(0.8f, 0.6f, 0.4f, 1)));
}
