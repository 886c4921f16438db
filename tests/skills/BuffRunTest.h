// Test base for running buffs: the sample package's fighters on the fixture field, fighting,
// and timelines written event by event into buff data the battle can cast by id.
#pragma once

#include "battle/BattlePrepareManager.h"
#include "fighter/FighterStateData.h"
#include "foundation/ECoreEventType.h"
#include "skills/BaseSkill.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterBuffManager.h"
#include "skills/FunctionEvent.h"
#include "skills/SkillActionFrameEvent.h"
#include "tests/fighter/FighterTest.h"
#include "tests/fixtures/EventRecorder.h"

#include "platform/engine/Layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rpgtest {

class BuffRunTest : public FighterTest {
public:
    using Kind = rpg::SkillActionFrameEventType;

    static constexpr float kStep = 1.0f / 30.0f;

    // One event of a timeline: its kind, frames, sing flag and parameters.
    struct Ev {
        using Ints = std::vector<std::pair<std::string, int>>;
        using Texts = std::vector<std::pair<std::string, std::string>>;

        Ev(Kind kind_, int start_ = 0, int end_ = 0, bool sing_ = false, Ints ints_ = {}, Texts texts_ = {})
            : kind(kind_), start(start_), end(end_), sing(sing_), ints(std::move(ints_)), texts(std::move(texts_)) {}

        Kind kind;
        int start;
        int end;
        bool sing;
        Ints ints;
        Texts texts;
    };

    // A prefab event, whose start and end the events 1020 and 1022 name.
    static Ev Prefab(const std::string& name, int start, int end = 0, bool sing = false) {
        return Ev{Kind::FE_PlayPrefab, start, end, sing, {}, {{"prefabname", name}}};
    }

    void SetUp() override {
        FighterTest::SetUp();
        engine::LayerMask::SetLayerName(9, "Hide");
        engine::LayerMask::SetLayerName(11, "FX");
    }

    // A buff data pooled under the id with these events, ordered as the reader orders them; its
    // targets by the rule over the side (1 own, 2 enemies), all actor kinds.
    static std::shared_ptr<rpg::BuffData> Timeline(int id, int total, const std::vector<Ev>& events, int rule = -1,
                                                   int team = 2) {
        std::shared_ptr<rpg::BuffData> data = rpg::BattlePrepareManager::Instance().PopBuffData(id);
        if (data == nullptr) {
            data = rpg::BattlePrepareManager::Instance().PrecacheBuff(id, 2, 0, 0, 0);
        }
        data->buffID = id;
        data->totalFrame = total;
        data->funTargetType = rule;
        data->filterRule = rpg::TargetFilterRule(team, -1);
        data->mBuffActionFrameEvents.clear();
        data->SingFrameEvent.reset();
        data->multiHurtCnt = 0;
        for (const Ev& ev : events) {
            auto event = std::make_shared<rpg::SkillActionFrameEvent>(id);
            event->eventType = static_cast<int>(ev.kind);
            event->initStartFrame = ev.start;
            event->initEndFrame = ev.end;
            event->initStartTime = rpg::Fix64(ev.start) / rpg::Fix64(30.0);
            event->initEndTime = rpg::Fix64(ev.end) / rpg::Fix64(30.0);
            event->startFrame = ev.start;
            event->endFrame = ev.end;
            event->bAffectBySing = ev.sing;
            event->name = std::to_string(ev.start) + "," + std::to_string(static_cast<int>(ev.kind));
            for (const auto& [key, value] : ev.ints) {
                event->SetN(key, value);
            }
            for (const auto& [key, value] : ev.texts) {
                event->SetStr(key, value);
            }
            if (ev.kind == Kind::FE_Skill_Sing) {
                data->SingFrameEvent = event;
            }
            if (ev.kind == Kind::FE_Hit || ev.kind == Kind::FE_Bullet) {
                ++data->multiHurtCnt;
            }
            data->mBuffActionFrameEvents.push_back(std::move(event));
        }
        std::stable_sort(data->mBuffActionFrameEvents.begin(), data->mBuffActionFrameEvents.end(),
                         [](const auto& a, const auto& b) { return a->initStartFrame < b->initStartFrame; });
        return data;
    }

    // A fighting fighter on the side at the position.
    std::shared_ptr<rpg::Fighter> Fighting(int side, engine::Vector3 pos, std::int64_t life = 1000) {
        const auto fighter =
            Spawn(Actor(side == 0 ? FixtureActor::Kind::Hero : FixtureActor::Kind::Npc, ++nextId), side, pos, life);
        fighter->IsFighting = true;
        return fighter;
    }

    // A function record the fighter holds for 5 s: a forbid-skill one, or one of the type. Made
    // by hand, without a caster, it lasts one fighting step of the function manager.
    static void Hold(rpg::Fighter& fighter, bool forbidSkill, int functionType = 0) {
        auto record =
            std::make_shared<rpg::BuffFunctionData>(0, 1.0f, 0.0f, 5.0f, 0.0f, std::vector<std::int32_t>{}, 0.0f, "");
        record->forbidSkill = forbidSkill;
        record->functionType = functionType;
        fighter.FuncMgr()->mFunEventList.push_back(std::make_shared<rpg::DurationFunctionEvent>(record));
    }

    // A skill of the sample's table (1002 is an auto skill, 1001 the normal attack) whose sing
    // the test sets.
    static std::shared_ptr<rpg::BaseSkill> Skill(int id, float singTime = 0.0f, bool singSkill = false) {
        int type = id == 1001 ? 0 : 1;
        auto skill = std::make_shared<rpg::BaseSkill>(id, 1, type, 2, 0, 0, 0);
        skill->SingTotalTime = singTime;
        skill->IsSingSkill = singSkill;
        return skill;
    }

    // The start and end of prefab events, as "name@frame" and "/name@frame", with the running
    // buff's frame when each was heard.
    void RecordPrefabs(EventRecorder& events, const std::shared_ptr<rpg::BattleBuff>* buff) {
        const auto frame = [buff] { return *buff != nullptr ? (*buff)->Frame() : -1; };
        events.ListenData<std::string>(
            rpg::ECoreEventType::EID_PLAY_SKILL_PREFAB,
            [frame](const rpg::CoreEvent<std::string>& e) { return e.Data() + "@" + std::to_string(frame()); });
        events.ListenData<std::string>(
            rpg::ECoreEventType::EID_CLOSE_SKILL_PREFAB,
            [frame](const rpg::CoreEvent<std::string>& e) { return "/" + e.Data() + "@" + std::to_string(frame()); });
    }

    static std::vector<std::string> Notes(const EventRecorder& events) {
        std::vector<std::string> notes;
        for (const auto& entry : events.Entries()) {
            notes.push_back(entry.note);
        }
        return notes;
    }

    // Steps the battle until the buff stops (at most `limit` steps); the steps taken.
    int RunOut(const std::shared_ptr<rpg::BattleBuff>& buff, int limit = 200) {
        int steps = 0;
        while (!buff->HasBeenStop() && steps < limit) {
            Step();
            ++steps;
        }
        return steps;
    }

    std::int64_t nextId = 100;
};

} // namespace rpgtest
