// The record of a player hero: its role row, the attribute row of its level and the row of its
// current job, with the hero's formulas over them, its fashion and the model template of each
// body part.
#pragma once

#include "actors/PlayerActorData.h"
#include "actors/FashionParam.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace rpg {

class ProfessionData;
class RoleAttributeData;
class RoleBaseData;

class HeroActorData : public PlayerActorData {
public:
    using PartResMap = std::map<BodyPart, std::string>;

    // The six base first attributes at 1, kind Hero. No rows until Initialize.
    explicit HeroActorData(std::int32_t id = 0);
    ~HeroActorData() override;

    // --- rows and members ---
    [[nodiscard]] const std::shared_ptr<RoleBaseData>& BaseData() const noexcept { return mBaseData; }
    [[nodiscard]] const std::shared_ptr<RoleAttributeData>& AttrData() const noexcept { return mAttrData; }
    [[nodiscard]] const std::shared_ptr<rpg::ProfessionData>& ProfessionData() const noexcept {
        return mProfessionData;
    }
    [[nodiscard]] std::int32_t ProfessionId() const noexcept { return mProfessionId; }
    [[nodiscard]] const std::optional<PartResMap>& PartResList() const noexcept { return mPartResList; }
    [[nodiscard]] const FashionParam& FashionData() const noexcept { return mFashionData; }

    // --- what the hero answers from its rows (0 or empty without the row) ---
    [[nodiscard]] std::int32_t AvatarID() const override;
    [[nodiscard]] std::string Name() const override { return mName; }
    void set_Name(const std::string& value) override { mName = value; }
    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] std::int32_t Profession() const override;
    [[nodiscard]] std::int32_t JobStage() const override;
    [[nodiscard]] std::int32_t JobBranch() const override;
    [[nodiscard]] std::int32_t PositionValue() const override;
    [[nodiscard]] bool IsHero() const override { return true; }
    // The role row's head icon; setting it does nothing.
    [[nodiscard]] std::string HeadIcon() const override;
    void set_HeadIcon(const std::string&) override {}
    [[nodiscard]] std::string BattleBigIcon() const override;
    [[nodiscard]] std::int32_t NatureId() const override;
    [[nodiscard]] std::string AnimCtrlName() const override;
    [[nodiscard]] std::string ShowAnimCtrlName() const override;
    [[nodiscard]] std::string SkillFrameEventName() const override;
    [[nodiscard]] std::string ProfessionIcon() const override;

    // Base first attribute + the additional value truncated toward zero; no percent applies.
    [[nodiscard]] std::int32_t STR() const override;
    [[nodiscard]] std::int32_t AGI() const override;
    [[nodiscard]] std::int32_t INT() const override;
    [[nodiscard]] std::int32_t VIT() const override;
    [[nodiscard]] std::int32_t DEX() const override;
    [[nodiscard]] std::int32_t LUK() const override;

    // The level row times the job's rate, with the first-attribute terms.
    [[nodiscard]] float BaseLife() const override;
    [[nodiscard]] float BaseSp() const override;
    [[nodiscard]] float BaseAttack() const override;
    [[nodiscard]] float BaseMagicAttack() const override;
    [[nodiscard]] float BaseDefense() const override;
    [[nodiscard]] float BaseMagicDefense() const override;
    [[nodiscard]] float BaseCrit() const override;
    [[nodiscard]] float BaseDodge() const override;
    [[nodiscard]] float BaseHit() const override;
    [[nodiscard]] float BaseTen() const override;
    [[nodiscard]] float BaseAttackSpeed() const override;

    // --- lifecycle ---
    // The base part, the role row and the level's attribute row, the avatar, the used skills and
    // the gender. No job yet: SetProfessionId follows.
    void Initialize(std::int32_t id, std::int32_t level, const SkillParams& usedSkills) override;
    // Nothing for the current job. Otherwise the job row, the skills (the used skills when
    // there are, else the job's), the alternative skills, the first-skill record and the
    // validity; with needLoadSkill the skills' data is loaded too.
    void SetProfessionId(std::int32_t id, bool needLoadSkill);
    // Nothing for the current level; else a new attribute row. The shown level stays.
    void SetLevel(std::int32_t lv) override;
    // Nothing without a list; else stores it and rebuilds the active skills from it.
    void RefreshSkills(const SkillParams& usedSkills) override;
    // Drops the attribute and job rows, then the base disposal; once.
    void Dispose() override;

    // --- fashion ---
    void SetFashionData(const FashionParam& fashionData);
    // Files the skeleton and face model of the gender, then each fashion part's template.
    void ParseFashionPartRes();
    // The first part of that kind; an all-zero record when the fashion has none.
    [[nodiscard]] BodyPartParam GetBodyPartParam(std::int32_t part) const;

    // --- JSON form ---
    [[nodiscard]] nlohmann::ordered_json BaseToJson() const override;
    [[nodiscard]] nlohmann::ordered_json FashionToJson() const override;

    std::shared_ptr<RoleBaseData> mBaseData;
    std::shared_ptr<RoleAttributeData> mAttrData;
    std::shared_ptr<rpg::ProfessionData> mProfessionData;
    std::int32_t mProfessionId = 0;
    // The hero's own used skills, from which its job's skills are built.
    SkillParams mUsedSkills;
    std::optional<PartResMap> mPartResList;
    FashionParam mFashionData;
    std::string mName;

private:
    // The level row's value of an attribute id; 0 without the row.
    [[nodiscard]] float RowAttr(std::int32_t attrId) const;
    // The base plus the truncated additional value, wrapping like the battle's peers.
    [[nodiscard]] std::int32_t FirstAttr(std::int32_t base, std::int32_t attrId) const;
};

} // namespace rpg
