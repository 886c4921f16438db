/*
 * Checks which loaded assets survive Resources::UnloadUnusedAssets. Assets come from files in a
 * temporary content folder, from Create calls or from a bundle written on the spot, and each is
 * watched through a Ref. A Ref in a test's local variable does not keep its asset and turns false
 * once the asset is gone, so it serves as a probe. What keeps an asset is a path from a live scene
 * object, or an open bundle that loaded it.
 */
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/AssetRecords.h"
#include "platform/engine/Audio.h"
#include "platform/engine/BundleFormat.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Transform.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AssetDatabase;
using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::Resources;

// Holds assets the way game components do: one field and a list.
class Holder : public engine::Component {
public:
    Ref<Object> target;
    std::vector<Ref<Object>> items;
};

class UnloadUnusedAssetsTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // These names must match the type and property in the Crate prefab text below, which is
        // how the Lid gets its Holder and its target.
        engine::ComponentRegistry::Register<Holder>("Holder")
            .Field("target", &Holder::target)
            .List("items", &Holder::items);
        AssetDatabase::set_contentFolder(temp.path().string());
        for (const char* name : {"a", "b", "inner"})
            temp.Write(std::string("Assets/Content/Text/") + name + ".txt", name);
        temp.Write("Assets/Content/Shaders/Fx.shader", R"({"name": "Fx"})");
        temp.Write("Assets/Content/Prefabs/Loose.prefab", R"({"name": "Loose"})");
        // The template's child refers to a text: a template in use keeps it.
        temp.Write("Assets/Content/Prefabs/Crate.prefab", R"({"name": "Crate", "children": [{"name": "Lid",
            "components": [{"type": "Holder", "properties": {"target": {"asset": "Assets/Content/Text/inner.txt"}}}]}]})");
    }

    // A failed load is recorded but does not stop the test, so the caller may get null back.
    static Object* Load(const std::string& path) {
        Object* object = AssetDatabase::LoadAssetAtPath(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }

    // Asks for the unload and runs the frame it completes in.
    static void Unload() {
        // The request alone finishes nothing; the operation is done only after the next frame has
        // run.
        const auto operation = Resources::UnloadUnusedAssets();
        EXPECT_FALSE(operation->isDone());
        RunFrames(1);
        EXPECT_TRUE(operation->isDone());
    }
};

// Each asset is reachable in a different way, or not at all, so a kind of reference the unload
// fails to follow shows up as one missing asset.
TEST_F(UnloadUnusedAssetsTest, WhatLiveObjectsReachStaysAndTheRestGoes) {
    const Ref<Object> a = Load("Assets/Content/Text/a.txt");
    const Ref<Object> b = Load("Assets/Content/Text/b.txt");
    const Ref<Object> inner = Load("Assets/Content/Text/inner.txt");
    const Ref<GameObject> crate = AssetDatabase::LoadAssetAtPath<GameObject>("Assets/Content/Prefabs/Crate.prefab");
    const Ref<Object> loose = Load("Assets/Content/Prefabs/Loose.prefab");
    const Ref<engine::Shader> fx = AssetDatabase::LoadAssetAtPath<engine::Shader>("Assets/Content/Shaders/Fx.shader");
    const Ref<engine::Shader> builtin = engine::Shader::Create("Builtin");
    const Ref<engine::Material> used = engine::Material::Create(fx.get());
    const Ref<engine::Material> unusedMaterial = engine::Material::Create(builtin.get());
    const Ref<engine::AudioClip> shot = engine::AudioClip::Create("shot", 5.0f);
    ASSERT_TRUE(crate);

    GameObject* keeper = GameObject::Create("Keeper");
    auto* holder = keeper->AddComponent<Holder>();
    // The list keeps the text directly and the template as a whole. The text "inner" is not listed
    // and hangs on the Holder of the template's Lid.
    holder->items = {a, crate};
    // A chain of two: the renderer keeps the material, and the material keeps its shader fx.
    keeper->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(used.get());
    GameObject* child = GameObject::Create("Speaker");
    child->transform()->set_parent(keeper->transform());
    // The clip is handed over only through PlayOneShot, so the sound being played is what has to
    // keep it.
    child->AddComponent<engine::AudioSource>()->PlayOneShot(shot.get());
    // The copy is a live object with its own Lid, which gives "inner" a second path that does not
    // depend on the template.
    const Ref<GameObject> copy = Object::Instantiate(crate.get());

    Unload();
    for (const Ref<Object>& kept : std::vector<Ref<Object>>{a, inner, crate, fx, builtin, used, shot})
        EXPECT_TRUE(kept) << "kept";
    EXPECT_NE(crate->transform()->Find("Lid"), nullptr);
    EXPECT_FALSE(b);
    EXPECT_FALSE(loose);
    EXPECT_FALSE(unusedMaterial);

    // Once nothing refers to the template, it goes with its tree; its copy still keeps the text.
    holder->items.clear();
    Unload();
    EXPECT_FALSE(a);
    EXPECT_FALSE(crate);
    EXPECT_TRUE(inner);
    // With the copy destroyed at once, the last path to "inner" is gone before the next unload
    // looks for it.
    Object::DestroyImmediate(copy.get());
    Unload();
    EXPECT_FALSE(inner);
    // The shader made by Shader::Create stays although its only material went in the first unload,
    // unlike the assets loaded from files.
    EXPECT_TRUE(builtin);
}

TEST_F(UnloadUnusedAssetsTest, AnOpenBundleKeepsWhatItLoadedUntilItIsUnloaded) {
    engine::BundleWriter writer;
    ASSERT_TRUE(writer.Add("Assets/Content/Text/Kept.txt", engine::AssetKind::Text, "kept"));
    const auto path = temp.path() / "text.qbx3d";
    std::string error;
    ASSERT_TRUE(writer.WriteFile(path, 0, &error)) << error;
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(path.string());
    ASSERT_NE(bundle, nullptr);
    const Ref<Object> text = bundle->LoadAsset("Kept");

    Unload();
    EXPECT_TRUE(text);
    // Passing false closes the bundle but leaves the loaded text alive. Only its protection ends,
    // so the next unload removes it.
    bundle->Unload(false);
    EXPECT_TRUE(text);
    Unload();
    EXPECT_FALSE(text);
}

} // namespace
