/*
 * Turns the named parameters of a frame event into a typed attack description. Integers are scaled
 * to fractions, units and seconds, and some zero or negative values are replaced by defaults, so
 * later code needn't know the raw units.
 */
#include "skills/SkillActionAttackInfo.h"

#include "foundation/Constants.h"
#include "skills/SkillActionFrameEvent.h"

namespace rpg {

// The skill, targetMoveTime and stiffTime are not written here and keep the values they had.
void SkillActionAttackInfo::LoadFromFrameEvent(const SkillActionFrameEvent& event) {
    // Single-precision divisions of the integer parameters, as the records expect.
    const auto n = [&event](const std::string& key) { return event.GetN(key); };
    const auto f = [&event](const std::string& key) { return static_cast<float>(event.GetN(key)); };

    bulletID = n(Constants::s_skillaction_frame_key_bulletid);
    buffID = n(Constants::s_skillaction_frame_key_buffid);
    // A parameter of 150 becomes 1.5.
    damagePercent = f(Constants::s_skillaction_frame_key_damagePercent) / 100.0f;
    rangeType = n(Constants::s_skillaction_frame_key_rangeType);
    rangeX = f(Constants::s_skillaction_frame_key_rangeX) / 100.0f;
    // Zero and negative sizes both take the default: 250 gives 2.5, while 0 or -100 gives 3.
    if (rangeX <= 0.0f) {
        rangeX = 3.0f;
    }
    rangeY = f(Constants::s_skillaction_frame_key_rangeY) / 100.0f;
    if (rangeY <= 0.0f) {
        rangeY = 1.0f;
    }
    rangeZ = f(Constants::s_skillaction_frame_key_rangeZ) / 100.0f;
    // Only an exact zero takes the default here; a negative value is kept, unlike for rangeX and
    // rangeY.
    if (rangeZ == 0.0f) {
        rangeZ = 0.5f;
    }
    rangeOffsetX = f(Constants::s_skillaction_frame_key_rangeOffsetX) / 100.0f;
    rangeOffsetY = f(Constants::s_skillaction_frame_key_rangeOffsetY) / 100.0f;
    hitEffect = n(Constants::s_skillaction_frame_key_hiteffect);
    effect = n(Constants::s_skillaction_frame_key_effect);
    // Holds seconds despite its name: 500 becomes 0.5.
    hitFrame = f(Constants::s_skillaction_frame_key_hitframe) / 1000.0f;
    sound = event.GetStr(Constants::s_skillaction_frame_key_sound);
    multiHitCount = n(Constants::s_skillaction_frame_key_multihit);
    // Zero hits means a single hit.
    if (multiHitCount == 0) {
        multiHitCount = 1;
    }
    multiHitIntervalTime = f(Constants::s_skillaction_frame_key_multihitinterval) / 1000.0f;
    delayHurtCount = n(Constants::s_skillaction_frame_key_delay_hurt_count);
    delayHurtIntervalFrame = n(Constants::s_skillaction_frame_key_delay_hurt_interval);
    delayHurtDelayFrame = n(Constants::s_skillaction_frame_key_delay_hurt_delay_frame);
    // Only the number 1 switches these flags on; 2, for example, counts as off.
    reselectTarget = n(Constants::s_skillaction_frame_key_reselectTarget) == 1;
    normalizeRangeDir = n(Constants::s_skillaction_frame_key_normalizerange) == 1;
    fromSkills = event.GetStr(Constants::s_skillaction_frame_key_replace_skill_from);
    toSkills = event.GetStr(Constants::s_skillaction_frame_key_replace_skill_to);
    hitMoveType = n(Constants::s_skillaction_frame_key_move_type);
    // Multiplying by 0.01f can differ in the last bit from dividing by 100.0f, so swapping the two
    // forms may change results.
    hitMoveInitSpeed = f(Constants::s_skillaction_frame_key_move_speed) * 0.01f;
    hitMoveAcceleration = f(Constants::s_skillaction_frame_key_move_acceleration) * 0.01f;
    hitMoveDist = f(Constants::s_skillaction_frame_key_move_dist) * 0.01f;
    hitMoveOrientation = n(Constants::s_skillaction_frame_key_move_orientation);
    rate = n(Constants::s_skillaction_frame_key_rate);
}

} // namespace rpg
