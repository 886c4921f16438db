// One frame event of a buff's timeline at run time: when it starts and ends, its kind and its
// named parameters. One event object is shared by every running instance of its buff data.
#pragma once

#include "foundation/Fix64.h"
#include "skills/ActionEventData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

class SkillActionAttackInfo;

// Event kinds.
enum class SkillActionFrameEventType : int {
    FE_NONE = 0,
    FE_HideNode = 1,
    FE_PlaySound = 2,
    FE_ScaleTime = 3,
    FE_PlayEffect = 4,
    FE_PlaySkillAnim = 5,
    FE_Summon = 6,
    FE_Buff = 7,
    FE_Move = 8,
    FE_ShakeCamera = 9,
    FE_EnterSoloMode = 10,
    FE_LeaveSoloMode = 11,
    FE_ScaleCaster = 12,
    FE_ChangeShape = 13,
    FE_ChangeCamera = 14,
    FE_PlayPrefab = 15,
    FE_Unbeatable = 16,
    FE_UseCameraAction = 17,
    FE_SetDownSpeed = 18,
    FE_Change_Face = 19,
    FE_Change_Camera_Weight = 20,
    FE_PlayRepeatSound = 21,
    FE_PauseFighters = 22,
    FE_ResumeFighters = 23,
    FE_HideFighters = 24,
    FE_ShowFighters = 25,
    FE_DisableFighters = 26,
    FE_EnableFighters = 27,
    FE_HideScene = 28,
    FE_ShowScene = 29,
    FE_DisableScene = 30,
    FE_EnableScene = 31,
    FE_StopCameraAction = 32,
    FE_PlayUnscaleTimeEffect = 33,
    FE_Weapon_Rotate_To_Target = 34,
    FE_Weapon_Restore_Rotation = 35,
    FE_PlayEffectEx = 36,
    FE_Disable_Attack_Shake = 37,
    FE_Focus_Fighter = 38,
    FE_LookAtTarget = 39,
    FE_Skill_End = 40,
    FE_Predict_Targets = 41,
    FE_Fix_HurtWordPosition = 42,
    FE_Unfix_HurtWordPosition = 43,
    FE_Skill_Sing = 44,
    FE_Repeat_Caster = 45,
    FE_Hit = 46,
    FE_Bullet = 47,
    FE_Delay_Hurt = 48,
    FE_SELECT_TARGET = 49,
    FE_SWITCH_SKILL = 50,
    FE_Clone = 51,
    FE_ChangeSkyboxMat = 52,
    FE_BattleUI_Visible = 53,
};

class SkillActionFrameEvent {
public:
    explicit SkillActionFrameEvent(std::int32_t buffId);
    ~SkillActionFrameEvent();
    SkillActionFrameEvent(const SkillActionFrameEvent&) = delete;
    SkillActionFrameEvent& operator=(const SkillActionFrameEvent&) = delete;

    // nValue of the first parameter of that exact name; an empty name reads the first
    // parameter; 0 when there is none.
    [[nodiscard]] std::int32_t GetN(std::string_view key) const;
    [[nodiscard]] std::int32_t GetN(std::size_t index) const;
    // sValue likewise; empty when there is none.
    [[nodiscard]] std::string GetStr(std::string_view key) const;
    [[nodiscard]] std::string GetStr(std::size_t index) const;
    // Overwrite the slot of the first parameter of that name, else append one; nothing for an
    // empty name.
    void SetN(std::string_view key, std::int32_t value);
    void SetStr(std::string_view key, std::string value);
    void AddParam(const FrameEventParam& param);
    [[nodiscard]] std::size_t ParamCount() const noexcept { return paramerters.size(); }

    // The attack description of this event, built on first request and kept.
    std::shared_ptr<SkillActionAttackInfo> CreateAttackInfo();

    // 1 when the other's initial start frame is earlier, -1 when later, 0 when equal.
    [[nodiscard]] int CompareTo(const SkillActionFrameEvent& other) const noexcept;
    // "12,46 : {"damagePercent":100,"sound":"hit"}": the numbers shown when not 0, else the
    // texts in quotes when not empty; without names when the first parameter's name is empty or
    // its own text value.
    [[nodiscard]] std::string ToString() const;
    // Once: the description forgets its skill; description and parameters are dropped.
    void Dispose();

    std::string name;         // initial start frame and event type: "12,46"
    std::int32_t skillid = 0; // the buff id of the timeline
    Fix64 initStartTime;
    Fix64 initEndTime;
    Fix64 startTime;
    Fix64 endTime;
    std::int32_t initStartFrame = 0;
    std::int32_t initEndFrame = 0;
    std::int32_t startFrame = 0;
    std::int32_t endFrame = 0;
    std::int32_t eventType = 0;
    std::vector<FrameEventParam> paramerters;
    std::shared_ptr<SkillActionAttackInfo> attackInfo;
    bool bAffectBySing = false;
    bool mbDisposed = false;

private:
    [[nodiscard]] const FrameEventParam* Find(std::string_view key) const;
    FrameEventParam* Find(std::string_view key);
};

} // namespace rpg
