// Reading a "Born_" text of 200 groups of 6 points against pugixml's parse of the same text
// alone, and building the map record of a 100-level map (with and without each level's two
// monsters and boss) against looking up its rows and cells alone, in the same run.
#include "battle/SceneItem.h"
#include "battle/SpawnPointCfg.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/Singleton.h"

#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kGroups = 200;
constexpr int kPointsPerGroup = 6;
constexpr int kLevels = 100;
// Level ids are this times 10000 plus the level number, so the levels of map 5 are 50001 to 50100.
constexpr int kMapId = 5;

// LevelTable writes its header from this list and its cells in the same order, and the baseline
// looks up the same names. A change here needs the matching cell in LevelTable's row text.
constexpr std::string_view kLevelColumns[] = {
    "Name",      "BaseExpOl", "KrelOl",        "ParterOl",         "CruiseOl",      "GoldOl",     "EvilOl",
    "LevelType", "BossId",    "BossDeadDelay", "MonsterDeadDelay", "BossAnimation", "UiShowTime", "BossAnimationTime",
    "Drops",     "DropTime",  "BossPosition",  "BossRageBuffId",   "PathList",      "BossBorn",   "MonsterLv",
    "FightLv",   "DlgId",     "BattleBgm",     "Monsters"};

// Groups stand 40 apart along z, and every tenth one (g = 9, 19 and so on) has type 2, which makes
// 20 of the 200. Group 1, for example, has z 40 and its points at 40.5.
std::string BornText() {
    std::string text = "<SpawnPoints>\n";
    for (int g = 0; g < kGroups; ++g) {
        const std::string z = std::to_string(g * 40);
        text += "  <SpawnPoint type=\"" + std::string(g % 10 == 9 ? "2" : "1") + "\" px=\"0\" py=\"0\" pz=\"" + z +
                "\" rx=\"0\" ry=\"180\" rz=\"0\" actorReadyDist=\"6.5\" hSpace=\"2\" vSpace=\"2\">\n";
        // The ".25" is appended as text after the whole number, so the six px values are -5.25,
        // -3.25, -1.25, 1.25, 3.25 and 5.25. The npcId cycles through 9001, 9002 and 9003 twice.
        for (int p = 0; p < kPointsPerGroup; ++p) {
            text += "    <Point px=\"" + std::to_string(p * 2 - 5) + ".25\" py=\"0\" pz=\"" + z +
                    ".5\" rx=\"0\" ry=\"180\" rz=\"0\" npcId=\"" + std::to_string(9001 + p % 3) + "\"/>\n";
        }
        text += "    <Transfer px=\"0\" py=\"0\" pz=\"" + z + "\" rx=\"0\" ry=\"0\" rz=\"0\"/>\n";
        text += "    <Camera px=\"0\" py=\"12\" pz=\"" + z + "\" rx=\"35\" ry=\"0\" rz=\"0\" far=\"90\"/>\n";
        text += "  </SpawnPoint>\n";
    }
    return text + "</SpawnPoints>\n";
}

// Built on the first call and kept for the process, so both text benchmarks read the same string
// and neither times its making.
const std::string& Born() {
    static const std::string text = BornText();
    return text;
}

void BM_ParseBornTextAlone(benchmark::State& state) {
    const std::string& text = Born();
    for (auto _ : state) {
        pugi::xml_document document;
        // load_buffer parses a copy of its own, so the shared text stays unchanged for the next
        // pass. The document is new each time, so releasing its memory is part of the cost.
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
    }
    state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_ParseBornTextAlone)->Unit(benchmark::kMicrosecond);

void BM_ReadBornText(benchmark::State& state) {
    const std::string& text = Born();
    for (auto _ : state) {
        const auto groups = rpg::SpawnPointCfg::ReadSpawnPointFile(text, "Born_Bench");
        benchmark::DoNotOptimize(groups.data());
        // The count is tested in each pass, so a reader that drops groups is reported as an error
        // rather than as a faster result.
        if (groups.size() != kGroups) {
            state.SkipWithError("groups not read");
        }
    }
    state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_ReadBornText)->Unit(benchmark::kMicrosecond);

// With actors each row names a boss and the monsters "1:9001;2:9002"; without them the boss cell
// is "0" and the monsters cell is empty. The other cells are the same, so the two map benchmarks
// differ only in what those two cells bring.
std::string LevelTable(bool actors) {
    std::string table = "bench levels\nid";
    for (const std::string_view column : kLevelColumns) {
        table += ",";
        table += column;
    }
    table += "\n";
    for (int level = 1; level <= kLevels; ++level) {
        table += std::to_string(kMapId * 10000 + level) + ",level_" + std::to_string(level) +
                 ",240,10,120,30,250,4,1," + (actors ? "9003005" : "0") +
                 ",2.5,1,2,1,2,5;;7,1.5,2,10051,0;1;2,0,3,12,1001,bgm_boss," + (actors ? "1:9001;2:9002" : "") + "\n";
    }
    return table;
}

// Names only nine columns, far fewer than a full NPC row. The Monsters cells of the level table
// refer to 9001 and 9002, so those ids must stay in step.
std::string NpcTable() {
    return "bench npcs\nid,Name,BaseLv,AvatarId,Position,Hp,Atk,NormalSkillIds,SkillIds\n"
           "9001,npc_wolf,3,31,2,800,60,1001,1003\n9002,npc_goblin,2,32,3,600,50,1001,1002\n"
           "9003,npc_ogre,5,33,1,5000,150,1001,1003;1004\n";
}

// The flag is captured by value, so the source does not depend on this call's parameter after the
// function returns. Logging is switched off to keep its output out of the timings.
void LoadConfiguration(bool actors) {
    engine::Debug::SetEchoToStderr(false);
    rpg::DebugHelper::set_enableLog(false);
    rpg::ConfigMgr::SetContentSource(
        [actors](const std::string& folder, const std::string&, rpg::ConfigMgr::Delivery deliver) {
            if (folder == rpg::Constants::XmlConfig) {
                deliver({{"BenchXml", "<none/>"}});
                return;
            }
            deliver({{rpg::Config::MapCfgName, "bench maps\nid,Name,LevelName,BgmMusic\n5,map,Arena,bgm\n"},
                     {rpg::Config::LevelCfgName, LevelTable(actors)},
                     {rpg::Config::GlobalCfgName, "bench globals\nid,IVal\n47,120\n"},
                     {rpg::Config::NpcCfgName, NpcTable()}});
        });
    rpg::ConfigMgr::CreateInstance();
}

// Takes down all singletons, not just the configuration, so whatever building the map created does
// not carry over into the next call, which may load tables with the other flag.
void Unload() {
    rpg::internal::DestroyAllSingletons();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
}

// Baseline: the map's row, each level's row lookup and a lookup of every cell a level reads.
void BM_LookUp100LevelRowsAlone(benchmark::State& state) {
    // Uses the tables with actors, so the boss and monster cells are filled as they are for
    // BM_Build100LevelMap.
    LoadConfiguration(true);
    const rpg::ConfigMgr& config = rpg::ConfigMgr::Instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(config.getLine(kMapId, rpg::Config::MapCfgName));
        // Goes one past the last level: 50001 to 50100 have rows, while 50101 has none and is
        // skipped below. A pass is thus 101 level lookups, with cells read for 100 of them.
        for (int level = 1; level <= kLevels + 1; ++level) {
            const std::optional<rpg::ConfigRow> row = config.getLine(kMapId * 10000 + level, rpg::Config::LevelCfgName);
            if (!row) {
                continue;
            }
            for (const std::string_view column : kLevelColumns) {
                benchmark::DoNotOptimize(row->TryGetValue(column));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kLevels);
    Unload();
}
BENCHMARK(BM_LookUp100LevelRowsAlone)->Unit(benchmark::kMicrosecond);

// The map is constructed and destroyed within each pass, so both are timed.
void BuildMap(benchmark::State& state, bool actors) {
    LoadConfiguration(actors);
    for (auto _ : state) {
        rpg::SceneItem map(kMapId);
        // The level count is tested first, so the last level is asked for its boss only once all
        // 100 were read. The boss is required only with actors, since the other tables name none.
        if (map.LevelNum() != kLevels || (actors && !map.LevelItems().back()->BossActor())) {
            state.SkipWithError("levels not read");
        }
        benchmark::DoNotOptimize(map.LevelItems().data());
    }
    // Counted in levels, as in the baseline, so the time per level can be compared directly.
    state.SetItemsProcessed(state.iterations() * kLevels);
    Unload();
}

void BM_Build100LevelMapWithoutActors(benchmark::State& state) {
    BuildMap(state, false);
}
BENCHMARK(BM_Build100LevelMapWithoutActors)->Unit(benchmark::kMicrosecond);

// Each level also makes its two monsters and its boss: NPC records with row, avatar and skills.
void BM_Build100LevelMap(benchmark::State& state) {
    BuildMap(state, true);
}
BENCHMARK(BM_Build100LevelMap)->Unit(benchmark::kMicrosecond);

} // namespace
