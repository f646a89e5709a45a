/*
 * Draws small scenes through the platform fixture's runner and judges them by the colours read
 * back from the finished picture. A typical test makes a camera, builds a few objects, runs a
 * frame and then samples the middle with Centre or a chosen patch with Average, so a change to the
 * scene shows only after another frame. Colours are picked so that a missing draw, a wrong order
 * or a skipped effect gives a clearly different value. Materials, textures and copied meshes made
 * with new are destroyed by the tests, and changed global render settings such as the skybox are
 * cleared before their material goes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Engine/Core/Application.h"
#include "Engine/Render/DebugDraw.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/RenderTexture.h"
#include "Engine/Render/ScreenCapture.h"
#include "Engine/Render/Texture.h"
#include "Tests/Engine/Platform/PlatformTestFixture.h"

using namespace engine;

namespace {

class GLRenderTest : public engine::test::PlatformTest {
protected:
    // A cube in front of the camera filling the middle of the view.
    MeshRenderer* Cube(Material* m, float size = 2.0f) {
        auto* o = SceneObject::Create("Cube");
        // The builtin cube is one unit wide, so size is the side length: the default of 2 puts the
        // near face at z -1.
        o->transform()->set_localScale({size, size, size});
        o->AddComponent<MeshFilter>()->set_sharedMesh(Mesh::Builtin("Cube"));
        auto* r = o->AddComponent<MeshRenderer>();
        r->set_sharedMaterial(m);
        return r;
    }
};

TEST_F(GLRenderTest, CameraClearsToItsBackgroundColour) {
    // There is no mesh in this scene, so the colour in the middle can come only from the clear.
    MakeCamera(Color(1, 0, 0, 1));
    runner->Frame();
    Color c = Centre();
    EXPECT_NEAR(c.r, 1.0f, 0.01f);
    EXPECT_NEAR(c.g, 0.0f, 0.01f);
    EXPECT_NEAR(c.b, 0.0f, 0.01f);
}

TEST_F(GLRenderTest, WhiteEmissionRendersBrighterThanBlack) {
    MakeCamera();
    RenderSettings::set_ambientLight(Color(0.2f, 0.2f, 0.2f, 1));
    auto* m = new Material(Shader::Find("Standard"));
    m->set_color(Color(0.5f, 0.5f, 0.5f, 1));
    m->SetColor("_EmissionColor", Color::black);
    Cube(m);
    runner->Frame();
    const float dark = engine::test::Brightness(Centre());
    m->SetColor("_EmissionColor", Color::white);
    runner->Frame();
    const float bright = engine::test::Brightness(Centre());
    // Without this lower bound, a cube that was not drawn at all would pass as the dark case.
    EXPECT_GT(dark, 0.02f) << "the cube is lit by the ambient colour";
    EXPECT_GT(bright, dark + 0.5f);
    // The background around the cube stays black.
    EXPECT_LT(engine::test::Brightness(Average(0, 0, 6, 6)), 0.01f);
    Object::DestroyImmediate(m);
}

TEST_F(GLRenderTest, DirectionalAndPointLightsLightTheFacingSide) {
    MakeCamera();
    RenderSettings::set_ambientLight(Color::black);
    auto* m = new Material(Shader::Find("Standard"));
    Cube(m);
    runner->Frame();
    EXPECT_LT(engine::test::Brightness(Centre()), 0.01f) << "no light, no ambient: black";

    auto* away = SceneObject::Create("Away");
    away->transform()->set_forward({0, 0, -1});
    away->AddComponent<Light>()->type = LightType::Directional;
    runner->Frame();
    EXPECT_LT(engine::test::Brightness(Centre()), 0.01f)
        << "light travelling -z misses the face looking at -z";
    // Removed before the next light is tried, so that the brightness measured then belongs to that
    // light alone.
    Object::DestroyImmediate(away);

    auto* sun2 = SceneObject::Create("Sun2");
    sun2->transform()->set_forward({0, 0, 1});
    auto* l2 = sun2->AddComponent<Light>();
    l2->type = LightType::Directional;
    runner->Frame();
    EXPECT_GT(engine::test::Brightness(Centre()), 0.5f) << "light travelling +z hits the face looking at -z";
    Object::DestroyImmediate(sun2);

    auto* bulb = SceneObject::Create("Bulb");
    // The bulb hangs 1.5 units in front of the cube's near face at z -1, well within its range of
    // 5.
    bulb->transform()->set_position({0, 0, -2.5f});
    auto* p = bulb->AddComponent<Light>();
    p->type = LightType::Point;
    p->range = 5.0f;
    p->intensity = 2.0f;
    runner->Frame();
    EXPECT_GT(engine::test::Brightness(Centre()), 0.2f);
    Object::DestroyImmediate(m);
}

TEST_F(GLRenderTest, MissingShaderOrLostTextureDrawsMagentaWithOneErrorLine) {
    MakeCamera();
    auto* m = new Material(static_cast<Shader*>(nullptr));
    Cube(m);
    runner->Frame();
    // The second frame draws the same broken material again, so a count of one shows that the
    // error is not repeated per frame.
    runner->Frame();
    Color c = Centre();
    EXPECT_GT(c.r, 0.95f);
    EXPECT_LT(c.g, 0.05f);
    EXPECT_GT(c.b, 0.95f);
    EXPECT_EQ(log->Count(LogType::Error), 1);
    EXPECT_TRUE(log->Contains("no usable shader"));

    auto* tex = new Texture2D(4, 4);
    m->set_shader(Shader::Find("Unlit/Texture"));
    m->set_mainTexture(tex);
    // The material still refers to the texture when it is destroyed; that is the lost state the
    // next frame has to report.
    Object::DestroyImmediate(tex);
    runner->Frame();
    c = Centre();
    EXPECT_GT(c.r, 0.95f);
    EXPECT_LT(c.g, 0.05f);
    EXPECT_TRUE(log->Contains("lost its texture"));
    EXPECT_EQ(log->Count(LogType::Error), 2);
    Object::DestroyImmediate(m);
}

TEST_F(GLRenderTest, EditedMeshIsUploadedAgain) {
    MakeCamera();
    // Works on a copy, since recolouring the builtin quad would change it for its other users.
    Mesh* quad = Mesh::Copy(*Mesh::Builtin("Quad"));
    std::vector<Color> red(quad->vertexCount(), Color(1, 0, 0, 1));
    quad->set_colors(red);
    auto* o = SceneObject::Create("Quad");
    o->transform()->set_localScale({3, 3, 3});
    o->AddComponent<MeshFilter>()->set_sharedMesh(quad);
    auto* m = new Material(Shader::Find("Unlit/Color"));
    o->AddComponent<MeshRenderer>()->set_sharedMaterial(m);
    runner->Frame();
    EXPECT_GT(Centre().r, 0.95f);
    std::vector<Color> green(quad->vertexCount(), Color(0, 1, 0, 1));
    // The mesh object and its vertex count stay the same, so the renderer has to notice the edit
    // itself.
    quad->set_colors(green);
    runner->Frame();
    EXPECT_LT(Centre().r, 0.05f);
    EXPECT_GT(Centre().g, 0.95f);
    Object::DestroyImmediate(m);
    Object::DestroyImmediate(quad);
}

TEST_F(GLRenderTest, CameraWithTargetTextureFillsItsPixels) {
    MakeCamera(Color::black);
    auto* rt = new RenderTexture(32, 32);
    auto* o = SceneObject::Create("RT Camera");
    auto* c = o->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Color(0, 0, 1, 1);
    c->targetTexture = rt;
    runner->Frame();
    Color px = rt->GetPixel(16, 16);
    EXPECT_NEAR(px.b, 1.0f, 0.01f);
    EXPECT_NEAR(px.r, 0.0f, 0.01f);
    // The screen camera is unaffected.
    EXPECT_LT(engine::test::Brightness(Centre()), 0.01f);
    // The camera goes first, as it still points at the render texture.
    Object::DestroyImmediate(o);
    Object::DestroyImmediate(rt);
}

// Tints the camera's image through a material.
class TintEffect : public Behaviour, public ImageEffect {
public:
    Material* material = nullptr;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination) override {
        Graphics::Blit(source, destination, material);
    }
};

TEST_F(GLRenderTest, ImageEffectBlitsTheFrameThroughItsMaterial) {
    // The background is white, so an effect that did not run would leave red and blue at 1.
    Camera* cam = MakeCamera(Color(1, 1, 1, 1));
    auto* m = new Material(Shader::Find("Unlit/Color"));
    m->set_color(Color(0, 1, 0, 1));
    cam->gameObject()->AddComponent<TintEffect>()->material = m;
    runner->Frame();
    Color c = Centre();
    EXPECT_LT(c.r, 0.05f);
    EXPECT_GT(c.g, 0.95f);
    EXPECT_LT(c.b, 0.05f);
    Object::DestroyImmediate(m);
}

TEST_F(GLRenderTest, ImageEffectOnATargetCameraKeepsItsResult) {
    MakeCamera(Color::black);
    auto* rt = new RenderTexture(32, 32);
    auto* o = SceneObject::Create("RT Camera");
    auto* c = o->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Color(1, 1, 1, 1);
    c->targetTexture = rt;
    auto* m = new Material(Shader::Find("Unlit/Color"));
    m->set_color(Color(0, 0, 1, 1));
    o->AddComponent<TintEffect>()->material = m;
    runner->Frame();
    Color px = rt->GetPixel(16, 16);
    EXPECT_LT(px.r, 0.05f);
    EXPECT_NEAR(px.b, 1.0f, 0.01f);
    Object::DestroyImmediate(o);
    Object::DestroyImmediate(m);
    Object::DestroyImmediate(rt);
}

TEST_F(GLRenderTest, ClipVariantDrawsOnlyInsideItsWorldRectangle) {
    MakeCamera(Color::black);
    auto* m = new Material(Shader::Find("Unlit/Color_Clip"));
    m->set_color(Color(1, 0, 0, 1));
    Cube(m, 3.0f);
    // Keep the left half of the cube (world x below 0).
    m->SetFloat("_MinX", -10);
    // The cube spans -1.5 to 1.5, so the bounds at 10 cut nothing and only _MaxX at 0 does.
    m->SetFloat("_MinY", -10);
    m->SetFloat("_MaxX", 0);
    m->SetFloat("_MaxY", 10);
    runner->Frame();
    const int w = runner->backend()->screenWidth(), h = runner->backend()->screenHeight();
    // Both patches are four pixels wide and start 20 left and 16 right of the middle column, so
    // they mirror each other across the clip edge at world x 0.
    Color left = Average(w / 2 - 20, h / 2 - 2, 4, 4), right = Average(w / 2 + 16, h / 2 - 2, 4, 4);
    EXPECT_GT(left.r, 0.9f);
    EXPECT_LT(right.r, 0.05f);
    // The same material on the plain shader draws both halves.
    m->set_shader(Shader::Find("Unlit/Color"));
    runner->Frame();
    // The clip values are still set on the material, so the right half comes back through the
    // change of shader alone.
    EXPECT_GT(Average(w / 2 + 16, h / 2 - 2, 4, 4).r, 0.9f);
    Object::DestroyImmediate(m);
}

TEST_F(GLRenderTest, SkyMaterialDrawsAGradient) {
    Camera* cam = MakeCamera(Color::black);
    cam->clearFlags = CameraClearFlags::Skybox;
    auto* sky = new Material(Shader::Find("Skybox/Procedural"));
    RenderSettings::set_skybox(sky);
    runner->Frame();
    // Average takes x, y, width and height, with y counted upward from the bottom, so row 150 lies
    // near the top.
    Color top = Average(40, 150, 8, 8), bottom = Average(40, 2, 8, 8);
    EXPECT_GT(top.b, 0.3f) << "blue above";
    EXPECT_GT(top.b, top.r);
    EXPECT_GT(std::abs(engine::test::Brightness(top) - engine::test::Brightness(bottom)), 0.05f);
    // The global setting must let go of the material before it is destroyed, or later frames would
    // refer to a dead skybox.
    RenderSettings::set_skybox(nullptr);
    Object::DestroyImmediate(sky);
}

// The sky fills only what no opaque mesh covers, and blended meshes mix with
// it wherever they are in the draw order.
TEST_F(GLRenderTest, SkyShowsBehindBlendedMeshesAndNotThroughOpaqueOnes) {
    Camera* cam = MakeCamera(Color::black);
    cam->clearFlags = CameraClearFlags::Skybox;
    auto* sky = new Material(Shader::Find("Skybox/Procedural"));
    RenderSettings::set_skybox(sky);
    runner->Frame();
    // Taken before any mesh exists, at the patch where the blended cube will stand, as the
    // reference for the mix.
    const Color skyDown = Average(43, 45, 4, 4);

    auto* solid = new Material(Shader::Find("Unlit/Color"));
    solid->set_color(Color(1, 0, 0, 1));
    Cube(solid, 1.0f)->transform()->set_position({0, 1.2f, 0});
    auto* glass = new Material(Shader::Find("Unlit/Color"));
    glass->set_color(Color(0, 1, 0, 0.5f));
    glass->set_renderQueue(RenderQueue::Transparent);
    Cube(glass, 1.0f)->transform()->set_position({0, -1.2f, 0});
    // A half-transparent line in the opaque queue, nearer than both cubes.
    auto* lo = SceneObject::Create("Line");
    auto* line = lo->AddComponent<LineRenderer>();
    line->SetPositions({{-3, 1.8f, -1}, {3, 1.8f, -1}});
    line->SetWidth(0.3f, 0.3f);
    line->SetColors(Color(0, 0, 1, 0.5f), Color(0, 0, 1, 0.5f));
    auto* lineMat = new Material(Shader::Find("Unlit/Color"));
    line->set_sharedMaterial(lineMat);
    runner->Frame();
    runner->Frame();

    const Color up = Average(43, 111, 4, 4);
    EXPECT_NEAR(up.r, 1.0f, 0.01f) << "the opaque cube hides the sky";
    EXPECT_NEAR(up.b, 0.0f, 0.01f);
    const Color down = Average(43, 45, 4, 4);
    // Its near and far faces each blend half over what is behind.
    EXPECT_NEAR(down.r, 0.25f * skyDown.r, 0.02f) << "the blended cube mixes with the sky";
    // At alpha 0.5 the first face gives 0.5 + 0.5 * sky in green, and the second gives 0.5 + 0.5 *
    // (0.5 + 0.5 * sky), which is 0.75 + 0.25 * sky. Red and blue get nothing from the cube and
    // keep a quarter of the sky.
    EXPECT_NEAR(down.g, 0.75f + 0.25f * skyDown.g, 0.02f);
    EXPECT_NEAR(down.b, 0.25f * skyDown.b, 0.02f);
    // Projects the line's height to a pixel row: 1.8 up at distance 4 from the eye, with a half
    // view angle of 30 degrees and a half height of 80 pixels. 1.8 / 4 is 0.45, divided by tan 30
    // about 0.78, times 80 about 62, so the row is about 142. Moving the line or the camera means
    // changing these numbers too.
    const float lineY = 80.0f + 1.8f / 4.0f / std::tan(30.0f * 3.14159265f / 180.0f) * 80.0f;
    // Hides the line to read the bare sky at the very patch used below, as the sky is a gradient
    // and skyDown would not fit here. The line is switched on and drawn again before returning, so
    // that the next sample sees it.
    const Color sky0 = [&] {
        line->set_enabled(false);
        runner->Frame();
        Color c = Average(5, static_cast<int>(lineY) - 1, 2, 2);
        line->set_enabled(true);
        runner->Frame();
        return c;
    }();
    const Color l = Average(5, static_cast<int>(lineY) - 1, 2, 2);
    EXPECT_NEAR(l.r, 0.5f * sky0.r, 0.02f) << "the line mixes with the sky";
    EXPECT_NEAR(l.b, 0.5f + 0.5f * sky0.b, 0.02f);

    RenderSettings::set_skybox(nullptr);
    Object::DestroyImmediate(lo);
    for (Material* m : {sky, solid, glass, lineMat}) Object::DestroyImmediate(m);
}

// A solid's inside shows wherever the eye sees it: from within and through a
// near plane that cuts it open; a mirrored solid shows its lit near face.
TEST_F(GLRenderTest, SolidsShowTheirInsideAndMirroredOnesTheirNearFace) {
    struct Case {
        const char* what;
        Vector3 scale;
        Vector3 eye;
    };
    // In the first case the cube reaches from -10 to 10 with the eye at z -5 inside it, so only
    // inner faces can be seen. In the second the near plane lies at -1.1 + 0.3 = -0.8, behind the
    // near face at -1, which is cut away and leaves the inside of the far face at z 1. The third
    // is the ordinary view, where the near face must show.
    const Case cases[] = {{"the eye inside a big cube", {20, 20, 20}, {0, 0, -5}},
                          {"the near plane cutting the cube's face", {2, 2, 2}, {0, 0, -1.1f}},
                          {"a cube from outside", {2, 2, 2}, {0, 0, -5}}};
    Camera* cam = MakeCamera(Color::black);
    cam->nearClipPlane = 0.3f;
    auto* m = new Material(Shader::Find("Unlit/Color"));
    m->set_color(Color(1, 0, 0, 1));
    MeshRenderer* cube = Cube(m);
    for (const Case& c : cases) {
        cube->transform()->set_localScale(c.scale);
        cam->transform()->set_position(c.eye);
        runner->Frame();
        EXPECT_GT(Centre().r, 0.95f) << c.what;
    }
    // Lit by a light travelling +z, the face toward the eye is bright and the
    // far face, seen only if the near one were left out, dark.
    RenderSettings::set_ambientLight(Color::black);
    auto* sun = SceneObject::Create("Sun");
    sun->transform()->set_forward({0, 0, 1});
    sun->AddComponent<Light>()->type = LightType::Directional;
    auto* lit = new Material(Shader::Find("Standard"));
    cube->set_sharedMaterial(lit);
    cam->transform()->set_position({0, 0, -5});
    // One negative axis mirrors the cube and reverses the winding of its triangles; two negative
    // axes amount to a rotation and leave it as it was. Culling that ignored the sign would show
    // the dark far face for the mirrored one.
    for (const Vector3& scale : {Vector3(2, 2, 2), Vector3(-2, 2, 2), Vector3(2, -2, -2)}) {
        cube->transform()->set_localScale(scale);
        runner->Frame();
        EXPECT_GT(engine::test::Brightness(Centre()), 0.5f)
            << "scale " << scale.x << " " << scale.y << " " << scale.z;
    }
    Object::DestroyImmediate(m);
    Object::DestroyImmediate(lit);
}

TEST_F(GLRenderTest, LinesAndParticlesDrawInTheirColours) {
    MakeCamera();
    auto* lo = SceneObject::Create("Line");
    auto* line = lo->AddComponent<LineRenderer>();
    line->SetPositions({{-3, 0, 0}, {3, 0, 0}});
    line->SetWidth(0.5f, 0.5f);
    line->SetColors(Color(1, 1, 0, 1), Color(1, 1, 0, 1));
    // The line's sharedMaterial is the only handle kept on this material, so it has to be
    // destroyed through the line before the line's object goes.
    line->set_sharedMaterial(new Material(Shader::Find("Unlit/Color")));
    runner->Frame();
    Color c = Centre(2);
    EXPECT_GT(c.r, 0.95f);
    EXPECT_GT(c.g, 0.95f);
    EXPECT_LT(c.b, 0.05f);
    Object::DestroyImmediate(line->sharedMaterial());
    Object::DestroyImmediate(lo);

    auto* po = SceneObject::Create("Particles");
    auto* ps = po->AddComponent<ParticleSystem>();
    auto* pr = po->AddComponent<ParticleSystemRenderer>();
    pr->set_sharedMaterial(new Material(Shader::Find("Particles/Standard Unlit")));
    Particle p;
    p.position = {0, 0, 0};
    p.size = 2.0f;
    p.color = p.startColor = Color(0, 1, 1, 1);
    p.startLifetime = 100.0f;
    // Setting the particle directly gives a known place, size and colour without waiting for
    // emission.
    ps->SetParticles({p});
    runner->Frame();
    c = Centre(2);
    EXPECT_LT(c.r, 0.05f);
    EXPECT_GT(c.g, 0.9f);
    EXPECT_GT(c.b, 0.9f);
    Object::DestroyImmediate(pr->sharedMaterial());
}

TEST_F(GLRenderTest, DebugLinesDrawOverTheSceneOnlyWhenSwitchedOn) {
    MakeCamera();
    auto* m = new Material(Shader::Find("Unlit/Color"));
    m->set_color(Color::white);
    Cube(m);
    auto band = [] {
        // Red lines behind the cube, filling a thin band across the middle.
        for (int i = 0; i <= 40; ++i) {
            // The 41 lines run from y -0.2 to 0.2 in steps of 0.01, close enough together to leave
            // no gap in the sampled middle.
            float y = -0.2f + 0.01f * static_cast<float>(i);
            DebugDraw::DrawLine({-3, y, 3}, {3, y, 3}, Color::red, 0.0f);
        }
    };
    band();  // off: nothing kept
    runner->Frame();
    EXPECT_GT(Centre(2).g, 0.95f) << "the white cube";
    DebugDraw::set_enabled(true);
    runner->Frame();  // the frame-only lines from before are gone
    band();
    // Draws through the backend instead of runner->Frame(), so that the zero-duration lines just
    // queued are still there to be drawn.
    runner->backend()->RenderFrame();
    Color c = Centre(2);
    DebugDraw::set_enabled(false);
    EXPECT_GT(c.r, 0.95f);
    // Green decides this: the white cube also has red at 1, so the red check alone would pass
    // without the lines.
    EXPECT_LT(c.g, 0.05f) << "drawn over the cube that stands in front";
    Object::DestroyImmediate(m);
}

TEST_F(GLRenderTest, ScreenshotPngHasTheWindowSizeAndPicture) {
    MakeCamera(Color(0, 1, 0, 1));
    // The process id keeps test processes running at the same time from writing to the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tank-shot-" + std::to_string(::getpid()) + ".png"))
            .string();
    // The call comes before the frame because the picture is taken from the frame that follows;
    // the file is looked for only after that.
    ScreenCapture::CaptureScreenshot(path);
    runner->Frame();
    ASSERT_TRUE(std::filesystem::exists(path));
    Texture2D* shot = Texture2D::LoadFromFile(path);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), runner->drawableWidth());
    EXPECT_EQ(shot->height(), runner->drawableHeight());
    Color px = shot->GetPixel(shot->width() / 2, shot->height() / 2);
    EXPECT_NEAR(px.g, 1.0f, 0.01f);
    EXPECT_NEAR(px.r, 0.0f, 0.01f);
    Object::DestroyImmediate(shot);
    std::filesystem::remove(path);
}

}  // namespace
