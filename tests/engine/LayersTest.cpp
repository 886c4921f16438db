// Layer names, masks and tags.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/engine/Layers.h"
#include "tests/fixtures/EngineTest.h"

#include "tests/fixtures/EngineTest.h"

namespace engine {
namespace {

using LayersTest = rpgtest::EngineTest;

TEST_F(LayersTest, NamesMapToLayersBothWays) {
    // Names such as "Fighter" and "3DUI" come from this sample table; the engine itself does not
    // define them.
    rpgtest::UseSampleLayers();
    struct Case {
        const char* name;
        int layer;
    };
    const Case
        cases
            [] =
                {
                    {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
                    {"Fighter", 8}, {"Hide", 9},          {"3DUI", 15},          {"Nope", -1}, {"", -1},
                    {"hide", -1}, // names are case-sensitive
                };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer);
        // A result of -1 means "not found" and is no slot, so there is nothing to map back.
        if (c.layer >= 0) {
            EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
        }
    }
    EXPECT_EQ(LayerMask::LayerToName(3), ""); // unnamed slot
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    // An unnamed slot is not found by the empty name.
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
}

TEST_F(LayersTest, MasksSkipUnknownNamesAndReachTheTopBit) {
    rpgtest::UseSampleLayers();
    // Bit 0 and bit 5 give 1 + 32 = 33; the unknown name adds no bit and does not spoil the rest.
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI", "Unknown"}), (1 << 0) | (1 << 5));
    EXPECT_EQ(LayerMask::GetMask({}), 0);
    LayerMask::SetLayerName(31, "Top");
    const int top = LayerMask::GetMask(std::vector<std::string>{"Top"});
    // Bit 31 is the sign bit, so the int is negative; it is compared as unsigned to check the bit
    // pattern.
    EXPECT_EQ(static_cast<unsigned>(top), 0x80000000u);
    const LayerMask mask = top | LayerMask::GetMask({"Fighter"});
    EXPECT_TRUE(mask.Contains(31));
    EXPECT_TRUE(mask.Contains(8));
    EXPECT_FALSE(mask.Contains(9));
    // Layers run from 0 to 31. Shifting a 32-bit value by 32 or -1 is undefined in C++, so
    // Contains has to check the range first.
    EXPECT_FALSE(mask.Contains(32));
    EXPECT_FALSE(mask.Contains(-1));
}

TEST_F(LayersTest, HostTableReplacesDefaultsUntilReset) {
    // The position in the list is the layer number, so "Custom" becomes 1. The whole table is
    // replaced, which is why "UI" is no longer found.
    LayerMask::SetLayerNames({"Default", "Custom"});
    EXPECT_EQ(LayerMask::NameToLayer("Custom"), 1);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), -1);
    // 40 is past the last slot, 31, so the call must change nothing.
    LayerMask::SetLayerName(40, "Ignored");
    EXPECT_EQ(LayerMask::NameToLayer("Ignored"), -1);
    LayerMask::SetLayerName(7, "Custom"); // a repeated name resolves to the lowest layer
    EXPECT_EQ(LayerMask::NameToLayer("Custom"), 1);
    LayerMask::Reset();
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
}

TEST_F(LayersTest, TheEngineNamesOnlyItsBuiltInLayers) {
    // The game's layers are the host's: after a reset only the engine's own are named.
    rpgtest::UseSampleLayers();
    // Shows that the sample name was there beforehand; otherwise the empty names after Reset would
    // prove nothing.
    EXPECT_EQ(LayerMask::NameToLayer("Hide"), 9);
    LayerMask::Reset();
    for (const char* name : {"Default", "TransparentFX", "Ignore Raycast", "Water", "UI"}) {
        EXPECT_GE(LayerMask::NameToLayer(name), 0) << name;
    }
    // Slots 8, 9 and 15 carried sample names a moment ago, while 3, 6 and 7 lie among or next to
    // the built-in layers.
    for (int layer : {3, 6, 7, 8, 9, 15, 18, 31}) {
        EXPECT_EQ(LayerMask::LayerToName(layer), "") << layer;
    }
}

TEST_F(LayersTest, Tags) {
    EXPECT_TRUE(Tags::IsDefined("Untagged"));
    EXPECT_TRUE(Tags::IsDefined("MainCamera"));
    EXPECT_FALSE(Tags::IsDefined("Boss"));
    EXPECT_TRUE(Tags::Add("Boss"));
    // Adding a known tag again still returns true: the result says that the tag is defined, not
    // that it is new. The count below confirms there is no duplicate.
    EXPECT_TRUE(Tags::Add("Boss"));
    EXPECT_FALSE(Tags::Add(""));
    EXPECT_TRUE(Tags::IsDefined("Boss"));
    const auto all = Tags::All();
    EXPECT_EQ(std::count(all.begin(), all.end(), "Boss"), 1);
    Tags::Reset();
    EXPECT_FALSE(Tags::IsDefined("Boss"));
}

} // namespace
} // namespace engine
