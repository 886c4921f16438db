// Lightmaps carried by a template: recorded from the engine's lightmaps, copied with the
// template, and put back with the recorded shaders from the resident shader bundle.
#include "resources/PrefabLightmapData.h"

#include "app/ComponentTypes.h"
#include "app/GameMgr.h"
#include "resources/AssetsMgr.h"
#include "resources/AssetsObscureUtil.h"

#include "tests/fixtures/ContentPackage.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/Asset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LightmapSettings.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using engine::LightmapSettings;
using engine::Ref;
using engine::Texture2D;
using engine::Vector4;

// Builds small templates from made-up textures and meshes. Component types are registered before a
// test adds or copies a component.
class PrefabLightmapDataTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        RegisterComponentTypes();
    }

    static Texture2D* Texture(const std::string& name) {
        // The checks below expect the texture's name to be the bare file name, such as c0.
        return dynamic_cast<Texture2D*>(engine::internal::MakeAsset(
            engine::AssetKind::Texture, "Assets/Content/Lightmaps/" + name + ".png", R"({"width": 4})"));
    }

    static engine::MeshRenderer* Mesh(engine::GameObject* parent, const std::string& name, engine::Shader* shader) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* mesh = go->AddComponent<engine::MeshRenderer>();
        // Each mesh gets a material of its own, so a shader changed on one renderer cannot show up
        // on another.
        mesh->set_sharedMaterial(engine::Material::Create(shader));
        return mesh;
    }

    // A missing texture becomes a dash and does not shorten the list, so the position of a gap is
    // checked as well.
    static std::vector<std::string> Names(const std::vector<engine::LightmapData>& maps, bool dir) {
        std::vector<std::string> out;
        for (const auto& m : maps) {
            const Ref<Texture2D>& t = dir ? m.lightmapDir : m.lightmapColor;
            out.push_back(t ? t->name() : "-");
        }
        return out;
    }
};

TEST_F(PrefabLightmapDataTest, RecordedOnTheTemplateAndPutBackOnACopy) {
    engine::Shader* standard = engine::Shader::Create("Standard");
    engine::GameObject* tile = engine::GameObject::Create("Tile");
    auto* data = tile->AddComponent<PrefabLightmapData>();
    engine::MeshRenderer* ground = Mesh(tile, "Ground", standard);
    engine::MeshRenderer* sky = Mesh(tile, "Sky", standard);
    ground->lightmapIndex = 1;
    ground->lightmapScaleOffset = Vector4(0.5f, 0.5f, 0.25f, 0);
    ground->realtimeLightmapIndex = 0;
    ground->realtimeLightmapScaleOffset = Vector4(1, 1, 0.5f, 0.5f);
    (void)sky; // not lightmapped: index -1
    // The second entry has no direction texture, so the recorded lists differ in length: two
    // colours and one direction.
    LightmapSettings::set_lightmaps({{Texture("c0"), Texture("d0")}, {Texture("c1"), nullptr}});
    LightmapSettings::set_lightmapsMode(engine::LightmapsMode::CombinedDirectional);

    data->SaveLightmap();
    // Only Ground is recorded; Sky keeps its index of -1 and is left out.
    ASSERT_EQ(data->m_RendererInfo.size(), 1u);
    const RendererInfo& info = data->m_RendererInfo[0];
    EXPECT_EQ(info.renderer.get(), ground);
    EXPECT_EQ(info.lightmapIndex, 1);
    EXPECT_EQ(info.lightmapOffsetScale, Vector4(0.5f, 0.5f, 0.25f, 0));
    EXPECT_EQ(info.realtimeLightmapIndex, 0);
    EXPECT_EQ(info.realtimeLightmapScaleOffset, Vector4(1, 1, 0.5f, 0.5f));
    EXPECT_EQ(info.shaderName, "Standard");
    EXPECT_EQ(info.shaderPath, "");
    EXPECT_EQ(data->lightmapColor.size(), 2u);
    EXPECT_EQ(data->lightmapDir.size(), 1u);
    EXPECT_EQ(data->lightmapsMode, engine::LightmapsMode::CombinedDirectional);

    // A copy shown in a scene baked without it: its own renderer gets the placement back.
    engine::GameObject* copy = engine::GameObject::Instantiate(tile);
    auto* copied = copy->GetComponent<PrefabLightmapData>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->m_RendererInfo.size(), 1u);
    auto* copyGround = copy->transform()->Find("Ground")->gameObject()->GetComponent<engine::MeshRenderer>();
    // The record in the copy must point at the copy's own Ground. If it still pointed at the
    // template, putting the lightmaps back would change the wrong renderer.
    EXPECT_EQ(copied->m_RendererInfo[0].renderer.get(), copyGround);
    // The copy also inherited the index 1 from the template. Clearing it and resetting the
    // engine's lightmaps means that the values checked below can only come from SetUpLightmap.
    copyGround->lightmapIndex = -1;
    LightmapSettings::Reset();
    copied->SetUpLightmap();
    // The longer list decides: two colours and one direction give two entries, the second without
    // a direction texture.
    ASSERT_EQ(LightmapSettings::lightmaps().size(), 2u) << "one entry per colour or direction texture";
    EXPECT_EQ(Names(LightmapSettings::lightmaps(), false), (std::vector<std::string>{"c0", "c1"}));
    EXPECT_EQ(Names(LightmapSettings::lightmaps(), true), (std::vector<std::string>{"d0", "-"}));
    EXPECT_EQ(LightmapSettings::lightmapsMode(), engine::LightmapsMode::CombinedDirectional);
    EXPECT_EQ(copyGround->lightmapIndex, 1);
    EXPECT_EQ(copyGround->realtimeLightmapScaleOffset, Vector4(1, 1, 0.5f, 0.5f));
    EXPECT_EQ(ground->lightmapIndex, 1) << "the template is untouched";
}

TEST_F(PrefabLightmapDataTest, RecordedShaderPathsTakeTheResidentShader) {
    rpgtest::ContentPackage package(temp.path() / "content");
    package.Source("Assets/Content/Shaders/Lightmapped.shader", R"({"name": "Lightmapped"})");
    package.Pack({{"bundles", {{{"name", "shader.qbx3d"}, {"assets", {"Assets/Content/Shaders"}}}}}});
    // The test creates the GameMgr object itself, as the fixture does not add one.
    engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
    bool manifest = false;
    bool resident = false;
    // Both callbacks write to locals of this test, so the waits stay in the same scope. The
    // resident bundles are asked for only after the wait for the manifest, and each wait gives up
    // after 10 frames.
    AssetsMgr::Instance()->InitDependenciesAsync([&](bool ok) { manifest = ok; });
    for (int i = 0; i < 10 && !manifest; ++i) RunFrames(1);
    AssetsMgr::Instance()->InitResidentAssetBundleList([&](bool ok) { resident = ok; });
    for (int i = 0; i < 10 && !resident; ++i) RunFrames(1);
    ASSERT_TRUE(manifest && resident);

    engine::Shader* standard = engine::Shader::Create("Standard");
    engine::GameObject* tile = engine::GameObject::Create("Tile");
    auto* data = tile->AddComponent<PrefabLightmapData>();
    engine::MeshRenderer* withPath = Mesh(tile, "A", standard);
    engine::MeshRenderer* withoutPath = Mesh(tile, "B", standard);
    engine::MeshRenderer* unknownPath = Mesh(tile, "C", standard);
    // The rows differ in their shader path: one found in the bundle, one empty and one that the
    // bundle does not hold. The last row has no renderer and must be passed over without stopping
    // the others. No textures are recorded, so only the renderer part of the loading is under
    // test.
    data->m_RendererInfo = {
        {withPath, 0, {1, 1, 0, 0}, -1, {1, 1, 0, 0}, "Standard", "Assets/Content/Shaders/Lightmapped"},
        {withoutPath, 0, {1, 1, 0, 0}, -1, {1, 1, 0, 0}, "Standard", ""},
        {unknownPath, 0, {1, 1, 0, 0}, -1, {1, 1, 0, 0}, "Standard", "Assets/Content/Shaders/None"},
        {nullptr, 0, {1, 1, 0, 0}, -1, {1, 1, 0, 0}, "", ""}};
    // Kept from before the load, so that the shared material can be compared with the renderer's
    // material afterwards and shown to keep its old shader.
    engine::Material* shared = withPath->sharedMaterial();
    data->LoadLightmap();
    EXPECT_EQ(withPath->material()->shader()->shaderName, "Lightmapped");
    EXPECT_NE(withPath->sharedMaterial(), shared) << "the renderer's own copy takes the shader";
    EXPECT_EQ(shared->shader(), standard);
    EXPECT_EQ(withoutPath->sharedMaterial()->shader(), standard);
    EXPECT_EQ(unknownPath->sharedMaterial()->shader(), standard);
    // The placement is applied even when there is no shader to replace: the index is 0, as
    // recorded.
    EXPECT_EQ(withoutPath->lightmapIndex, 0);
}

} // namespace
} // namespace rpg
