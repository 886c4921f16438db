// Reading 200 timelines of 20 events from their "buff_" XML texts against parsing the same
// texts with pugixml alone (the reader's extra cost is building its records), and building 200
// buff data from them.
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "skills/BuffData.h"
#include "skills/SkillActionEventCfgMgr.h"

#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

constexpr int kTimelines = 200;
constexpr int kEvents = 20;
// Ids run from 10000 to 10199. The XML texts and the buff table both count up from here, and they
// must agree for a buff to find its timeline.
constexpr int kFirstBuff = 10000;

// One text per timeline, shaped like the game's: a hit, bullet or effect event every few
// frames, each with a handful of int and text parameters.
const std::vector<rpg::ConfigText>& Texts() {
    // Built on the first call and shared by all later ones, so every benchmark works on identical
    // bytes. Callers reach it before or after their timed loops, never first inside one.
    static const std::vector<rpg::ConfigText> texts = [] {
        std::vector<rpg::ConfigText> out;
        for (int t = 0; t < kTimelines; ++t) {
            const int id = kFirstBuff + t;
            // The end frame is 20 * 3 + 10 = 70, which lies past the last event's start at frame
            // 57.
            std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FrameEvent>\n  <timeline id=\"" +
                               std::to_string(id) + "\" endFrame=\"" + std::to_string(kEvents * 3 + 10) +
                               "\" gender=\"3\" jobType=\"0\">\n";
            for (int e = 0; e < kEvents; ++e) {
                // The three types take turns, giving 7 events of type 46, 7 of type 47 and 6 of
                // type 4 in each timeline.
                const int type = e % 3 == 0 ? 46 : (e % 3 == 1 ? 47 : 4);
                text += "    <event startFrame=\"" + std::to_string(e * 3) + "\" endFrame=\"0\" type=\"" +
                        std::to_string(type) +
                        "\" affectBySing=\"false\">\n"
                        "      <param name=\"damagePercent\" value=\"120\" valueType=\"int\"/>\n"
                        "      <param name=\"rangeX\" value=\"300\" valueType=\"int\"/>\n"
                        "      <param name=\"bulletid\" value=\"201\" valueType=\"int\"/>\n"
                        "      <param name=\"effect\" value=\"105\" valueType=\"int\"/>\n"
                        "      <param name=\"sound\" value=\"hit_01\" valueType=\"\"/>\n"
                        "    </event>\n";
            }
            text += "  </timeline>\n</FrameEvent>\n";
            out.push_back({"buff_bench_" + std::to_string(id), std::move(text)});
        }
        return out;
    }();
    return texts;
}

std::string BuffTable() {
    std::string table = "bench buffs\nid,Desc,TargetType,FilterType,Function,Mark,MarkExtend\n";
    for (int t = 0; t < kTimelines; ++t) {
        // Each row names the functions 7801 and 4701, whose own rows LoadConfiguration delivers;
        // change the ids in both places together.
        table += std::to_string(kFirstBuff + t) + ",buff,2,2;-1,7801:30_5:6:9:1;4701:500_50:5,1:1:2,3:10001\n";
    }
    return table;
}

// The configuration with the texts and tables in, loaded on the main thread.
void LoadConfiguration() {
    engine::Debug::SetEchoToStderr(false);
    // The source has to be in place before CreateInstance. It answers by folder: the XML folder
    // gets the timelines and returns early, any other folder gets the two tables.
    rpg::ConfigMgr::SetContentSource([](const std::string& folder, const std::string&,
                                        rpg::ConfigMgr::Delivery deliver) {
        if (folder == rpg::Constants::XmlConfig) {
            deliver(Texts());
            return;
        }
        deliver({{rpg::Config::BuffCfgName, BuffTable()},
                 {rpg::Config::FunctionCfgName, "bench functions\nid,FunctionType,BuffType\n7801,78,3\n4701,47,2\n"}});
    });
    rpg::ConfigMgr::CreateInstance();
}

// Pairs with LoadConfiguration. The source is cleared last, so a configuration created later does
// not receive these bench tables.
void Unload() {
    rpg::SkillActionEventCfgMgr::DestroyInstance();
    rpg::ConfigMgr::DestroyInstance();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
}

std::int64_t TotalBytes() {
    std::int64_t total = 0;
    for (const rpg::ConfigText& text : Texts()) {
        total += static_cast<std::int64_t>(text.text.size());
    }
    return total;
}

// Baseline: pugixml parses every text and nothing else.
void BM_PugixmlParseAlone(benchmark::State& state) {
    const auto& texts = Texts();
    for (auto _ : state) {
        for (const rpg::ConfigText& text : texts) {
            // The document lives for one text, so building and freeing its tree are both timed.
            // load_buffer parses a private copy, which leaves the shared texts unchanged for the
            // next pass.
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_buffer(text.text.data(), text.text.size()).status);
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_PugixmlParseAlone)->Unit(benchmark::kMillisecond);

void BM_ReadEventCfg(benchmark::State& state) {
    LoadConfiguration();
    rpg::SkillActionEventCfgMgr& reader = rpg::SkillActionEventCfgMgr::Instance();
    for (auto _ : state) {
        reader.ReadEventCfg();
        benchmark::DoNotOptimize(reader.BuffEvents().data());
    }
    // Checked after many reads on one reader, so it catches missing timelines and also piled-up
    // ones: if each pass appended, two passes would leave 400 instead of 200.
    if (reader.BuffEvents().size() != kTimelines) {
        state.SkipWithError("timelines missing");
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
    Unload();
}
BENCHMARK(BM_ReadEventCfg)->Unit(benchmark::kMillisecond);

void BM_Build200BuffData(benchmark::State& state) {
    // The configuration and the event manager are both brought up before the loop, so the timing
    // covers building the buffs and not the first load.
    LoadConfiguration();
    (void)rpg::SkillActionEventCfgMgr::Instance();
    for (auto _ : state) {
        for (int t = 0; t < kTimelines; ++t) {
            const rpg::BuffData buff(kFirstBuff + t, 2, 0, 0, 0);
            benchmark::DoNotOptimize(buff.ActionFrameEvents().data());
        }
    }
    // One more buff is built untimed to prove that the events were found; without this, buffs with
    // empty timelines would pass as a very fast result. Only the first id is checked.
    if (rpg::BuffData(kFirstBuff, 2, 0, 0, 0).ActionFrameEvents().size() != kEvents) {
        state.SkipWithError("events missing");
    }
    state.SetItemsProcessed(state.iterations() * kTimelines);
    Unload();
}
BENCHMARK(BM_Build200BuffData)->Unit(benchmark::kMillisecond);

} // namespace
