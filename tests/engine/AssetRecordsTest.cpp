/*
 * Writes records of several asset kinds into a small bundle file, opens it again and loads them
 * through typed LoadAsset calls. The data goes from JSON text through BundleWriter to a file in
 * the test's temp folder, and from there into engine objects. A record asked for as another class
 * gives null, and so does one whose text is not JSON.
 */
#include "platform/engine/AssetRecords.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/BundleFormat.h"

#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class AssetRecordsTest : public rpgtest::EngineTest {
protected:
    // A failed write is reported but does not end the test here, so the caller must check the
    // returned pointer before using it.
    AssetBundle* Open(BundleWriter& writer) {
        const auto path = temp.path() / "records.bundle";
        EXPECT_TRUE(writer.WriteFile(path));
        return AssetBundle::LoadFromFile(path.string());
    }
};

TEST_F(AssetRecordsTest, RecordsLoadAsTheirOwnClassOnly) {
    BundleWriter writer;
    writer.Add("Assets/Content/Audio/click.ogg", AssetKind::AudioClip, R"({"length": 0.5, "channels": 1})");
    writer.Add("Assets/Content/UI/icon.png", AssetKind::Sprite, R"({"width": 32, "height": 16, "pivot": [0, 1]})");
    writer.Add("Assets/Content/UI/back.png", AssetKind::Texture, R"({"width": 8})");
    writer.Add("Assets/Content/Fx/glow.mat", AssetKind::Material, R"({"shader": "Fx/Glow"})");
    writer.Add("Assets/Content/Fx/Glow.shader", AssetKind::Shader, R"({"name": "Fx/Glow"})");
    writer.Add("Assets/Content/Anim/run.controller", AssetKind::AnimatorController, R"({"parameters": ["speed"]})");
    writer.Add("Assets/Content/Data/cfg.asset", AssetKind::DataObject, R"({"any": [1, 2]})");
    // The broken text does not stop the bundle from being written or opened; it shows up only when
    // this one record is loaded.
    writer.Add("Assets/Content/Data/bad.asset", AssetKind::DataObject, "not json");
    AssetBundle* bundle = Open(writer);
    ASSERT_NE(bundle, nullptr);

    AudioClip* clip = bundle->LoadAsset<AudioClip>("Assets/Content/Audio/click.ogg");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length, 0.5f);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->frequency, 44100) << "missing fields keep their defaults";

    // A bare file name finds the asset as well as the full path used for the clip above.
    Sprite* sprite = bundle->LoadAsset<Sprite>("icon.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 32);
    EXPECT_FLOAT_EQ(sprite->pivotY, 1.0f);
    EXPECT_EQ(bundle->LoadAsset<Texture2D>("icon.png"), nullptr) << "a sprite is not a texture";
    EXPECT_EQ(bundle->LoadAsset<Sprite>("back.png"), nullptr);
    ASSERT_NE(bundle->LoadAsset<Texture2D>("back.png"), nullptr);

    EXPECT_EQ(bundle->LoadAsset<Material>("glow.mat")->shaderName, "Fx/Glow");
    EXPECT_EQ(bundle->LoadAsset<Shader>("Glow.shader")->shaderName, "Fx/Glow");
    EXPECT_EQ(bundle->LoadAsset<RuntimeAnimatorController>("run.controller")->parameters,
              std::vector<std::string>{"speed"});
    EXPECT_EQ(bundle->LoadAsset<ScriptableObject>("cfg.asset")->data(), R"({"any": [1, 2]})");

    EXPECT_EQ(bundle->LoadAsset<ScriptableObject>("bad.asset"), nullptr);
    EXPECT_TRUE(log.Has(LogType::Error, "bad.asset"));

    // back.png is stored as a texture, so only icon.png counts.
    EXPECT_EQ(bundle->LoadAllAssets<Sprite>().size(), 1u);
}

} // namespace
