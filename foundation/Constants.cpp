/*
 * Puts the writable static fields of Constants back to their start-up values. The fields are
 * handed once to kStartUp, a file-local object built during static initialization, and
 * ResetStatics later calls its Restore. Since Restore takes no arguments, the list given at
 * construction alone decides which fields are covered. A writable field left out of it would keep
 * its changed value after a reset, with no compile error to point that out.
 */
#include "foundation/Constants.h"

#include "foundation/StartUpValues.h"

namespace rpg {
namespace {

// Every writable static field: a new one joins here.
const internal::StartUpValues kStartUp{Constants::isOffline,
                                       Constants::frame_to_time,
                                       Constants::s_internaltime,
                                       Constants::gravity,
                                       Constants::s_starkStopTime,
                                       Constants::s_common_frameEventName,
                                       Constants::s_protectframe,
                                       Constants::AssetbundleMode,
                                       Constants::CollectFirstPkg,
                                       Constants::IsPackSplitApp,
                                       Constants::ArenaOnBattleAniName,
                                       Constants::ArenaOffBattleAniName,
                                       Constants::green,
                                       Constants::red,
                                       Constants::yellow,
                                       Constants::spClr,
                                       Constants::printBattleLog,
                                       Constants::s_skillaction_frame_key_bulletid,
                                       Constants::s_skillaction_frame_key_singAnimName,
                                       Constants::s_skillaction_frame_key_singFrame,
                                       Constants::s_skillaction_frame_key_buffid,
                                       Constants::s_skillaction_frame_key_damagePercent,
                                       Constants::s_skillaction_frame_key_rangeType,
                                       Constants::s_skillaction_frame_key_rangeX,
                                       Constants::s_skillaction_frame_key_rangeY,
                                       Constants::s_skillaction_frame_key_rangeZ,
                                       Constants::s_skillaction_frame_key_rangeOffsetX,
                                       Constants::s_skillaction_frame_key_rangeOffsetY,
                                       Constants::s_skillaction_frame_key_flyLen,
                                       Constants::s_skillaction_frame_key_backLen,
                                       Constants::s_skillaction_frame_key_moveTime,
                                       Constants::s_skillaction_frame_key_stifftime,
                                       Constants::s_skillaction_frame_key_hiteffect,
                                       Constants::s_skillaction_frame_key_hitframe,
                                       Constants::s_skillaction_frame_key_hitsound,
                                       Constants::s_skillaction_frame_key_effect,
                                       Constants::s_skillaction_frame_key_sound,
                                       Constants::s_skillaction_frame_key_breakLevel,
                                       Constants::s_skillaction_frame_key_hitrate,
                                       Constants::s_skillaction_frame_key_repeatinterval,
                                       Constants::s_skillaction_frame_key_multihit,
                                       Constants::s_skillaction_frame_key_multihitinterval,
                                       Constants::s_skillaction_frame_key_targetinterval,
                                       Constants::s_skillaction_frame_key_reselectTarget,
                                       Constants::s_skillaction_frame_key_normalizerange,
                                       Constants::s_skillaction_frame_key_npcId,
                                       Constants::s_skillaction_frame_key_npcPos,
                                       Constants::s_skillaction_frame_key_position,
                                       Constants::s_skillaction_frame_key_rotation,
                                       Constants::s_skillaction_frame_key_switchscene,
                                       Constants::s_skillaction_frame_key_delay_hurt_interval,
                                       Constants::s_skillaction_frame_key_delay_hurt_count,
                                       Constants::s_skillaction_frame_key_delay_hurt_delay_frame,
                                       Constants::s_skillaction_frame_key_replace_skill_from,
                                       Constants::s_skillaction_frame_key_replace_skill_to,
                                       Constants::s_skillaction_frame_key_shake_magnitude,
                                       Constants::s_skillaction_frame_key_shake_roughness,
                                       Constants::s_skillaction_frame_key_shake_fadeInTime,
                                       Constants::s_skillaction_frame_key_shake_fadeOutTime,
                                       Constants::s_skillaction_frame_key_shake_pos,
                                       Constants::s_skillaction_frame_key_shake_rot,
                                       Constants::s_skillaction_frame_key_cam_pos,
                                       Constants::s_skillaction_frame_key_cam_rot,
                                       Constants::s_skillaction_frame_key_cam_fov,
                                       Constants::s_skillaction_frame_key_move_type,
                                       Constants::s_skillaction_frame_key_move_speed,
                                       Constants::s_skillaction_frame_key_move_acceleration,
                                       Constants::s_skillaction_frame_key_move_dist,
                                       Constants::s_skillaction_frame_key_move_orientation,
                                       Constants::s_skillaction_frame_key_material_name,
                                       Constants::s_skillaction_frame_key_prefabname,
                                       Constants::s_skillaction_frame_key_battleui_visible,
                                       Constants::s_skillaction_frame_key_rate};

} // namespace

// Must not be called from the static initialization of another source file: the order between
// source files is not fixed, so kStartUp may not be constructed yet. Once it is, the call can be
// repeated, for instance between tests that change fields such as gravity or isOffline. Code that
// has copied a field's value elsewhere keeps its copy, because only the listed fields are passed
// to kStartUp.
void Constants::ResetStatics() {
    // The fields are handled together, so a caller cannot reset a single one here. Changes made on
    // purpose after start-up, such as a different AssetbundleMode, are lost as well and have to be
    // made again after the reset.
    kStartUp.Restore();
}

} // namespace rpg
