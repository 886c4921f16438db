// Building 200 NPC and 200 job row records from loaded tables (every actor record builds its
// own, with no cache) against looking up the same rows and cells alone, in the same run.
#include "actors/NpcBaseData.h"
#include "actors/ProfessionData.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"

#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The tables, the timed loops and the item counts all use this number, so each id from the first
// one to first + 199 has a row. LookUpCells uses the row it gets directly and relies on that.
constexpr int kRows = 200;
constexpr int kFirstNpc = 9000;
constexpr int kFirstJob = 100;

// Serves both as the table's header line and as the list of cells the baseline looks up. The cells
// in NpcTable follow this order by position, so a key added or moved here needs the same change in
// the row text there.
constexpr const char* kNpcKeys =
    "id,Name,MonsterId,BaseLv,AvatarId,HeadId,JobType,Position,Hp,Sp,Atk,MinAtk,Matk,MinMatk,Def,Mdef,Hit,Dodge,"
    "Crit,Ten,AttackSpeed,NatureId,RaceId,NormalSkillIds,SkillIds,AlternativeSkills,PassiveSkills,BattleCartoonImg,"
    "Head,HPBar,BornEffect,ArtifactValue,ArtifactValueRate,HpRate,SpRate,AtkRate,MatkRate,DefRate,MdefRate,HitRate,"
    "DodgeRate,CritRate,TenRate";
constexpr const char* kJobKeys = "id,JobName,Desc,JobIcon,Position,JobType,JobBranch,JobStage,MaxJobLv,BeforeJobId,"
                                 "Again,UpBaseLV,UpJobLv,HpRate,SpRate,AtkRate,MatkRate,DefRate,MdefRate,HitRate,"
                                 "DodgeRate,CritRate,TenRate,Aspd,NormalSkillIds,SkillIds,AlternativeSkills,NatureId";

// Splits the keys at the commas and drops the first one. The results are views into the given
// text, which must outlive them; the callers pass string literals.
std::vector<std::string_view> Columns(std::string_view keys) {
    std::vector<std::string_view> out;
    // With <= the piece after the last comma is still taken: for "a,b" the starts are 0 and 2,
    // then 4 ends the loop. An empty text gives one empty piece, so the erase below has an element
    // to remove.
    for (std::size_t start = 0; start <= keys.size();) {
        // find gives npos when no comma is left; the smaller of that and the size makes the last
        // piece end with the text.
        const std::size_t comma = std::min(keys.find(',', start), keys.size());
        out.push_back(keys.substr(start, comma - start));
        start = comma + 1;
    }
    out.erase(out.begin()); // the id column
    return out;
}

std::string NpcTable() {
    std::string table = std::string("bench npcs\n") + kNpcKeys + "\n";
    for (int i = 0; i < kRows; ++i) {
        table += std::to_string(kFirstNpc + i) +
                 ",npc_name,3,5,21,7,1,2,2000,50,120.5,100,0,0,30,20,10,5,5,2,1.2,2,3,1001,1002;1003,,1005,big,head,1,"
                 "8,12,0.5,2500,0,1500,0,100,0,0,0,0,0\n";
    }
    return table;
}

// The ids run from 100 to 299. The skill cells hold differing forms on purpose of parsing:
// "1001;1002:3" under NormalSkillIds, "1003:2" under SkillIds and an empty AlternativeSkills.
std::string JobTable() {
    std::string table = std::string("bench jobs\n") + kJobKeys + "\n";
    for (int i = 0; i < kRows; ++i) {
        table += std::to_string(kFirstJob + i) +
                 ",job,desc,icon,2,1,0,1,40,0,1,10,20,2500,1000,12000,0,5000,0,10000,0,0,0,90,1001;1002:3,1003:2,,4\n";
    }
    return table;
}

// The source is put in place before the instance is created, so the rows are there when a
// benchmark asks for them. Callers do this ahead of the timed loop, which keeps building the
// tables out of the figures.
void LoadConfiguration() {
    engine::Debug::SetEchoToStderr(false);
    rpg::ConfigMgr::SetContentSource(
        [](const std::string& folder, const std::string&, rpg::ConfigMgr::Delivery deliver) {
            // The source answers by folder: this one gets a placeholder document, and any other
            // gets both tables. The return keeps the two deliveries apart.
            if (folder == rpg::Constants::XmlConfig) {
                deliver({{"BenchXml", "<none/>"}});
                return;
            }
            deliver({{rpg::Config::NpcCfgName, NpcTable()}, {rpg::Config::JobCfgName, JobTable()}});
        });
    rpg::ConfigMgr::CreateInstance();
}

// The library may call a benchmark function several times in one process, so each call ends by
// taking down what LoadConfiguration set up.
void Unload() {
    rpg::ConfigMgr::DestroyInstance();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
}

// Baseline: the row lookups and a lookup of every cell the records read, nothing else.
void LookUpCells(benchmark::State& state, int first, std::string_view table, std::string_view keys) {
    LoadConfiguration();
    const std::vector<std::string_view> columns = Columns(keys);
    const rpg::ConfigMgr& config = rpg::ConfigMgr::Instance();
    for (auto _ : state) {
        for (int i = 0; i < kRows; ++i) {
            const std::optional<rpg::ConfigRow> row = config.getLine(first + i, table);
            for (const std::string_view column : columns) {
                benchmark::DoNotOptimize(row->TryGetValue(column));
            }
        }
    }
    // An item is a row, not a cell, so the rate compares directly with that of the record
    // benchmarks.
    state.SetItemsProcessed(state.iterations() * kRows);
    Unload();
}

void BM_LookUpNpcCellsAlone(benchmark::State& state) {
    LookUpCells(state, kFirstNpc, rpg::Config::NpcCfgName, kNpcKeys);
}
BENCHMARK(BM_LookUpNpcCellsAlone)->Unit(benchmark::kMicrosecond);

void BM_Build200NpcBaseData(benchmark::State& state) {
    LoadConfiguration();
    for (auto _ : state) {
        for (int i = 0; i < kRows; ++i) {
            const rpg::NpcBaseData npc(kFirstNpc + i);
            benchmark::DoNotOptimize(npc.life);
        }
    }
    // Checked once after the loop, outside the timing: without it, records that found no row would
    // pass as very fast ones. Only the first id is tested.
    if (!rpg::NpcBaseData(kFirstNpc).valid) {
        state.SkipWithError("row not read");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    Unload();
}
BENCHMARK(BM_Build200NpcBaseData)->Unit(benchmark::kMicrosecond);

void BM_LookUpJobCellsAlone(benchmark::State& state) {
    LookUpCells(state, kFirstJob, rpg::Config::JobCfgName, kJobKeys);
}
BENCHMARK(BM_LookUpJobCellsAlone)->Unit(benchmark::kMicrosecond);

void BM_Build200ProfessionData(benchmark::State& state) {
    LoadConfiguration();
    for (auto _ : state) {
        for (int i = 0; i < kRows; ++i) {
            const rpg::ProfessionData job(kFirstJob + i);
            // The timed work is the construction plus this one call, whose result keeps the record
            // from being optimized away.
            benchmark::DoNotOptimize(job.HpRate());
        }
    }
    if (!rpg::ProfessionData(kFirstJob).valid) {
        state.SkipWithError("row not read");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    Unload();
}
BENCHMARK(BM_Build200ProfessionData)->Unit(benchmark::kMicrosecond);

} // namespace
