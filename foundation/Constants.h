// Values shared across the system: frame rates, frame-event keys, content folders, names.
#pragma once

#include "platform/engine/Color.h"

#include <string>

namespace rpg {

// Static fields are writable (the global configuration replaces gravity and the
// stagger time at start, and scripts may change any of them); the fixed values are
// constants. Everything is read and written on the main thread.
class Constants {
public:
    // The deleted constructor rules out objects of this class, so its state is one set of static
    // fields. They are inline, which gives the whole program a single copy of each even though
    // many source files include this header.
    Constants() = delete;

    // Puts every static field back to its start-up value.
    static void ResetStatics();

    // A writable field added here needs a matching line in ResetStatics, or a changed value would
    // outlive the reset.
    static inline bool isOffline = false;
    // Logic frames per second: durations in seconds times this give frames.
    static inline float frame_to_time = 30.0f;
    // Time of one logic frame in seconds.
    static inline float s_internaltime = 0.033f;
    static inline float gravity = 20.0f;
    // Taken as seconds, like the durations that frame_to_time converts, 0.1 comes to 0.1 * 30 = 3
    // logic frames.
    static inline float s_starkStopTime = 0.1f;
    static inline std::string s_common_frameEventName = "FrameEvent";
    // First frames of a battle buff during which neither a skill ban nor a break effect stops it.
    static inline int s_protectframe = 3;
    static inline bool AssetbundleMode = false;
    static inline bool CollectFirstPkg = false;
    static inline bool IsPackSplitApp = false;
    static inline std::string ArenaOnBattleAniName = "f_Arena_attack";
    static inline std::string ArenaOffBattleAniName = "f_Arena_idle";
    // Channels are fractions of 1, so 0-255 values are divided by 255: 104, 196, 65 become about
    // 0.408, 0.769, 0.255. The f suffix matters, because integer division would turn each of them
    // into 0.
    static inline engine::Color green{104.0f / 255.0f, 196.0f / 255.0f, 65.0f / 255.0f, 1.0f};
    static inline engine::Color red{1.0f, 79.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    static inline engine::Color yellow{1.0f, 234.0f / 255.0f, 0.0f, 1.0f};
    // Written directly as fractions, unlike the three colors above; 0.243 and 0.705 correspond to
    // about 62 and 180 on the 0-255 scale.
    static inline engine::Color spClr{0.243f, 0.705f, 1.0f, 1.0f};
    static inline bool printBattleLog = false;

    // Parameter names of skill action frame events.
    static inline std::string s_skillaction_frame_key_bulletid = "bulletid";
    // The text on the right is the key, not the field name, and std::string compares
    // case-sensitively. This key keeps its capitals while others below are all lower case, so copy
    // a key exactly or use the field.
    static inline std::string s_skillaction_frame_key_singAnimName = "singAnimName";
    static inline std::string s_skillaction_frame_key_singFrame = "singFrame";
    static inline std::string s_skillaction_frame_key_buffid = "buffid";
    static inline std::string s_skillaction_frame_key_damagePercent = "damagePercent";
    static inline std::string s_skillaction_frame_key_rangeType = "rangeType";
    static inline std::string s_skillaction_frame_key_rangeX = "rangeX";
    static inline std::string s_skillaction_frame_key_rangeY = "rangeY";
    static inline std::string s_skillaction_frame_key_rangeZ = "rangeZ";
    static inline std::string s_skillaction_frame_key_rangeOffsetX = "rangeOffsetX";
    static inline std::string s_skillaction_frame_key_rangeOffsetY = "rangeOffsetY";
    static inline std::string s_skillaction_frame_key_flyLen = "flyLen";
    static inline std::string s_skillaction_frame_key_backLen = "backLen";
    // The key is all lower case although the field name has a capital T; "moveTime" would be a
    // different key.
    static inline std::string s_skillaction_frame_key_moveTime = "movetime";
    static inline std::string s_skillaction_frame_key_stifftime = "stifftime";
    static inline std::string s_skillaction_frame_key_hiteffect = "hiteffect";
    static inline std::string s_skillaction_frame_key_hitframe = "hitframe";
    static inline std::string s_skillaction_frame_key_hitsound = "hitsound";
    static inline std::string s_skillaction_frame_key_effect = "effect";
    static inline std::string s_skillaction_frame_key_sound = "sound";
    // Lower case again: "breaklevel", not "breakLevel".
    static inline std::string s_skillaction_frame_key_breakLevel = "breaklevel";
    static inline std::string s_skillaction_frame_key_hitrate = "hitrate";
    static inline std::string s_skillaction_frame_key_repeatinterval = "repeatinterval";
    static inline std::string s_skillaction_frame_key_multihit = "multihit";
    static inline std::string s_skillaction_frame_key_multihitinterval = "multihitinterval";
    static inline std::string s_skillaction_frame_key_targetinterval = "targetinterval";
    // The key has no capital T, unlike the field name.
    static inline std::string s_skillaction_frame_key_reselectTarget = "reselecttarget";
    static inline std::string s_skillaction_frame_key_normalizerange = "normalizerange";
    static inline std::string s_skillaction_frame_key_npcId = "npcId";
    static inline std::string s_skillaction_frame_key_npcPos = "npcPos";
    static inline std::string s_skillaction_frame_key_position = "position";
    static inline std::string s_skillaction_frame_key_rotation = "rotation";
    static inline std::string s_skillaction_frame_key_switchscene = "switchscene";
    static inline std::string s_skillaction_frame_key_delay_hurt_interval = "delay_hurt_interval";
    static inline std::string s_skillaction_frame_key_delay_hurt_count = "delay_hurt_count";
    // The key is "hurt_delay_frame", without the leading "delay_" that the two keys above carry,
    // so it cannot be built from the field name.
    static inline std::string s_skillaction_frame_key_delay_hurt_delay_frame = "hurt_delay_frame";
    // This key and the next name the two ends of a replacement, and both drop the "replace_skill"
    // part of the field name.
    static inline std::string s_skillaction_frame_key_replace_skill_from = "fromskill";
    static inline std::string s_skillaction_frame_key_replace_skill_to = "toskill";
    // The first four shake keys carry no "shake" prefix in their text, while the position and
    // rotation keys do. A generic word such as "magnitude" therefore gets its meaning from the
    // event it appears in.
    static inline std::string s_skillaction_frame_key_shake_magnitude = "magnitude";
    static inline std::string s_skillaction_frame_key_shake_roughness = "roughness";
    static inline std::string s_skillaction_frame_key_shake_fadeInTime = "fadeInTime";
    static inline std::string s_skillaction_frame_key_shake_fadeOutTime = "fadeOutTime";
    static inline std::string s_skillaction_frame_key_shake_pos = "shakePos";
    static inline std::string s_skillaction_frame_key_shake_rot = "shakeRot";
    static inline std::string s_skillaction_frame_key_cam_pos = "camPos";
    static inline std::string s_skillaction_frame_key_cam_rot = "camRot";
    static inline std::string s_skillaction_frame_key_cam_fov = "camFov";
    static inline std::string s_skillaction_frame_key_move_type = "moveType";
    // The key text is "initSpeed", so data that says "moveSpeed" does not match this field.
    static inline std::string s_skillaction_frame_key_move_speed = "initSpeed";
    static inline std::string s_skillaction_frame_key_move_acceleration = "acceleration";
    static inline std::string s_skillaction_frame_key_move_dist = "moveDist";
    static inline std::string s_skillaction_frame_key_move_orientation = "moveOrientation";
    // The key is the short form "mat", not the field's "material_name".
    static inline std::string s_skillaction_frame_key_material_name = "mat";
    static inline std::string s_skillaction_frame_key_prefabname = "prefabname";
    static inline std::string s_skillaction_frame_key_battleui_visible = "visible";
    static inline std::string s_skillaction_frame_key_rate = "rate";

    // Battle end conditions.
    static constexpr int EndBattle_By_UndeadCount = 1;
    // The end conditions run from 1 to 6 without a gap, so 0 is none of them. They are plain ints,
    // and the compiler does not stop one being passed where a ResultType value is expected.
    static constexpr int EndBattle_By_BattleTime = 2;
    static constexpr int EndBattle_By_TeamTotalDamage = 3;
    static constexpr int EndBattle_By_MainRoleDead = 4;
    static constexpr int EndBattle_By_BossDead = 5;
    static constexpr int EndBattle_By_PetDead = 6;
    // A separate numbering that starts again at 1: ResultType_Normal equals
    // EndBattle_By_UndeadCount, so a bare 1 or 2 does not tell which group it belongs to.
    static constexpr int ResultType_Normal = 1;
    static constexpr int ResultType_Special = 2;
    static constexpr int c_delay_skillcasting_time = 2;

    // Scene object names, then the Lua folders in the project and inside the content bundles.
    static inline const std::string go_name_camera_target = "camera_target";
    // These strings are const, so unlike the fields above they cannot be changed by scripts and
    // need no restoring in ResetStatics.
    static inline const std::string camera_real_camera_node_name = "Camera";
    // This text is also the tail of "EnemyActorBornPoint" below. Compare whole names, because a
    // substring search for this one finds the enemy point too.
    static inline const std::string actor_born_point = "ActorBornPoint";
    static inline const std::string enemy_actor_born_point = "EnemyActorBornPoint";
    static inline const std::string design_go = "Design";
    static inline const std::string coming_camera_target = "Camera_on-off";
    // The folder strings here and below have no trailing slash, so code that appends a file name
    // has to add the '/' itself.
    static inline const std::string LuaDir = "Assets/Vaskel/Lua";
    static inline const std::string LuaLogicDir = "Assets/Lua";
    // Lies inside LuaLogicDir, so a recursive walk of that folder visits these files as well.
    static inline const std::string LuaPbDir = "Assets/Lua/Pb";
    static inline const std::string PubSec = "Assets/Vaskel/pubsec";
    // The AB entries mirror the four project folders above with "Content/" inserted after
    // "Assets/": "Assets/Lua" becomes "Assets/Content/Lua". Change both members of a pair
    // together.
    static inline const std::string ABLuaLogicDir = "Assets/Content/Lua";
    static inline const std::string ABLuaDir = "Assets/Content/Vaskel/Lua";
    static inline const std::string ABLuaPbDir = "Assets/Content/Lua/Pb";
    static inline const std::string ABPubsec = "Assets/Content/Vaskel/pubsec";

    // Content folders as the resource cache and the asset loader address them.
    static inline const std::string UIAtlas = "Assets/Content/UI/UIAtlas";
    // Parent of UIOtherPath, UIItemDir and UICommonPath. When sorting a path by its folder, test
    // those longer ones first, since their files also begin with this text.
    static inline const std::string UIPath = "Assets/Content/Prefabs/UI";
    static inline const std::string UI3DPath = "Assets/Content/Prefabs/3DUI";
    static inline const std::string UITexturePath = "Assets/Content/UI/UITexture";
    static inline const std::string UIOtherPath = "Assets/Content/Prefabs/UI/UIOthers";
    static inline const std::string VideoClipPath = "Assets/Content/Video";
    // Parent of the Fight, UI and BGM audio folders declared further down.
    static inline const std::string AudioClipPath = "Assets/Content/Audio";
    static inline const std::string OtherPath = "Assets/Content/Prefabs/Others";
    static inline const std::string CameraRootAvtarPath = "Assets/Content/Prefabs/CameraRootAvtar";
    // This text is also a plain prefix of AvatarEquipPath, which is a sibling folder and not a
    // child. A prefix test needs the '/' after "Avatar" to tell them apart.
    static inline const std::string AvatarPrefabPath = "Assets/Content/Art/Avatar";
    static inline const std::string AvatarEquipPath = "Assets/Content/Art/AvatarEquip/Prefabs";
    static inline const std::string TimelinePath = "Assets/Content/OperaMod";
    static inline const std::string MonsterPath = "Assets/Content/Prefabs/Models/Monster";
    static inline const std::string HeroPath = "Assets/Content/Prefabs/Models/Hero";
    // Shaders, like ScenePath below, sit directly under "Assets" and not under "Assets/Content",
    // so code that assumes the common content root does not fit them.
    static inline const std::string ShaderDir = "Assets/Shaders";
    static inline const std::string FontDir = "Assets/Content/Fonts";
    static inline const std::string CsvConfig = "Assets/Content/Config";
    static inline const std::string XmlConfig = "Assets/Content/Xml";
    static inline const std::string SpineDynamicPath = "Assets/Content/Prefabs/SpineDynamic";
    // Parent of MonsterPath and HeroPath.
    static inline const std::string ModelPath = "Assets/Content/Prefabs/Models";
    // Parent of UIEffectPath, so the more specific folder has to be matched first.
    static inline const std::string EffectPath = "Assets/Content/Prefabs/Effects";
    static inline const std::string UIEffectPath = "Assets/Content/Prefabs/Effects/UI";
    static inline const std::string TriggerPath = "Assets/Content/Prefabs/Trigger";
    // Also a plain prefix of AnimatorPath ("Anim" and "Animator"); compare with the '/' included.
    static inline const std::string AnimPath = "Assets/Content/Prefabs/Anim";
    static inline const std::string ScenePath = "Assets/Scenes";
    static inline const std::string FightAudioPath = "Assets/Content/Audio/Fight";
    static inline const std::string UIAudioPath = "Assets/Content/Audio/UI";
    static inline const std::string BGMAudioPath = "Assets/Content/Audio/BGM";
    static inline const std::string IconDir = "Assets/Content/Icons";
    static inline const std::string CommonMaterialDir = "Assets/Content/Materials";
    static inline const std::string UIItemDir = "Assets/Content/Prefabs/UI/GridViewItem";
    static inline const std::string AnimatorPath = "Assets/Content/Prefabs/Animator";
    static inline const std::string UICommonPath = "Assets/Content/Prefabs/UI/Common";
};

} // namespace rpg
