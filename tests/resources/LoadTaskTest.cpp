/*
 * Sends one report in list shape and one in single shape through two typed callbacks wrapped by
 * MakeAssetReport. Each callback writes into captured locals and counts its calls, so the test can
 * tell a callback that got nothing from one that was not called.
 */
#include "resources/LoadTask.h"

#include "tests/fixtures/EngineTest.h"

#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

class LoadTaskTest : public rpgtest::EngineTest {};

// A report reaches a typed callback as the callback's own class and shape; anything else is
// handed over as nothing rather than dropped, so every request still gets its answer.
TEST_F(LoadTaskTest, ReportsAreCastToTheCallbacksResultType) {
    engine::GameObject* go = engine::GameObject::Create("go");
    // The first field picks the shape: true reads the references in the third field, false the one
    // in the second. The empty second reference must keep its place in the list.
    AssetLoadResult list{true, {}, {engine::Ref<engine::Object>(go), {}}};
    AssetLoadResult single{false, engine::Ref<engine::Object>(go), {}};

    std::vector<engine::Ref<engine::GameObject>> gotList;
    int listCalls = 0;
    const AssetReport listReport = MakeAssetReport<std::vector<engine::Ref<engine::GameObject>>>(
        [&](const auto& result, std::int64_t seqId, const std::string& path, const std::vector<std::string>& names) {
            ++listCalls;
            gotList = result;
            EXPECT_EQ(seqId, 7);
            EXPECT_EQ(path, "p");
            EXPECT_EQ(names, std::vector<std::string>{"a"});
        });
    listReport(list, 7, "p", {"a"});
    ASSERT_EQ(gotList.size(), 2u);
    EXPECT_EQ(gotList[0].get(), go);
    EXPECT_EQ(gotList[1].get(), nullptr);
    listReport(single, 7, "p", {"a"});
    EXPECT_EQ(listCalls, 2);
    EXPECT_TRUE(gotList.empty()) << "one asset for a list request arrives as an empty list";

    engine::Ref<engine::GameObject> gotOne;
    int oneCalls = 0;
    const AssetReport oneReport = MakeAssetReport<engine::Ref<engine::GameObject>>(
        [&](const auto& result, std::int64_t, const std::string&, const std::vector<std::string>&) {
            ++oneCalls;
            gotOne = result;
        });
    oneReport(single, 1, "", {});
    EXPECT_EQ(gotOne.get(), go);
    // gotOne still holds go from the call before, so a null here proves that the callback ran and
    // overwrote it.
    oneReport(list, 1, "", {});
    EXPECT_EQ(oneCalls, 2);
    EXPECT_EQ(gotOne.get(), nullptr);

    // A null callback gives an empty AssetReport that tests false.
    EXPECT_FALSE(MakeAssetReport<engine::Ref<engine::GameObject>>(nullptr));
}

} // namespace
} // namespace rpg
