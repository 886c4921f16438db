// The record of one combatant: the base of the hero, fellow, NPC, pet and pet-boss records.
#pragma once

#include "actors/ProfessionType.h"

#include <memory>

namespace rpg {

class SkillManager;

// Records are shared; their skill manager refers back to them weakly.
class ActorData : public std::enable_shared_from_this<ActorData> {
public:
    ActorData();
    virtual ~ActorData();
    ActorData(const ActorData&) = delete;
    ActorData& operator=(const ActorData&) = delete;

    // 1 female, 2 male; the kinds set it.
    [[nodiscard]] virtual int Gender() const { return mGender; }
    virtual void set_Gender(int value) { mGender = value; }
    // A ProfessionType value; the base answers 0, as for the job stage and branch.
    [[nodiscard]] virtual int Profession() const { return 0; }
    [[nodiscard]] virtual int JobStage() const { return 0; }
    [[nodiscard]] virtual int JobBranch() const { return 0; }

    [[nodiscard]] const std::shared_ptr<SkillManager>& SkillMgr() const noexcept { return mSkillMgr; }

    // The record's skills, set by the kind's initialisation.
    std::shared_ptr<SkillManager> mSkillMgr;

protected:
    int mGender = 0;
};

} // namespace rpg
