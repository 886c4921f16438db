// The record of one combatant: the base of the hero, fellow, NPC, pet and pet-boss records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace rpg {

class SkillManager;

// Profession kinds.
enum class ProfessionType : int {
    Pro_Type_0 = 0,
    Pro_Type_Sword = 1,
    Pro_Type_Thief = 2,
    Pro_Type_Hunter = 3,
    Pro_Type_Magic = 4,
    Pro_Type_Priest = 5,
};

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

    // The kind tests: the kinds answer for themselves.
    [[nodiscard]] virtual bool IsHero() const { return false; }
    [[nodiscard]] virtual bool IsFellow() const { return false; }
    [[nodiscard]] virtual bool IsNpc() const { return false; }
    [[nodiscard]] virtual bool IsPet() const { return false; }
    [[nodiscard]] virtual bool IsBoss() const { return mIsBoss; }
    virtual void set_IsBoss(bool value) { mIsBoss = value; }
    [[nodiscard]] bool IsMainRole() const noexcept { return mIsMainRole; }
    void set_IsMainRole(bool value) noexcept { mIsMainRole = value; }
    [[nodiscard]] virtual std::string Name() const { return {}; }
    [[nodiscard]] bool IsDisposed() const noexcept { return bDisposed; }

    // The record's skills, set by the kind's initialisation.
    std::shared_ptr<SkillManager> mSkillMgr;
    std::int32_t mBaseId = 0;
    std::int64_t mId = 0;
    bool mIsBoss = false;
    bool mIsMainRole = false;
    bool bDisposed = false;

protected:
    int mGender = 0;
};

} // namespace rpg
