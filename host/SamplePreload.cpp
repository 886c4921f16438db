/*
 * Queues buffs, effect rows and one monster model with the battle preparation manager, prints the
 * queue, starts the load and reports its progress and end through two core events. A flag spans
 * the run: it goes up just before the load starts and comes down in the end handler, which also
 * takes both listeners off and clears the manager. The end handler runs either from the event or,
 * when the load neither starts nor sends an end, by a direct call.
 */
#include "host/SamplePreload.h"

#include "actors/ActorData.h"
#include "battle/BattlePrepareManager.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/GlobalConfig.h"
#include "foundation/StringFormat.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace host {
namespace {

void Print(const std::string& line) {
    std::printf("rpg-host: %s\n", line.c_str());
    std::fflush(stdout);
}

void OnProgress(const rpg::CoreEvent<float>& e) {
    Print("preload progress " + rpg::StringFormat::DefaultText(e.Data()));
}

// Declared ahead because DoneListener binds it, while its own body calls DoneListener to take
// itself off.
void OnDone(const rpg::CoreEvent<bool>& e);

bool g_running = false;

// Binds anew at each call; removal therefore depends on two delegates bound to the same function
// comparing equal.
rpg::EventDelegate<rpg::CoreEvent<float>> ProgressListener() {
    return rpg::EventDelegate<rpg::CoreEvent<float>>::Bind<&OnProgress>();
}

rpg::EventDelegate<rpg::CoreEvent<bool>> DoneListener() {
    return rpg::EventDelegate<rpg::CoreEvent<bool>>::Bind<&OnDone>();
}

void OnDone(const rpg::CoreEvent<bool>& e) {
    rpg::EventMgr::RemoveEventListener(rpg::ECoreEventType::EID_LOAD_PROGRESS, ProgressListener());
    rpg::EventMgr::RemoveEventListener(rpg::ECoreEventType::EID_PREPARE_LOAD_OK, DoneListener());
    Print(std::string("preload done (326 ") + (e.Data() ? "true" : "false") + ")");
    // As a disposed battle does.
    rpg::BattlePrepareManager::Instance().Clear();
    g_running = false;
}

// Joins the names with ", " and keeps an empty one visible: "a" and "" give "a, (empty)".
std::string Listed(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : ", ") + (name.empty() ? std::string("(empty)") : name);
    }
    return out;
}

} // namespace

void StartSamplePreload() {
    rpg::BattlePrepareManager& prepare = rpg::BattlePrepareManager::Instance();
    // The buffs of the sample skills, for the sample's skill owner (a woman of the magic job).
    const std::vector<std::int32_t> buffs = {10011, 10021, 10031, 10042, 10051, 10061};
    prepare.PrecacheBuffs(&buffs, 1, 4, 0, 0);
    std::vector<std::int32_t> effects;
    // These are keys of the global configuration; the effect ids are the values stored under them.
    for (const int id : {16, 17, 18, 19, 49, 50, 32}) {
        effects.push_back(rpg::GlobalConfig::Instance().GetConfigIntValue(id));
    }
    prepare.PrecacheEffects(effects);
    // A monster queues its model only; fellows and pets queue their controllers too.
    prepare.PrecacheModel("Npc_Wolf", static_cast<std::int32_t>(rpg::ActorType::Monster));

    std::string queue;
    for (const auto& [folder, names] : prepare.PrecacheAssetList()) {
        queue += "; " + folder + ": " + Listed(names);
    }
    queue += "; monster models: " + Listed(prepare.mPrecacheMonsterModels);
    Print("preload: " + std::to_string(prepare.CacheBuffCnt()) + " buffs, " + std::to_string(prepare.CacheEffectCnt()) +
          " effect rows cached" + queue);

    // Both listeners go on before StartLoad, so that an event sent inside that call is heard as
    // well.
    rpg::EventMgr::AddEventListener(rpg::ECoreEventType::EID_LOAD_PROGRESS, ProgressListener());
    rpg::EventMgr::AddEventListener(rpg::ECoreEventType::EID_PREPARE_LOAD_OK, DoneListener());
    // Raised before StartLoad: an end sent inside that call lowers it again, whereas raising it
    // afterwards would leave it up for good.
    g_running = true;
    prepare.StartLoad();
    // Three outcomes are told apart: still loading, already ended inside StartLoad (the flag is
    // down and nothing is left to do), or neither.
    if (prepare.IsLoading()) {
        Print("preload started: " + std::to_string(prepare.LoadTaskCnt()) + " load tasks");
    } else if (g_running) {
        // Nothing to load and no end sent: no later end may be taken for this one's.
        OnDone(rpg::CoreEvent<bool>(rpg::ECoreEventType::EID_PREPARE_LOAD_OK, true));
    }
}

bool SamplePreloadRunning() {
    return g_running;
}

} // namespace host
