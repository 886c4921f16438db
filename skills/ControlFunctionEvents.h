// The control and status functions: each sets a mark of the bearer's state data (or its look)
// while it is held. What a control forbids in practice comes from its record's flags, which the
// function manager's queries expose.
#pragma once

#include "fighter/FighterStateData.h"
#include "skills/BuffFunctionType.h"
#include "skills/FunctionEvent.h"

#include <memory>
#include <utility>

namespace rpg {

// A plain flag of the state data, set before the start effect and cleared before the end
// effect; with a notice id, the notice follows the flag with the bearer.
template <bool FighterStateData::*Flag, Buff_Function_Type FunctionType, int Notice = 0>
class StateFlagFunEvent : public DurationFunctionEvent {
public:
    explicit StateFlagFunEvent(std::shared_ptr<BuffFunctionData> data) : DurationFunctionEvent(std::move(data)) {
        mType = static_cast<int>(FunctionType);
    }

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;
};

class InvincibleFunEvent final
    : public StateFlagFunEvent<&FighterStateData::IsInvincible, Buff_Function_Type::Invincible> {
public:
    using StateFlagFunEvent::StateFlagFunEvent;
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);
};

class ImmunityFunEvent final : public StateFlagFunEvent<&FighterStateData::IsImmunity, Buff_Function_Type::Immunity> {
public:
    using StateFlagFunEvent::StateFlagFunEvent;
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);
};

// Event 127 follows the flag.
class SilenceFunEvent final : public StateFlagFunEvent<&FighterStateData::IsSilence, Buff_Function_Type::Silence, 127> {
public:
    using StateFlagFunEvent::StateFlagFunEvent;
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);
};

class ForgetFunEvent final : public StateFlagFunEvent<&FighterStateData::IsForget, Buff_Function_Type::Forget> {
public:
    using StateFlagFunEvent::StateFlagFunEvent;
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);
};

class ConfusionFunEvent final : public StateFlagFunEvent<&FighterStateData::IsConfused, Buff_Function_Type::Confusion> {
public:
    using StateFlagFunEvent::StateFlagFunEvent;
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);
};

class FrozenFunEvent final : public StateFlagFunEvent<&FighterStateData::IsFrozen, Buff_Function_Type::Frozen> {
public:
    using StateFlagFunEvent::StateFlagFunEvent;
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);
};

class StiffFunEvent final : public StateFlagFunEvent<&FighterStateData::IsStiff, Buff_Function_Type::Stiff> {
public:
    using StateFlagFunEvent::StateFlagFunEvent;
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);
};

// Event 127 follows the flag.
class CurseFunEvent final : public StateFlagFunEvent<&FighterStateData::IsCurse, Buff_Function_Type::Curse, 127> {
public:
    using StateFlagFunEvent::StateFlagFunEvent;
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);
};

class PoisonFunEvent final : public StateFlagFunEvent<&FighterStateData::IsPoison, Buff_Function_Type::Poison> {
public:
    using StateFlagFunEvent::StateFlagFunEvent;
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);
};

class ForbidNormalSkillFunEvent final
    : public StateFlagFunEvent<&FighterStateData::IsForbidNormalSkill, Buff_Function_Type::Forbid_NormalSkill> {
public:
    using StateFlagFunEvent::StateFlagFunEvent;
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);
};

// With a caster, a battle-log line of the stun and its length in seconds; then the vertigo
// property, which re-evaluates the state and raises event 116.
class VertigoFunEvent final : public DurationFunctionEvent {
public:
    explicit VertigoFunEvent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;
};

// The petrified look while held.
class FearFunEvent final : public DurationFunctionEvent {
public:
    explicit FearFunEvent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;
};

// The sleep property, which re-evaluates the state and raises event 127.
class SleepFunEvent final : public DurationFunctionEvent {
public:
    explicit SleepFunEvent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;
};

// After the start effect: the cast ends as a break and the bearer breaks off; after the end
// effect a living bearer goes idle.
class BreakFunEvent final : public DurationFunctionEvent {
public:
    explicit BreakFunEvent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;
};

// A taunt by a caster that is not a pet; it ends with its caster.
class SneerFunEvent final : public DurationFunctionEvent {
public:
    explicit SneerFunEvent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;
    // The caster is gone, dead or disposed, or the life is lived.
    [[nodiscard]] bool Expired(const Fighter& fighter) const override;
};

} // namespace rpg
