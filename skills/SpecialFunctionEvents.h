// The special duration functions: rage status, skill swaps, the animation speed of skills and
// passive triggers.
#pragma once

#include "skills/FunctionEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {

// The bearer's rage status while held, after the start effect and after the end effect.
class RageStatusFunEvent final : public DurationFunctionEvent {
public:
    explicit RageStatusFunEvent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;
};

// Swaps the bearer's skills by the hit's attack description, pair by pair, and back on leaving;
// a Negative record shows the slow look while a swap holds.
class ChangeSkillFunEvent final : public DurationFunctionEvent {
public:
    explicit ChangeSkillFunEvent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;

    bool skillChanged = false;
    std::vector<std::int32_t> fromSkills;
    std::vector<std::int32_t> toSkills;
    bool bProcessSlowing = false;
};

// Multiplies the animation speed by the value (a factor); leaving sets it to 1, whatever it was.
class ChangeSkillAnimSpeed final : public DurationFunctionEvent {
public:
    explicit ChangeSkillAnimSpeed(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;
};

// A passive trigger: the fixed-time code casts the buff on the bearer every interval; any other
// code gives the bearer a trigger buff record while held.
class PassiveSkillTriggerEvent final : public DurationFunctionEvent {
public:
    explicit PassiveSkillTriggerEvent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Enter(Fighter& fighter) override;
    void Exit(Fighter& fighter) override;
    void Update(float deltaTime) override;
    // The bearer casts the buff on itself at the record's level; the countdown starts again.
    void TriggerBuff();

    int buffId = 0;
    int tType = 0;
    int intervalFrame = 0;
    int nextFrame = 0;
    std::weak_ptr<Fighter> mFighter;
};

} // namespace rpg
