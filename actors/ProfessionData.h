// One row of "JobCfg": a job's texts, position, kind, upgrade limits, attribute rates and skills.
#pragma once

#include "actors/ConfigRowReader.h"
#include "foundation/ProfessionType.h"

#include <cstdint>
#include <string>

namespace rpg {

// ReadRow takes the row by reference, so this declaration is all the header needs of the type.
class ConfigRow;

// Read once, at construction; shared by reference (std::shared_ptr).
class ProfessionData {
public:
    using SkillTexts = internal::SkillTexts;

    // Without a row nothing is logged and the record stays invalid, its id 0 too.
    explicit ProfessionData(std::int32_t id);

    // Invalid; drops the normal and auto skill lists.
    void Dispose();

    [[nodiscard]] std::int32_t ID() const noexcept { return mId; }
    // The text getters answer references into this record without copying. Whoever keeps a text
    // longer than the shared record must copy it.
    [[nodiscard]] const std::string& Name() const noexcept { return mName; }
    [[nodiscard]] const std::string& Desc() const noexcept { return mDesc; }
    [[nodiscard]] const std::string& Icon() const noexcept { return mIcon; }
    // Formation position: 1 to 3 front, above 3 back.
    [[nodiscard]] std::int32_t Position() const noexcept { return mPosition; }
    // A ProfessionType value.
    [[nodiscard]] std::int32_t ProfessionType() const noexcept { return mProfessionType; }
    [[nodiscard]] std::int32_t ProfessionBranch() const noexcept { return mProfessionBranch; }
    [[nodiscard]] std::int32_t Step() const noexcept { return mStep; }
    [[nodiscard]] std::int32_t MaxProfessionLv() const noexcept { return mMaxProfessionLv; }
    [[nodiscard]] std::int32_t LastProfessionId() const noexcept { return mLastProfessionId; }
    [[nodiscard]] bool IsReincarnation() const noexcept { return mIsReincarnation; }
    [[nodiscard]] std::int32_t UpgradeBaseLv() const noexcept { return mUpgradeBaseLv; }
    [[nodiscard]] std::int32_t UpgradeJobLv() const noexcept { return mUpgradeJobLv; }
    // The rates are stored in ten-thousandths and answered × 0.0001.
    [[nodiscard]] float HpRate() const noexcept { return Rate(mHpRate); }
    [[nodiscard]] float SpRate() const noexcept { return Rate(mSpRate); }
    [[nodiscard]] float AtkRate() const noexcept { return Rate(mAtkRate); }
    [[nodiscard]] float MagicAtkRate() const noexcept { return Rate(mMagicAtkRate); }
    [[nodiscard]] float DefRate() const noexcept { return Rate(mDefRate); }
    [[nodiscard]] float MagicDefRate() const noexcept { return Rate(mMagicDefRate); }
    [[nodiscard]] float HitRate() const noexcept { return Rate(mHitRate); }
    [[nodiscard]] float DodgeRate() const noexcept { return Rate(mDodgeRate); }
    [[nodiscard]] float CritRate() const noexcept { return Rate(mCritRate); }
    [[nodiscard]] float TenacityRate() const noexcept { return Rate(mTenacityRate); }
    // Unlike the rates above, this is the stored integer turned into a float with no scaling: 120
    // answers 120.0, not 0.012.
    [[nodiscard]] float AttackSpeed() const noexcept { return static_cast<float>(mAttackSpeed); }
    // The three skill lists are handed out by const reference, so a reference held across Dispose
    // sees whatever Dispose leaves in the list, and it ends with the record.
    [[nodiscard]] const SkillTexts& NormalSkillIds() const noexcept { return mNormalSkillIds; }
    [[nodiscard]] const SkillTexts& SkillIds() const noexcept { return mSkillIds; }
    [[nodiscard]] const SkillTexts& AlternativeSkills() const noexcept { return mAlternativeSkills; }
    [[nodiscard]] std::int32_t NatureId() const noexcept { return mNatureId; }
    // No column fills it.
    [[nodiscard]] std::int32_t WeaponType() const noexcept { return mWeaponType; }

    // Check this before using the getters: a 0 from one of them may be a stored value or the
    // default of a record that found no row. It is writable from C++, while Lua gets it read-only.
    bool valid = false;

private:
    // Turns the stored integer into a float before scaling, so the fraction survives: 10000 gives
    // about 1.0, 12500 about 1.25 and 50 about 0.005. Since 0.0001 has no exact float form,
    // compare the results with a tolerance.
    [[nodiscard]] static float Rate(std::int32_t tenThousandths) noexcept {
        return static_cast<float>(tenThousandths) * 0.0001f;
    }
    void ReadRow(const ConfigRow& row);

    // The numbers start at 0 and the flag at false, so a record without a row still answers
    // defined values.
    std::int32_t mId = 0;
    std::string mName;
    std::string mDesc;
    std::string mIcon;
    std::int32_t mPosition = 0;
    // Kept as a plain integer, so it can hold a number that has no named kind. Inside this class
    // the name ProfessionType means the getter, which hides the enum of the same name.
    std::int32_t mProfessionType = 0;
    std::int32_t mProfessionBranch = 0;
    std::int32_t mStep = 0;
    std::int32_t mMaxProfessionLv = 0;
    std::int32_t mLastProfessionId = 0;
    bool mIsReincarnation = false;
    std::int32_t mUpgradeBaseLv = 0;
    std::int32_t mUpgradeJobLv = 0;
    // This member and those down to mTenacityRate hold raw ten-thousandths. Code inside the class
    // that reads them directly must pass them through Rate, as the getters do, or it works with
    // values 10000 times too large.
    std::int32_t mHpRate = 0;
    std::int32_t mSpRate = 0;
    std::int32_t mAtkRate = 0;
    std::int32_t mMagicAtkRate = 0;
    std::int32_t mDefRate = 0;
    std::int32_t mMagicDefRate = 0;
    std::int32_t mHitRate = 0;
    std::int32_t mDodgeRate = 0;
    std::int32_t mCritRate = 0;
    std::int32_t mTenacityRate = 0;
    std::int32_t mAttackSpeed = 0;
    SkillTexts mNormalSkillIds;
    SkillTexts mSkillIds;
    SkillTexts mAlternativeSkills;
    std::int32_t mNatureId = 0;
    std::int32_t mWeaponType = 0;
};

} // namespace rpg
