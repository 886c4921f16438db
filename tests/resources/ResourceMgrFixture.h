// A small packed package and a ready loader, for the resource cache's tests.
#pragma once

#include "resources/ResourceMgr.h"

#include "tests/fixtures/ContentPackage.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/AssetRecords.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rpgtest {

using Names = std::vector<std::string>;

inline constexpr const char* kIcons = "Assets/Content/UI/Icons";
inline constexpr const char* kPrefabs = "Assets/Content/Prefabs";
inline constexpr const char* kLua = "Assets/Content/Lua";

// Five bundles: the icon directory, two bundles that share the prefab folder (one of them
// depending on a shared bundle with a material), and a script directory.
class ResourceMgrTest : public FoundationTest {
protected:
    ContentPackage content{temp.path()};

    void SetUp() override {
        FoundationTest::SetUp();
        for (const char* icon : {"a", "b", "c"}) {
            content.Source(std::string(kIcons) + "/" + icon + ".png", R"({"kind": "sprite", "width": 4, "height": 4})");
        }
        content.Source(std::string(kPrefabs) + "/Hero.prefab",
                       R"({"name": "Hero", "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]}})");
        content.Source(std::string(kPrefabs) + "/Monster.prefab", R"({"name": "Monster"})");
        content.Source("Assets/Content/Shared/Mat.mat", R"({"shader": "Unlit/Texture"})");
        content.Source(std::string(kLua) + "/Main.bytes", "return 1");
        content.Source(std::string(kLua) + "/Util.bytes", "return 2");

        const nlohmann::json plan = {{"bundles",
                                      {{{"directory", kIcons}},
                                       {{"name", "heroes.qbx3d"}, {"assets", {std::string(kPrefabs) + "/Hero.prefab"}}},
                                       {{"name", "monsters.qbx3d"},
                                        {"assets", {std::string(kPrefabs) + "/Monster.prefab"}},
                                        {"dependencies", {"shared.qbx3d"}}},
                                       {{"name", "shared.qbx3d"}, {"assets", {"Assets/Content/Shared"}}},
                                       {{"directory", kLua}}}}};
        ASSERT_TRUE(content.Pack(plan).ok);

        bool ready = false;
        rpg::AssetsMgr::Instance()->InitDependenciesAsync([&](bool ok) { ready = ok; });
        ASSERT_TRUE(PumpUntil([&] { return ready; }));
        log.Clear();
    }

    // Runs frames until the condition holds, at most a hundred.
    static bool PumpUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 100 && !done(); ++frame) {
            RunFrames(1);
        }
        return done();
    }

    // Lets every load in flight finish.
    static void Settle() { RunFrames(10); }

    static rpg::ResourceMgr& Cache() { return rpg::ResourceMgr::Instance(); }

    // Loads names of a path into the cache and waits for the answer.
    template <class T> T LoadNow(const std::string& path, const Names& names) {
        T answer{};
        bool answered = false;
        Cache().LoadAsset<T>(
            [&](const T& result, const std::string&, const Names&) {
                answer = result;
                answered = true;
            },
            path, names);
        EXPECT_TRUE(PumpUntil([&] { return answered; }));
        return answer;
    }
};

} // namespace rpgtest
