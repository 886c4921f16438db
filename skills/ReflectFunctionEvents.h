// The buff functions that hear every fighter-hurt event of the battle: life steal from damage
// the bearer deals and reflection of damage it takes.
#pragma once

#include "fighter/FighterEvents.h"
#include "skills/FunctionEvent.h"

#include <memory>

namespace rpg {

// Listens to event 100 from its entry to its exit. The listener is bound to this event's own
// identity: it is gone at the exit and with the event, and the event is held while it runs, so
// a listener's work may remove or destroy the function, its bearer or anyone else.
class HurtListeningFunEvent : public DurationFunctionEvent, public std::enable_shared_from_this<HurtListeningFunEvent> {
public:
    ~HurtListeningFunEvent() override;
    HurtListeningFunEvent(const HurtListeningFunEvent&) = delete;
    HurtListeningFunEvent& operator=(const HurtListeningFunEvent&) = delete;

    // The listener added, then the start effect.
    void Enter(Fighter& fighter) override;
    // The listener removed, then the end effect.
    void Exit(Fighter& fighter) override;
    [[nodiscard]] bool IsListening() const noexcept { return mListening; }

protected:
    explicit HurtListeningFunEvent(std::shared_ptr<BuffFunctionData> data);
    virtual void OnFighterHurt(const FighterHurtEvent& e) = 0;
    // The hit's target, the bearer; none when it is gone.
    [[nodiscard]] std::shared_ptr<Fighter> HitTarget() const;

private:
    void StopListening();
    void Hear(const FighterHurtEvent& e);

    EventDelegate<FighterHurtEvent> mListener;
    bool mListening = false;
};

// The bearer steals a percent of the damage it deals, up to a percent of its maximum life.
class SuckBloodFunEvent final : public HurtListeningFunEvent {
public:
    explicit SuckBloodFunEvent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

protected:
    void OnFighterHurt(const FighterHurtEvent& e) override;
};

// Ready from the first update; any hurt event spends it, and a hurt of the bearer sends an amount
// from the bearer's (150) or the caster's (151) attributes back to the attacker.
class ReflectPercentHurtFunEvent : public HurtListeningFunEvent {
public:
    explicit ReflectPercentHurtFunEvent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

    void Update(float deltaTime) override;

    int internalFrame = 0;
    int nextRecoverFrame = 0;
    bool bIsCanReflect = false;

protected:
    void OnFighterHurt(const FighterHurtEvent& e) override;
    // The amount to reflect and whether there is one.
    [[nodiscard]] virtual bool ReflectAmount(const Fighter& bearer, float& amount) const;
};

// The value itself. Kept: whatever its sign, so a negative one raises the attacker's life;
// recorded battles replay alike only so.
class ReflectFixHurtFunEvent final : public ReflectPercentHurtFunEvent {
public:
    explicit ReflectFixHurtFunEvent(std::shared_ptr<BuffFunctionData> data);
    static std::shared_ptr<DurationFunctionEvent> Creator(const std::shared_ptr<BuffFunctionData>& data);

protected:
    [[nodiscard]] bool ReflectAmount(const Fighter& bearer, float& amount) const override;
};

} // namespace rpg
