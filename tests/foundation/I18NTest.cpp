/*
 * Checks text lookup by key in language tables whose names end in the current language key, such
 * as LanguagePackage_cn. I18N, I18NOpera and I18NOperaBranch look into tables held by ConfigMgr,
 * and a lookup that finds no manager, table or key answers with the key itself. The language key
 * lives apart from the manager instance, so it can be set while none exists. After a switch, the
 * first lookup triggers the load, and the new texts appear once that table has arrived.
 */
#include "foundation/I18N.h"

#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "tests/fixtures/ConfigContent.h"
#include "tests/fixtures/LuaState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::LogType;

class I18NTest : public rpgtest::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        content.Xml("BattleFormulaParamCfg", "<Params/>");
        // The doubled backslash puts a backslash and an n into the cell, which a lookup turns into
        // a line break; a single \n ends the row. Broken asks for parameter {2} so that formatting
        // with one parameter fails.
        content.Table("LanguagePackage_cn", "texts\nid,Language\nGreeting,你好\\n世界\nScore,{0} 比 {1}\nBroken,{2}\n");
        content.Table("LanguagePackage_en",
                      "texts\nid,Language\nGreeting,Hello\\nWorld\nScore,{0} x {1}\nBroken,{2}\n");
        content.Table("OperaKeywords_cn", "story\nid,info\n12,第一\\n幕\n");
        content.Table("OperaBranchwords_cn", "story\nid,info\n3,分支\n");
    }
};

TEST_F(I18NTest, WithoutAConfigurationManagerEveryLookupAnswersItsKey) {
    EXPECT_EQ(I18N::T("Greeting"), "Greeting");
    EXPECT_EQ(I18N::SetLanguageValue("Score", std::vector<std::string>{"a", "b"}), "Score");
    EXPECT_EQ(I18NOpera::T(12), "12");
    EXPECT_EQ(I18NOperaBranch::T(3), "3");
    // The lookups above must not create the manager as a side effect.
    EXPECT_FALSE(ConfigMgr::HasInstance());
}

TEST_F(I18NTest, LookupsFormattingAndMisses) {
    (void)ConfigMgr::Instance();
    ASSERT_TRUE(ConfigMgr::InitFinished());
    // Drops what loading logged, so that the emptiness checks below see only lines from the
    // lookups.
    log.Clear();

    EXPECT_EQ(I18N::T("Greeting"), "你好\n世界");
    EXPECT_EQ(I18N::SetLanguageValue("Score", std::vector<std::string>{"a", "b"}), "a 比 b");
    EXPECT_EQ(I18N::SetLanguageValue("Greeting", {}), "你好\n世界");
    EXPECT_EQ(I18NOpera::T(12), "第一\n幕");
    EXPECT_EQ(I18NOperaBranch::T(3), "分支");
    EXPECT_TRUE(log.entries().empty());

    EXPECT_EQ(I18N::T("Nowhere"), "Nowhere");
    EXPECT_TRUE(log.entries().empty());
    // T stays silent on an unknown key, while SetLanguageValue warns about the same one.
    EXPECT_EQ(I18N::SetLanguageValue("Nowhere", std::vector<std::string>{"a"}), "Nowhere");
    EXPECT_TRUE(log.Has(LogType::Warning, "[ I18N.T ]ConfigMgr.cant find the key or keyword is null!!!  Nowhere"));
    EXPECT_EQ(I18NOpera::T(99), "99");
    EXPECT_EQ(I18NOperaBranch::T(99), "99");
    EXPECT_TRUE(log.Has(LogType::Error, "in OperaBranchwords_cn,can not find value by key :99"));

    // A placeholder beyond the parameters is reported, and the text comes back unformatted.
    EXPECT_EQ(I18N::SetLanguageValue("Broken", std::vector<std::string>{"a"}), "{2}");
    EXPECT_TRUE(log.Has(LogType::Error, "Broken"));

    log.Clear();
    EXPECT_EQ(I18N::T(nullptr), "");
    EXPECT_EQ(I18N::T(std::nullopt), "");
    // Null and nullopt each add one warning, hence two.
    EXPECT_EQ(log.Count(LogType::Warning, "[ I18N.T ] keyword is null!!!"), 2);
}

TEST_F(I18NTest, ALanguageSwitchLoadsTheNewTableOnFirstUseAndSwitchingBackAnswersAtOnce) {
    content.deferred = true;
    (void)ConfigMgr::Instance();
    content.DeliverAll();
    ASSERT_EQ(I18N::T("Greeting"), "你好\n世界");
    // A length of 0 shows that the English table is not loaded ahead of need.
    EXPECT_EQ(ConfigMgr::Instance().getTableLength("LanguagePackage_en"), 0);

    ConfigMgr::set_CurLangKey("_en");
    EXPECT_FALSE(ConfigMgr::InitFinished());
    // The first lookup asks for the English table and still answers with the key.
    EXPECT_EQ(I18N::T("Greeting"), "Greeting");
    EXPECT_EQ(content.requests[Constants::CsvConfig + "/LanguagePackage_en"], 1);
    ASSERT_TRUE(content.Deliver());
    EXPECT_EQ(I18N::T("Greeting"), "Hello\nWorld");
    EXPECT_EQ(I18N::SetLanguageValue("Score", std::vector<std::string>{"a", "b"}), "a x b");
    EXPECT_EQ(I18N::tableName(), "LanguagePackage_en");

    // The Chinese table is still stored: switching back needs no load.
    ConfigMgr::set_CurLangKey("_cn");
    EXPECT_EQ(I18N::T("Greeting"), "你好\n世界");
    EXPECT_TRUE(content.pending.empty());
    EXPECT_TRUE(log.Has(LogType::Log, "[ConfigMgr] getKeywordsConfigAsset"));

    // Setting the same key changes nothing.
    ConfigMgr::set_CurLangKey("_cn");
    // A real change of key clears InitFinished, as the switch to _en showed, so true here means
    // the repeated key was ignored.
    EXPECT_TRUE(ConfigMgr::InitFinished());
}

TEST_F(I18NTest, AKeyChangedWhileNoManagerExistsIsUsedByTheNextLoad) {
    (void)ConfigMgr::Instance();
    ASSERT_EQ(I18N::T("Greeting"), "你好\n世界");
    ConfigMgr::DestroyInstance();
    ConfigMgr::set_CurLangKey("_en");
    EXPECT_EQ(I18N::T("Greeting"), "Greeting");
    // Erasing the first entry relies on the Chinese table being first in its folder. With it gone,
    // a load that still used _cn could not answer with the English text.
    content.folders[Constants::CsvConfig].erase(content.folders[Constants::CsvConfig].begin()); // no Chinese
    (void)ConfigMgr::Instance();
    EXPECT_EQ(I18N::T("Greeting"), "Hello\nWorld");
}

TEST_F(I18NTest, AMissingLanguageTableLeavesTheKeysShowing) {
    (void)ConfigMgr::Instance();
    ConfigMgr::set_CurLangKey("_fr");
    EXPECT_EQ(I18N::T("Greeting"), "Greeting");
    EXPECT_TRUE(log.Has(LogType::Log, "No Config Data AssetBundle"));
    EXPECT_FALSE(ConfigMgr::InitFinished());
    // A failed load is not fatal: asking again still gives the key.
    EXPECT_EQ(I18N::T("Greeting"), "Greeting");
}

TEST_F(I18NTest, LuaLooksUpAndFormatsTexts) {
    (void)ConfigMgr::Instance();
    rpgtest::SystemLuaState state;
    // The nil key gives an empty text, hence the two bars in a row. The number 3 is formatted as
    // text, and nil parameters leave the placeholders in place.
    const auto result = state.DoString<std::string>(R"lua(
        return table.concat({ I18N.T("Greeting"), I18N.T(nil), I18N.SetLanguageValue("Score", { "a", 3 }),
                              I18N.SetLanguageValue("Score", nil), I18N.T("Nowhere") }, "|")
    )lua");
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value(), "你好\n世界||a 比 3|{0} 比 {1}|Nowhere");
}

} // namespace
} // namespace rpg
