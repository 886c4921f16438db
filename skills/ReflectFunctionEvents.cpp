/*
 * Lets buff functions react to fighter-hurt events while they run. The base class binds a listener
 * on entry, removes it on exit or destruction, and passes each event heard to OnFighterHurt. Life
 * steal reacts when the bearer is the one dealing damage, while the reflecting functions react
 * when the bearer is the one hurt. Reflection also depends on Update, which makes it ready again
 * after each use, and on the virtual ReflectAmount, which forms the damage sent back.
 */
#include "skills/ReflectFunctionEvents.h"

#include "fighter/Fighter.h"
#include "foundation/Constants.h"
#include "foundation/ECoreEventType.h"
#include "foundation/NumberParse.h"
#include "foundation/NumericUtil.h"
#include "platform/engine/Mathf.h"
#include "skills/BuffFunctionData.h"
#include "skills/BuffFunctionType.h"
#include "skills/SkillHitFighterInfo.h"

#include <optional>
#include <string>
#include <utility>

namespace rpg {

namespace {

using BFT = Buff_Function_Type;

double Attributes(const Fighter& fighter, const std::shared_ptr<BuffFunctionData>& data) {
    return data != nullptr ? fighter.GetAttrByType(&data->fromAttr) : 0.0;
}

} // namespace

// --- listening ---

HurtListeningFunEvent::HurtListeningFunEvent(std::shared_ptr<BuffFunctionData> data)
    : DurationFunctionEvent(std::move(data)) {}

HurtListeningFunEvent::~HurtListeningFunEvent() {
    // Covers an event destroyed without an Exit; after an Exit this finds no listener and removes
    // nothing.
    StopListening();
}

void HurtListeningFunEvent::Enter(Fighter& fighter) {
    // A second Enter without an Exit drops the old listener first, so one hurt isn't heard twice.
    StopListening();
    mListener = EventDelegate<FighterHurtEvent>::Bind(weak_from_this(), &HurtListeningFunEvent::Hear);
    // An event outside a shared owner has no identity to bind and hears nothing.
    mListening = mListener && EventMgr::AddEventListener(ECoreEventType::EID_FIGHTER_HURT, mListener);
    DurationFunctionEvent::Enter(fighter);
}

void HurtListeningFunEvent::Exit(Fighter& fighter) {
    StopListening();
    DurationFunctionEvent::Exit(fighter);
}

void HurtListeningFunEvent::StopListening() {
    // A dispatch that began before still holds the listener: the flag keeps it quiet there.
    mListening = false;
    if (mListener) {
        EventMgr::RemoveEventListener(ECoreEventType::EID_FIGHTER_HURT, mListener);
        mListener = {};
    }
}

void HurtListeningFunEvent::Hear(const FighterHurtEvent& e) {
    if (mListening) {
        OnFighterHurt(e);
    }
}

std::shared_ptr<Fighter> HurtListeningFunEvent::HitTarget() const {
    return mHitInfo != nullptr ? mHitInfo->Target() : nullptr;
}

// --- life steal ---

SuckBloodFunEvent::SuckBloodFunEvent(std::shared_ptr<BuffFunctionData> data) : HurtListeningFunEvent(std::move(data)) {
    mType = static_cast<int>(BFT::Hurt_Targert_SuckBlood);
}

std::shared_ptr<DurationFunctionEvent> SuckBloodFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<SuckBloodFunEvent>(data);
}

void SuckBloodFunEvent::OnFighterHurt(const FighterHurtEvent& e) {
    const UIEventParamFighterHurt& hurt = e.Data();
    const std::shared_ptr<Fighter> bearer = HitTarget();
    // Kept: ids, not objects, so fighters sharing an actor id (summons) match; recorded battles
    // replay alike only so.
    if (hurt.mCaster == nullptr || bearer == nullptr || hurt.mCaster->Id() != bearer->Id()) {
        return;
    }
    // A missing or unreadable extendParam counts as 0 percent, which makes the cap 0 and leaves
    // nothing to steal.
    const float percent = mData != nullptr ? static_cast<float>(ParseInt32(mData->extendParam).value_or(0)) : 0.0f;
    const int cap = TruncateToInt32(percent * 0.01f * static_cast<float>(bearer->MaxLife));
    // The smaller of the stolen share and the cap counts. With a value of 50, a hurt of 1000,
    // extendParam "25" and a maximum life of 1200, the share of about 500 is cut to 300.
    const int amount = engine::Mathf::Min(TruncateToInt32(GetValue() * 0.01f * static_cast<float>(hurt.mHurtVal)), cap);
    bearer->set_Life(SaturatingAdd(bearer->Life(), static_cast<std::int64_t>(amount)));
    bearer->RefreshLife();
    // The heal event goes out only for a real gain, after the bearer's life is already updated.
    if (amount > 0) {
        EventMgr::DispatchEvent(FighterValueEvent(ECoreEventType::EID_FIGHTER_HEAL, bearer, amount));
    }
}

// --- reflection ---

ReflectPercentHurtFunEvent::ReflectPercentHurtFunEvent(std::shared_ptr<BuffFunctionData> data)
    : HurtListeningFunEvent(std::move(data)) {
    // The interval becomes a whole number of updates, with the fraction cut off.
    internalFrame = mData != nullptr ? TruncateToInt32(mData->intervalTime * Constants::frame_to_time) : 0;
}

std::shared_ptr<DurationFunctionEvent>
ReflectPercentHurtFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<ReflectPercentHurtFunEvent>(data);
}

void ReflectPercentHurtFunEvent::Update(float deltaTime) {
    HurtListeningFunEvent::Update(deltaTime);
    if (!bIsCanReflect) {
        // The counter moves only while the reflection is spent. It starts at 0, so the first
        // update makes it ready; with internalFrame 30, it is ready again in the 30th update after
        // a use.
        nextRecoverFrame = WrapSub(nextRecoverFrame, 1);
        if (nextRecoverFrame <= 0) {
            bIsCanReflect = true;
            nextRecoverFrame = internalFrame;
        }
    }
}

bool ReflectPercentHurtFunEvent::ReflectAmount(const Fighter& bearer, float& amount) const {
    double formed = 0.0;
    // This type reads the attribute from the buff's caster, so nothing is reflected once the
    // caster is gone; other types read the bearer's.
    if (Type() == static_cast<int>(BFT::Reflect_Hurt_BySourceAttr)) {
        const std::shared_ptr<Fighter> caster = Caster();
        if (caster == nullptr) {
            return false;
        }
        formed = Attributes(*caster, mData) * static_cast<double>(GetValue()) * 0.01;
    } else {
        // An attribute of 400 with a value of 25 gives 100.
        formed = Attributes(bearer, mData) * static_cast<double>(GetValue()) * 0.01;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative amounts.
    if (!(formed > 0.0)) {
        return false;
    }
    amount = static_cast<float>(formed);
    return true;
}

void ReflectPercentHurtFunEvent::OnFighterHurt(const FighterHurtEvent& e) {
    if (!bIsCanReflect) {
        return;
    }
    // Any hurt spends it, whoever was hurt.
    bIsCanReflect = false;
    const UIEventParamFighterHurt& hurt = e.Data();
    const std::shared_ptr<Fighter> bearer = HitTarget();
    const std::shared_ptr<Fighter> attacker = hurt.mCaster;
    if (attacker == nullptr || bearer == nullptr || hurt.mTarget == nullptr || hurt.mTarget->Id() != bearer->Id()) {
        return;
    }
    float amount = 0.0f;
    if (ReflectAmount(*bearer, amount)) {
        // The reflection is already spent here, so a hurt event raised by this damage can't make
        // the same function reflect again in a loop.
        attacker->ProcessReflectDamage(amount, std::string(), bearer);
    }
}

ReflectFixHurtFunEvent::ReflectFixHurtFunEvent(std::shared_ptr<BuffFunctionData> data)
    : ReflectPercentHurtFunEvent(std::move(data)) {
    mType = static_cast<int>(BFT::Reflect_Fix_Hurt);
}

std::shared_ptr<DurationFunctionEvent> ReflectFixHurtFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<ReflectFixHurtFunEvent>(data);
}

// There is no sign check as in the base version; the cooldown and the bearer check still come from
// the inherited OnFighterHurt.
bool ReflectFixHurtFunEvent::ReflectAmount(const Fighter& /*bearer*/, float& amount) const {
    amount = GetValue();
    return true;
}

} // namespace rpg
