/*
 * Loads one profession from its config row at construction. The cells read with Text and Int are
 * required and checked together after the last of them; the skill lists and the nature id are
 * optional. `valid` turns true only when the required cells were read, so callers should test it
 * before using the values.
 */
#include "actors/ProfessionData.h"

#include "foundation/ConfigMgr.h"

#include <optional>

namespace rpg {

ProfessionData::ProfessionData(std::int32_t id) {
    const std::optional<ConfigRow> row = internal::ActorConfigLine(id, Config::JobCfgName);
    if (!row) {
        return;
    }
    // Set only once the row is found, so an unknown id leaves the default here; a row that fails
    // later still keeps its id.
    mId = id;
    ReadRow(*row);
}

void ProfessionData::ReadRow(const ConfigRow& row) {
    internal::RowReader cells(row);
    mName = cells.Text("JobName");
    mDesc = cells.Text("Desc");
    mIcon = cells.Text("JobIcon");
    mPosition = cells.Int("Position");
    mProfessionType = cells.Int("JobType");
    mProfessionBranch = cells.Int("JobBranch");
    mStep = cells.Int("JobStage");
    mMaxProfessionLv = cells.Int("MaxJobLv");
    mLastProfessionId = cells.Int("BeforeJobId");
    mIsReincarnation = cells.Int("Again") > 0;
    mUpgradeBaseLv = cells.Int("UpBaseLV");
    mUpgradeJobLv = cells.Int("UpJobLv");
    mHpRate = cells.Int("HpRate");
    mSpRate = cells.Int("SpRate");
    mAtkRate = cells.Int("AtkRate");
    mMagicAtkRate = cells.Int("MatkRate");
    mDefRate = cells.Int("DefRate");
    mMagicDefRate = cells.Int("MdefRate");
    mHitRate = cells.Int("HitRate");
    mDodgeRate = cells.Int("DodgeRate");
    mCritRate = cells.Int("CritRate");
    mTenacityRate = cells.Int("TenRate");
    mAttackSpeed = cells.Int("Aspd");
    // One check covers all the reads above, so fields may already be filled when this returns with
    // `valid` false.
    if (cells.Failed()) {
        cells.LogFailure();
        return;
    }
    cells.TrySkillList("NormalSkillIds", mNormalSkillIds);
    cells.TrySkillList("SkillIds", mSkillIds);
    cells.TrySkillList("AlternativeSkills", mAlternativeSkills);
    cells.TryInt("NatureId", mNatureId);
    valid = true;
}

void ProfessionData::Dispose() {
    valid = false;
    mNormalSkillIds.reset();
    mSkillIds.reset();
}

} // namespace rpg
