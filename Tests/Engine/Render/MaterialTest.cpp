/*
 * Checks how materials, meshes and sorting layers are shared between renderers. A renderer or mesh
 * filter first points to a shared asset; asking it for its own material or mesh makes a copy once,
 * and edits to that copy must not reach the shared one. Other tests cover shader lookup and its
 * fallbacks, the list of live renderers, and loading a material from JSON bytes.
 */
#include <gtest/gtest.h>

#include "Engine/Assets/AssetLoaders.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/SortingLayer.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

class MaterialTest : public engine::test::EngineTest {};

TEST_F(MaterialTest, ShadersAreFoundByNameAndDeclareTheirProperties) {
    ASSERT_NE(Shader::Find("Standard"), nullptr);
    EXPECT_EQ(Shader::Find("No/Such"), nullptr);
    Material m(Shader::Find("Standard"));
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_FALSE(m.HasProperty("_MinX"));
    EXPECT_EQ(m.color(), Color::white);  // shader default
    // Setting a property the shader does not declare adds it to the material, so HasProperty
    // covers declared and set names alike.
    m.SetFloat("_MinX", 2.5f);
    EXPECT_TRUE(m.HasProperty("_MinX"));
    EXPECT_FLOAT_EQ(m.GetFloat("_MinX"), 2.5f);

    // A null shader is replaced by the error shader, whereas Find returns null for an unknown
    // name.
    Material broken(nullptr);
    EXPECT_EQ(broken.shader()->name(), "Hidden/InternalErrorShader");

    Shader::Register("UI/Default_Clip", {{"_MinX", ShaderPropertyType::Float, {}, ""}},
                     RenderQueue::Transparent);
    m.set_shader(Shader::Find("UI/Default_Clip"));
    EXPECT_EQ(m.renderQueue(), RenderQueue::Transparent);
}

TEST_F(MaterialTest, RendererInstanceLeavesTheSharedMaterialAlone) {
    auto* shared = new Material(Shader::Find("Standard"));
    shared->set_name("Tank");
    shared->set_color(Color::green);
    auto* a = SceneObject::Create("A")->AddComponent<MeshRenderer>();
    auto* b = SceneObject::Create("B")->AddComponent<MeshRenderer>();
    a->set_sharedMaterial(shared);
    b->set_sharedMaterial(shared);

    // The first call copies the shared material and puts the copy in this renderer's slot; from
    // then on material and sharedMaterial both return it. b still points to the original.
    Material* inst = a->material();
    ASSERT_NE(inst, shared);
    EXPECT_EQ(inst->name(), "Tank (Instance)");
    EXPECT_EQ(a->material(), inst);  // made once
    EXPECT_EQ(a->sharedMaterial(), inst);
    EXPECT_EQ(inst->color(), Color::green);
    inst->set_color(Color::red);
    EXPECT_EQ(shared->color(), Color::green);
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(b->sharedMaterial()->color(), Color::green);

    // Changing the shared material reaches every renderer still using it.
    shared->SetColor("_EmissionColor", Color::white);
    EXPECT_EQ(b->sharedMaterial()->GetColor("_EmissionColor"), Color::white);

    // The instance goes with its renderer.
    Ref<Material> instRef(inst);
    // The Ref reads as null once its target is destroyed, while the raw pointer inst dangles after
    // this.
    Object::DestroyImmediate(a->gameObject());
    EXPECT_TRUE(instRef.IsNull());
    EXPECT_FALSE(Ref<Material>(shared).IsNull());
    // The shared material outlives the renderer that used it, so the test that made it destroys
    // it.
    Object::DestroyImmediate(shared);
}

TEST_F(MaterialTest, MaterialWithoutSharedOneStillGivesAnInstance) {
    auto* r = SceneObject::Create("R")->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial(), nullptr);
    Material* m = r->material();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader()->name(), "Standard");
    // The instance is separate from the default material, so editing it leaves the default as it
    // was.
    EXPECT_NE(m, Material::Default());
}

TEST_F(MaterialTest, RendererListAndBoundsFollowTheObject) {
    auto* go = SceneObject::Create("Box");
    go->AddComponent<MeshFilter>()->set_sharedMesh(Mesh::Builtin("Cube"));
    auto* r = go->AddComponent<MeshRenderer>();
    go->transform()->set_position({10, 0, 0});
    go->transform()->set_localScale({2, 4, 2});
    Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
    // Bounds are in world space: the cube is 1 high, times the y scale of 4.
    EXPECT_NEAR(b.size().y, 4.0f, 1e-4f);

    auto listed = [&] {
        auto& all = Renderer::All();
        return std::find(all.begin(), all.end(), r) != all.end();
    };
    EXPECT_TRUE(listed());
    r->set_enabled(false);
    EXPECT_FALSE(listed());
    // Enabled again first, so that the inactive object alone explains the renderer's absence
    // below.
    r->set_enabled(true);
    go->SetActive(false);
    EXPECT_FALSE(listed());
}

TEST_F(MaterialTest, MeshFilterInstanceCopiesTheSharedMesh) {
    auto* f = SceneObject::Create("M")->AddComponent<MeshFilter>();
    f->set_sharedMesh(Mesh::Builtin("Quad"));
    Mesh* own = f->mesh();
    ASSERT_NE(own, Mesh::Builtin("Quad"));
    own->set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    // The builtin mesh is shared, so its first corner must still be at -0.5 and not at the 0 set
    // on the copy.
    EXPECT_EQ(Mesh::Builtin("Quad")->vertices()[0], Vector3(-0.5f, -0.5f, 0));
    EXPECT_EQ(f->mesh(), own);
}

TEST_F(MaterialTest, SortingLayersByNameAndValue) {
    // Layers are static state, so the values below need a known start.
    SortingLayer::ResetToDefault();
    int effect = SortingLayer::Add("Effect");
    auto* r = SceneObject::Create("S")->AddComponent<MeshRenderer>();
    r->set_sortingLayerName("Effect");
    EXPECT_EQ(r->sortingLayerID(), effect);
    EXPECT_EQ(r->sortingLayerName(), "Effect");
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("Effect"), 1);
    // A layer's value is its place in the order, while its id stays fixed. Inserting Back at 0
    // moves Effect from 1 to 2, but the id of Default is still 0.
    SortingLayer::Insert("Back", 0);
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("Effect"), 2);
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    // An unknown name falls back to Default instead of keeping Effect.
    r->set_sortingLayerName("Nope");
    EXPECT_EQ(r->sortingLayerName(), "Default");
}

// A material file whose values have the wrong JSON types still loads: each bad
// value is reported and its default kept (found by fuzzing: a numeric "shader"
// threw out of the loader).
TEST_F(MaterialTest, MaterialFileWithWrongValueTypesLoadsWithDefaults) {
    const std::string text =
        R"({"kind":"material","shader":5,"colors":{"_Color":[1]},"floats":{"_Glossiness":"x"}})";
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    Object* o = AssetLoaders::Load("Materials/Bad.json", bytes, rttr::type::get<Material>());
    auto* m = dynamic_cast<Material*>(o);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader()->name(), "Standard");
    // The error names the bad value by its path within the JSON.
    EXPECT_TRUE(log->Contains("/shader", LogType::Error));
    AssetLoaders::DestroyAsset(o);
}
