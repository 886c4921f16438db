/*
 * Checks how renderers share materials and how materials find their shaders. A renderer starts
 * with the shared material and gets a private copy on first asking for its own. A material made
 * from a record keeps its shader's name and looks the shader up when asked, so either may exist
 * first.
 */
#include "platform/engine/AssetRecords.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using engine::Material;
using engine::MeshRenderer;
using engine::Shader;

class RendererTest : public rpgtest::EngineTest {};

TEST_F(RendererTest, OwnMaterialIsCopiedOnceAndLeavesTheSharedOneAlone) {
    Shader* unlit = Shader::Create("Unlit/Texture", {"_Color"});
    Material* shared = Material::Create(unlit);
    shared->set_color({1, 1, 1, 1});
    auto* a = engine::GameObject::Create("A")->AddComponent<MeshRenderer>();
    auto* b = engine::GameObject::Create("B")->AddComponent<MeshRenderer>();
    a->set_sharedMaterial(shared);
    b->set_sharedMaterial(shared);

    // This call makes the copy and puts it in the renderer's shared slot, so later calls return
    // the same object; the other renderer keeps the original.
    Material* own = a->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own) << "copied only once";
    EXPECT_EQ(a->sharedMaterial(), own) << "the copy takes the shared one's place";
    own->set_color({0, 0, 0, 1});
    EXPECT_EQ(shared->color(), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(own->shader(), unlit);

    // The copy goes with its renderer.
    const engine::Ref<Material> ownRef(own);
    engine::Object::DestroyImmediate(a->gameObject());
    // A frame passes before the check, so the copy need not vanish within the destroying call.
    RunFrames(1);
    EXPECT_EQ(ownRef, nullptr);
    EXPECT_NE(engine::Ref<Material>(shared), nullptr);
}

TEST_F(RendererTest, ShadersAreFoundByNameAndMaterialsResolveTheirsLate) {
    auto* loaded = static_cast<Material*>(engine::internal::MakeAssetRecord(
        engine::AssetKind::Material, "Assets/Content/Fx/glow.mat",
        R"({"shader": "Fx/Glow", "floats": {"_Strength": 0.5}, "colors": {"_Color": [1, 0, 0, 1]}})"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->shader(), nullptr) << "no such shader yet";
    EXPECT_FLOAT_EQ(loaded->GetFloat("_Strength"), 0.5f);
    EXPECT_EQ(loaded->color(), engine::Color(1, 0, 0, 1));
    // The property is declared by the shader, not by the record, so it appears once the shader
    // exists.
    EXPECT_FALSE(loaded->HasProperty("_MainTex"));

    Shader* glow = Shader::Create("Fx/Glow", {"_MainTex"});
    EXPECT_EQ(Shader::Find("Fx/Glow"), glow);
    EXPECT_EQ(loaded->shader(), glow);
    EXPECT_TRUE(loaded->HasProperty("_MainTex"));
    EXPECT_EQ(Shader::Find("Missing"), nullptr);

    loaded->set_shader(nullptr);
    EXPECT_EQ(loaded->shaderName, "Fx/Glow") << "a null shader is ignored";
    engine::Object::DestroyImmediate(glow);
    EXPECT_EQ(Shader::Find("Fx/Glow"), nullptr);
    // The name is still stored, but the lookup finds nothing now that the shader is destroyed.
    EXPECT_EQ(loaded->shader(), nullptr);
}

} // namespace
