// The integer event ids of the event bus. Ids are not contiguous; five names share 127.
#pragma once

#include <span>
#include <string_view>

namespace rpg {

// One entry of the table that All() returns; the Lua registration turns each entry into a constant
// of the same name and number.
struct EventIdName {
    // A view owns no characters, so the text behind it must stay alive for as long as the entry is
    // read. Scripts look a constant up by this spelling, so a changed name is a different constant
    // to them.
    std::string_view name;
    // Not a unique key: 127 comes with five names, so a number cannot always be turned back into
    // one name.
    int value;
};

// The ids are plain ints, so the compiler does not tie an id to its payload type. EventMgr settles
// that at run time: the first listener added under an id fixes the type of its list. An add or
// remove with another type is then logged and returns false, while a dispatch with another type
// calls nobody and still returns true. Once the list is emptied its entry goes, and the next add
// may choose a different type.
struct ECoreEventType {
    static constexpr int EID_ConfigMgrInit = 3;
    static constexpr int EID_AudioMgrInit = 4;
    static constexpr int EID_LevelLoaded = 5;
    static constexpr int EID_LevelLoading = 6;
    static constexpr int EID_UIMgrInit = 10;
    static constexpr int EID_UI_LoadFail = 11;
    static constexpr int EID_UI_LoadSuccess = 12;
    static constexpr int EID_ChangeLoadingState = 13;
    static constexpr int EID_MainMenuRefresh = 14;
    static constexpr int EID_Waiting = 15;
    static constexpr int EID_Logout = 16;
    static constexpr int EID_CameraMgrInited = 17;
    static constexpr int EID_OperaDebugger = 18;
    static constexpr int EID_OperaDebuggerLoad = 19;
    // The values 20 to 25 have no name here. EventMgr accepts any int and does not check it
    // against these constants.
    static constexpr int EID_UIMessageBox = 26;
    static constexpr int EID_DragCamera = 27;
    static constexpr int EID_PropelCamera = 28;
    static constexpr int EID_LOADKEY_OK = 29;
    static constexpr int EID_Scene_Loaded = 30;
    static constexpr int EID_Scene_Unloaded = 31;
    static constexpr int EID_SubScene_Loaded = 32;
    static constexpr int EID_UI_CLOSE = 33;
    static constexpr int EID_UI_SHOW = 34;
    static constexpr int EID_GameServer_ConnectSuccess = 35;
    static constexpr int EID_LOAD_LUA_OK = 36;
    static constexpr int EID_FIGHTER_ENTERCOMBAT = 99;
    static constexpr int EID_FIGHTER_HURT = 100;
    static constexpr int EID_FIGHTER_HEAL = 101;
    static constexpr int EID_FIGHTER_DODGE = 102;
    static constexpr int EID_FIGHTER_IMMUNITY = 103;
    static constexpr int EID_FIGHTER_SPAWN = 104;
    static constexpr int EID_FIGHTER_LIFE_CHANGED = 105;
    static constexpr int EID_FIGHTER_DISPOSE = 106;
    static constexpr int EID_FIGHTER_RELIVE = 107;
    static constexpr int EID_FIGHTER_DIE = 108;
    static constexpr int EID_FIGHTER_ENERGY_CHAGNED = 109;
    static constexpr int EID_FIGHTER_DO_SKILL = 110;
    static constexpr int EID_FIGHTER_ASYNC_LOADED = 111;
    static constexpr int EID_NEGATIVE_FUNCTION = 112;
    static constexpr int EID_Fighter_Attack = 113;
    static constexpr int EID_Fighter_BeHit = 114;
    static constexpr int EID_Fighter_Treatment = 115;
    static constexpr int EID_Fighter_Vertigo = 116;
    static constexpr int EID_Fighter_Damage_FromCrit = 117;
    static constexpr int EID_Fighter_Damage_WithCrit = 118;
    static constexpr int EID_Fighter_Damage_Avoid = 119;
    static constexpr int EID_Fighter_HP_Lower = 120;
    static constexpr int EID_Fighter_Break_Skill = 121;
    static constexpr int EID_Fighter_Skill_Broken = 122;
    static constexpr int EID_Fighter_AddSp = 123;
    static constexpr int EID_Fighter_Kill = 124;
    static constexpr int EID_Fighter_Disperse_Buff = 125;
    static constexpr int EID_Fighter_Purify_Debuff = 126;
    // This name and the next four are one key to the bus. A dispatch under one of them calls the
    // listeners added under all five, which must therefore share one payload type, and EventType()
    // cannot tell a listener which name the sender used. RemoveLuaEventListener(127) drops the
    // listeners of all five at once.
    static constexpr int EID_Fighter_Sleep = 127;
    static constexpr int EID_Fighter_Silence = 127;
    static constexpr int EID_Fighter_Curse = 127;
    static constexpr int EID_Fighter_DamageMaxHpPrecent = 127;
    static constexpr int EID_Fighter_DamageTotalMaxHpPrecent = 127;
    static constexpr int EID_BATTLE_NEW_START_FIGHTING = 300;
    static constexpr int EID_LOAD_BEGIN = 301;
    // The bus matches the exact number, so the order of the values says nothing about the order of
    // dispatch: this one is 302 and EID_LOAD_PROGRESS is 303.
    static constexpr int EID_LOAD_COMPLETE = 302;
    static constexpr int EID_LOAD_PROGRESS = 303;
    static constexpr int EID_BATTLE_NEW_FIGHTING_START = 304;
    static constexpr int EID_BATTLE_NEW_NEXT_WAVE = 305;
    static constexpr int EID_BATTLE_SWITCH_MAP = 306;
    static constexpr int EID_SHOW_BATTLE_SCENE = 307;
    static constexpr int EID_SKILL_BEGIN_SING = 308;
    static constexpr int EID_SKILL_END_SING = 309;
    static constexpr int EID_BOSS_SPAWNED = 310;
    static constexpr int EID_BATTLE_FAILED = 311;
    static constexpr int EID_BATTLE_SUCCESS = 312;
    static constexpr int EID_BATTLE_CONTINUE_WAVE = 313;
    static constexpr int EID_BOSS_IN_RAGE = 314;
    static constexpr int EID_DROP_ITEMS = 315;
    static constexpr int EID_BATTLE_NEXT_MAP = 316;
    static constexpr int EID_SKILL_FRESH_SING = 317;
    static constexpr int EID_SHOW_SKILL_REPEATCASTING = 318;
    static constexpr int EID_BATTLE_END = 319;
    static constexpr int EID_SHOW_BUFF_ICON = 320;
    static constexpr int EID_REMOVE_BUFF_ICON = 321;
    // The value 322 has no name; the numbers then run from 323 to 334 without a gap.
    static constexpr int EID_ADD_FUNCTION = 323;
    static constexpr int EID_SHIELD_ABSORT_HURT = 324;
    static constexpr int EID_FIGHTERS_LOAD_OK = 325;
    static constexpr int EID_PREPARE_LOAD_OK = 326;
    static constexpr int EID_UI_VISIBLE = 327;
    static constexpr int EID_SHOW_DEBUFF_ICON = 328;
    static constexpr int EID_REFRESH_SKILL_CD = 329;
    static constexpr int EID_SHOW_FIGHTER = 330;
    static constexpr int EID_CLONE_NEW_BOSS = 331;
    static constexpr int EID_REPLAY_BATTLE_LOADOK = 332;
    static constexpr int EID_FIGHTER_ADD_SHIELD = 333;
    static constexpr int EID_FIGHTER_CLEAR_SHIELD = 334;
    // Names with one prefix are spread over several ranges: EID_BATTLE_NEW_START_FIGHTING is 300
    // and this one is 1000, so a range test on the number cannot select a family of events.
    static constexpr int EID_BATTLE_NEW_SHOW_BATTLE_UI = 1000;
    static constexpr int EID_BATTLE_NEW_DISPOSED = 1001;
    static constexpr int EID_BATTLE_NEW_RESTART = 1002;
    static constexpr int EID_Data_AllConfigLoaded = 1003;
    static constexpr int EID_UI_REFRESH = 1004;
    static constexpr int EID_TOTAL_RECHARGE_CHANGE = 1005;
    static constexpr int EID_MAP_CHECK = 1006;
    static constexpr int EID_VIP_LEVEL_UP = 1007;
    static constexpr int EID_ANIMATION_COMPLETED = 1008;
    static constexpr int EID_Click_Challenge = 1009;
    static constexpr int EID_SHOW_BOSS_RAGE_LEFTTIME = 1010;
    static constexpr int EID_SHOW_SCENE_GO = 1011;
    static constexpr int EID_RESTORE_SCENE = 1012;
    static constexpr int EID_MOUSE_DELTA = 1013;
    static constexpr int EID_START_MOVE_MOUSE = 1014;
    static constexpr int EID_END_MOVE_MOUSE = 1015;
    static constexpr int EID_Refresh_Skill = 1016;
    static constexpr int EID_Dialogue_Finished = 1017;
    static constexpr int EID_CHAGNE_SKYBOX_MATERIAL = 1018;
    static constexpr int EID_Fighter_Move_End = 1019;
    static constexpr int EID_PLAY_SKILL_PREFAB = 1020;
    static constexpr int EID_BattleUI_Visible = 1021;
    static constexpr int EID_CLOSE_SKILL_PREFAB = 1022;
    static constexpr int EID_RESTORE_SKYBOX_MATERIAL = 1023;
    static constexpr int EID_CLICK_REPLAY_BATTLE = 1024;
    static constexpr int EID_BEGIN_BOSS_RAGE_TIME = 1025;
    static constexpr int EID_SDK_INIT_RESULT = 2000;
    static constexpr int EID_SDK_LOGIN_RESULT = 2001;
    static constexpr int EID_SDK_SWITCH_ACCOUNT = 2002;
    static constexpr int EID_SDK_LOGOUT = 2003;
    static constexpr int EID_SDK_EXIT = 2004;
    static constexpr int EID_SDK_PAY_SUCCESS = 2005;
    static constexpr int EID_SDK_PAY_CANCEL = 2006;
    static constexpr int EID_SDK_PAY_FAILED = 2007;
    // A separate key from EID_SDK_LOGIN_RESULT: listeners under 2001 are not called for 2008, and
    // the two lists may carry different payload types.
    static constexpr int EID_SDK_LOGIN_RESULT_NEW = 2008;
    static constexpr int EID_SDK_SWITCH_ACCOUNT_NEW = 2009;
    // An id added here reaches Lua only if All() returns it too, because the registration walks
    // that span and not these constants.
    static constexpr int EID_SDK_QUESTION_REWARD_RESULT = 2010;

    // Every id with its name, in declaration order (for the Lua surface).
    [[nodiscard]] static std::span<const EventIdName> All() noexcept;
};

} // namespace rpg
