// The process-wide owner of the current battle: it starts a battle of the kind asked for, steps
// it in logic steps of 1/30 s on the engine's scaled frame time, files its statistics and the
// records of won battles, keeps the player's team, skills and profession in step with it, reports
// to the battle kinds' Lua tables, and shuts it down and disposes of it.
#pragma once

#include "actors/SkillParam.h"
#include "actors/ValType.h"
#include "battle/BattleEndCondition.h"
#include "battle/BattleMode.h"
#include "foundation/EventMgr.h"
#include "foundation/SingletonComponent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/lua/LuaFunction.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class RectTransform;
}

namespace rpg {

class ActorData;
class BaseBattle;
class BattleStatistics;
class CastSkillData;
class Fighter;
class GvGMark;
class LevelItem;
class LogicBattleStartInfo;
struct MapCameraConfig;
class ServerFighterParam;
class SkillCDParam;
struct stBuffParam;
struct UIEventParamFighterHurt;

// What the "Newbie_Design" text names for the newbie boss battle.
struct NewbieDesign {
    std::shared_ptr<ActorData> boss;
    std::vector<std::shared_ptr<ActorData>> partners;
    std::vector<int> effectIds;
};

// A component on the root object, called by the engine every frame and late frame.
class BattleMgr : public SingletonComponent<BattleMgr> {
public:
    using ActorArray = std::optional<std::vector<std::shared_ptr<ActorData>>>;
    using CondArray = std::optional<std::vector<BattleEndCondition>>;
    using MarkArray = std::optional<std::vector<std::shared_ptr<GvGMark>>>;
    using FactorArray = std::optional<std::vector<ValType>>;
    using ParamArray = std::optional<std::vector<std::shared_ptr<ServerFighterParam>>>;

    // One logic step, 1/30 as a float (0.033333335).
    static constexpr float c_targetFrameTime = 1.0f / 30.0f;
    // The game speed factor; the engine's time scale follows it.
    static inline float speed_up_rate = 1.0f;
    // Where reward drops fly to.
    static inline engine::Vector3 s_reward_pos = engine::Vector3::zero();
    // The global value of the camera relive effect.
    static constexpr int m_angle_effect_id_cfgid = 32;
    // Where the skill UI objects are pooled.
    static constexpr std::string_view kUIPrefabPath = "Assets/Content/Prefabs/UI";
    // The number of event listeners the manager holds while its component lives.
    static constexpr std::size_t kListenerCount = 27;
    // The statics back to their start-up values.
    static void ResetStatics();

    // The event listeners, the engine's time scale and the floating-text manager.
    void Start() override;
    // While a battle exists and is not shut down: the logic step and the drops.
    void Update() override;
    // While a battle exists, shut down or not: the battle camera.
    void LateUpdate() override;
    void OnDestroy() override;
    // The listeners go, then the base's.
    void Dispose() override;

    // At most one step per frame: the countdown runs on the scaled frame time; once it has run
    // out, one step with the time gathered since the last one, and the countdown starts again at
    // exactly one step (the overshoot is dropped). Both start at 0 and go back to 0 when a battle
    // is shut down, so every battle's first step comes on its first frame with a time of 0.
    void UpdateLogic();
    void SetSpeedUp(float speedUp);

    // --- starts ---
    // The tail of every start: the battle becomes the current one, is started (seed 0, so it
    // draws its own, and the factors) and its statistics are filed. A start that throws is
    // logged, shut down and disposed, and leaves no current battle: false then.
    bool StartWith(const std::shared_ptr<BaseBattle>& battle, FactorArray factors);
    // A normal battle on the start data, with the one end condition of the undead count. Start
    // data without a level (bad ids, a map or level the tables lack) is logged and refused:
    // false, nothing started.
    bool StartBattle(const LogicBattleStartInfo& startInfo);
    void StartVersusBattle(int mode, const ActorArray& teamActors, const ActorArray& enemyActors,
                           const std::string& sceneName, float maxBattlingTime, const CondArray& endConds,
                           const MarkArray& OurMarks, const MarkArray& EnemyMarks, bool IsPresspoint, int nPresspoint);
    void StartBossBattle(const ActorArray& actors, int bossId, int sceneId, const CondArray& endConds);
    bool StartTimeBattle(const luabind::LuaTable& luaTbl, int mode, float maxFightingTime, const std::string& sceneName,
                         const std::string& bgmMusic, const ActorArray& ourActors, const ActorArray& enemyActors,
                         const ParamArray& fighterParams, const CondArray& endConds, const FactorArray& factors,
                         int nRestoreSp, const MarkArray& OurMarks, const MarkArray& EnemyMarks);
    // The record is decoded before anything ends; a bad record leaves the running battle as it was.
    bool ReplayTimeBattle(const luabind::LuaTable& luaTbl, int mode, float maxFightingTime,
                          const std::string& sceneName, const std::string& bgmMusic,
                          const std::string& battleRecordStr);
    // The partner records, or none.
    std::optional<std::vector<std::shared_ptr<ActorData>>> StartNewbieBossBattle(int sceneId, int sex);
    // Reads the spawn and effect groups below "GlobalTrigger": element children only. A parse
    // failure logs the assertion "exception = {0}" and gives none.
    [[nodiscard]] static std::optional<NewbieDesign> ReadNewbieDesign(std::string_view xml, int sceneId, int sex);
    // The text of a record string (base64 of gzip of UTF-16LE); none, with one error line, when
    // it does not decode.
    [[nodiscard]] static std::optional<std::string> DecodeRecordString(std::string_view recordStr);

    // --- statistics and records ---
    // Normal, versus and time battles with statistics, under mode × 100 + sub-mode.
    void SaveBattleStat();
    [[nodiscard]] std::shared_ptr<BattleStatistics> GetBattleStatistics(int mode, int subMode) const;
    [[nodiscard]] bool HasBattleStatistics(int mode, int subMode) const;
    // Files the record under the current second, or the next free one; that stamp.
    std::int64_t StoreBattleRecord(const std::string& record);
    // The record and it is gone; none for an unknown stamp.
    std::optional<std::string> PopBattleRecord(std::int64_t timeStamp);

    // --- shutting down ---
    // The battle stops listening and is no longer stepped; disposed too when asked; the Lua
    // tables and the role model go; the fighting flag and the step countdown are reset; effects,
    // floating texts and music are cleared.
    void ShutDownCurrentBattle(bool bIsDispose);
    // The skill UI objects go back to their pool, then the battle's Dispose, and the manager
    // forgets it. A step that asked for this finishes on it.
    void DisposeCurrentBattle();

    // --- battle control ---
    void EnterNextBattle();
    void ForceStopBattle();
    void DoPauseFighting(bool pause);
    void ReplayBattle(const std::string& recordStr);
    // --- replay skip, versus hand-over and start camera ---
    // While the battle replays a record, its recorder's skip; nothing otherwise.
    void Skip();
    // Both arrays present and not empty and a battle: a versus battle takes them, any other kind
    // nothing; otherwise the error "对战数据不能为空".
    void SetVersusActors(const ActorArray& teamActors, const ActorArray& enemyActors, float maxBattlingTime);
    // A versus battle starts its fight; any other kind nothing.
    void BeginVersus();
    // The battle camera (when the battle page allows it), then its start camera path.
    void PerformStartCamera(const std::optional<std::vector<MapCameraConfig>>& cfgs, bool tweenTo);
    // --- end replay skip, versus hand-over and start camera ---
    [[nodiscard]] float GetLeftFightingTime() const;
    void ClearBattleLog();
    void AddActorToBossBattle(const std::shared_ptr<ActorData>& actor);
    void SetActorDead(std::int64_t actorId);
    void RemoveActorFromBossBattle(std::int64_t actorId);
    void SyncBossLife(int life);
    void StartStoryScript();
    void ShowStartFighting();
    void OnBeginSearch();
    void OnFightingStart();

    // --- team, skills and profession ---
    void SyncTeams(bool bIsForce);
    void SyncTeamData();
    void SetTeamData();
    // Lua rows {uid, skills}, read from the last down; a uid named twice keeps its lowest row.
    void UpdateTeamSkills(const luabind::LuaTable& heroSkills);
    // Nothing without a list. Otherwise the list becomes the pending skill levels of that unique
    // id (replacing an earlier one); a running fight is stopped, and every pending list is
    // applied at once.
    void UpdateTeamSkills(std::int32_t uid, const std::optional<std::vector<SkillParam>>& skillParams);
    // Stores the flag and the job; the main hero changes job with them later.
    void SetProfessionDirty(bool dirty, std::int32_t jobId);
    // Applies every pending list to the registered records, then (with a battle and pending
    // changes) to the team fighters' records; new skills start the preparation's loading.
    void CheckSkill();
    void ForceSyncSkill();
    void ClearSkillDirty();
    // The main hero takes the pending job; false when none is pending.
    bool CheckProfession();
    // The record of the enemy fighter (side 1) with that unique id in the battle's roster; none
    // without a battle, a roster or such a fighter.
    [[nodiscard]] std::shared_ptr<ActorData> GetEnemyFighterActor(std::int64_t uid) const;

    // --- role model ---
    void LoadRole();
    void OnLoadRoleCompleted(engine::GameObject* go, bool bRefresh, bool isNew);
    void NotifyRefreshRoleView() { bRoleModelDirty = true; }
    void CheckRoleModel();

    // --- camera and UI ---
    void SetBattleCamera();
    void EnableBattleCamera();
    void DisableBattleCamera();
    void SetBossBattleCamera();
    void SetFollowCamera(engine::Vector3 forward, bool immediate);
    void EnterBossIntro();
    void ExitBossIntro();
    void HideBattleUI();
    void ShowBattleUI();
    void PlayCameraReliveEffect();
    // The camera's coming-camera object exists and is active in the hierarchy.
    [[nodiscard]] bool IsPlayingComingCamera() const;
    void ShowComingCamera();
    void HideComingCamera();
    // With both names given, the animator of the object named goName plays anim.
    void PlayComingCameraAnim(const std::string& goName, const std::string& anim);

    // --- minimap ---
    // The first team fighter's position and view rotation, then the field's enemies' positions;
    // empty but for a normal battle with a field.
    const std::vector<engine::Vector3>& GetFightersPos();
    // The map image (goes[0]) moves against the lead fighter, the hero marker turns with it, and
    // each further marker shows the enemy of its place or is hidden. Nothing with fewer than two
    // positions, no markers or no hero marker.
    void RefreshMinimap(engine::Vector3 center, int mapSizeX, int mapSizeZ, int miniMapSizeX, int miniMapSizeZ,
                        engine::GameObject* hero, const std::vector<engine::RectTransform*>& goes);

    // --- skill UI objects (events 1020 and 1022) ---
    void ShowSkillPrefab(const std::string& assetName);
    void CloseSkillPrefab(const std::string& assetName);

    // --- the Lua callbacks ---
    // Through Extensions::CallLua on the table; nothing without one.
    void OnBattleWin(bool bossBattle);
    void OnBattleFailed(bool bossBattle, int bossLife, int bossSp, bool bIsShowFailedUi);
    // endInfoIsPlayRecord: the end info's replay flag, none without an end info.
    void OnBattleEnd(int flag, std::optional<bool> endInfoIsPlayRecord);
    void OnBattleForceStop(bool bossBattle);
    void OnReplayEnd();
    void RefreshStatistics();
    void OnRefreshBattleOutput();
    void ShowBossWarning();
    void SetUINodeVis(const std::string& nodePath);
    void ShowSkipBattle();
    void OnShowPvpPressPoint();
    void StartingFight();
    void ShowBattleEndInterlude();
    // The table of the current battle's kind; an empty one without a battle.
    [[nodiscard]] luabind::LuaTable KindTable() const;

    // The time battle's fighter list: every player of the field's team list, life and SP shares
    // (a maximum of 0 or less gives 0), rounded up to hundredths and capped at 1.
    [[nodiscard]] std::vector<std::shared_ptr<ServerFighterParam>> TimeBattleFighterParams(float restore) const;

    // --- properties ---
    [[nodiscard]] const std::shared_ptr<BaseBattle>& Battle() const noexcept { return mBattle; }
    [[nodiscard]] bool InFighting() const noexcept { return mInFighting; }
    [[nodiscard]] bool IsKillBoss() const;
    // The current field's fighting time, 0 without a battle or a field.
    [[nodiscard]] float FightingTime() const;
    // The battle is still loading its actors, or the preparation is loading.
    [[nodiscard]] bool IsLoadingBattleAssets() const;
    [[nodiscard]] bool IsCameraDoingStart() const;
    [[nodiscard]] std::int32_t CurExp() const;
    [[nodiscard]] std::int32_t CurParnterExp() const;
    [[nodiscard]] std::int32_t CurKrel() const;
    [[nodiscard]] std::int32_t CurCruise() const;
    [[nodiscard]] std::int32_t CurGold() const;
    [[nodiscard]] std::int32_t CurEvil() const;
    [[nodiscard]] std::int32_t ChallengeLevel() const;
    [[nodiscard]] bool SkillDirty() const noexcept { return skillDirty; }
    [[nodiscard]] bool ProfessionDirty() const noexcept { return professionDirty; }
    [[nodiscard]] std::int32_t CacheJobId() const noexcept { return mCacheJobId; }
    [[nodiscard]] bool TeamDataDirty() const noexcept { return teamDataDirty; }
    [[nodiscard]] std::size_t ListenerCount() const noexcept { return mListeners.size(); }

    std::map<int, std::shared_ptr<BattleStatistics>> mBattleStatisticDic;
    std::map<std::int64_t, std::string> mBattleRecordList;
    bool mInFighting = false;
    std::shared_ptr<BaseBattle> mBattle;
    luabind::LuaTable mLuaVersusMgr;
    luabind::LuaTable mLuaBossBattleMgr;
    luabind::LuaTable mLuaTimeBattleMgr;
    std::shared_ptr<LevelItem> mCurrentLevelItem;
    luabind::LuaTable mLuaBattleMgr;
    bool IsRotatingCam = false;
    std::vector<int> mCommonEffectIds;
    float mNextActionTime = 0.0f;
    float passedTime = 0.0f;
    int mCurrentBattlePageId = 0;
    bool teamDataDirty = false;
    // Pending skill levels by 32-bit unique id.
    std::map<std::int32_t, std::vector<SkillParam>> dirtySkills;
    bool skillDirty = false;
    bool professionDirty = false;
    std::int32_t mCacheJobId = 0;
    std::map<std::string, engine::Ref<engine::GameObject>> mSkillPrefabs;
    int cameraRelieveEffectIstanceId = 0;
    std::vector<engine::Vector3> mFightersPos;
    bool bHasLoadedRole = false;
    bool bLoadingRoleModel = false;
    engine::Ref<engine::GameObject> mRoleModelGo;
    bool bRoleModelDirty = false;

    // --- event handlers ---
    void OnChallengeBoss(const CoreEvent<std::vector<ValType>>& e);
    void OnBossSpawned(const CoreEvent<std::shared_ptr<Fighter>>& e);
    void OnCloneNewBoss(const CoreEvent<std::shared_ptr<Fighter>>& e);
    void OnBattleNewWave(const CoreEvent<std::string>& e);
    void OnContinueBattle(const CoreEvent<bool>& e);
    void OnShowBossRage(const CoreEvent<bool>& e);
    void OnShowBossRageLeftTime(const CoreEvent<int>& e);
    void OnBossInRage(const CoreEvent<bool>& e);
    void OnLoadTeam(const CoreEvent<bool>& e);
    void OnPrepareLoadOk(const CoreEvent<bool>& e);
    void OnLoadBegin(const CoreEvent<bool>& e);
    void OnLoadComplete(const CoreEvent<bool>& e);
    void OnLoadProgress(const CoreEvent<float>& e);
    void OnReplayBattleLoadedOk(const CoreEvent<bool>& e);
    void OnFighterHurt(const CoreEvent<UIEventParamFighterHurt>& e);
    void OnFighterCastSkill(const CoreEvent<std::shared_ptr<CastSkillData>>& e);
    void OnFighterLifeChanged(const CoreEvent<std::shared_ptr<Fighter>>& e);
    void OnFighterEnergyChanged(const CoreEvent<std::shared_ptr<Fighter>>& e);
    void OnShowBossBuffIcon(const CoreEvent<stBuffParam>& e);
    void OnRemoveBuffIcon(const CoreEvent<stBuffParam>& e);
    void OnFighterSkillCDChanged(const CoreEvent<SkillCDParam>& e);
    void OnShowFighter(const CoreEvent<std::shared_ptr<Fighter>>& e);
    void OnShowSkillPrefab(const CoreEvent<std::string>& e);
    void OnCloseSkillPrefab(const CoreEvent<std::string>& e);
    void OnBattleUIVis(const CoreEvent<bool>& e);
    void OnStartMoveMouse(const CoreEvent<engine::Vector2>& e);
    void OnEndMoveMouse(const CoreEvent<engine::Vector2>& e);

private:
    void AddListeners();
    void RemoveListeners();
    // A caught start failure: logged, and the battle it left is shut down and disposed.
    void AbandonStart(const std::shared_ptr<BaseBattle>& battle, const char* what);
    // A valid start whose battle kind is not part of this build.
    static void LogMissingKind(const char* kind);
    [[nodiscard]] bool IsRecordBattle() const;

    std::vector<std::function<void()>> mListeners; // each removes one listener
    std::shared_ptr<const char> mListenerAlive = std::make_shared<const char>();
};

} // namespace rpg
