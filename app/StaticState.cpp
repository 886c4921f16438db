#include "app/StaticState.h"

#include "actors/ActorData.h"
#include "app/DeviceInfo.h"
#include "app/GameMgr.h"
#include "battle/BattleMgr.h"
#include "battle/BattleRandom.h"
#include "battle/BattleStateMachine.h"
#include "battle/LogicBattleStates.h"
#include "battle/LogicBattleFieldStates.h" // normal battle fields
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "fighter/FighterState.h"
#include "app/StepDownloadHelper.h"
#include "foundation/CommonTool.h"
#include "foundation/CommonUtil.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/DateTimeUtil.h"
#include "foundation/DebugHelper.h"
#include "foundation/EventMgr.h"
#include "foundation/FileSystem.h"
#include "foundation/I18N.h"
#include "foundation/Singleton.h"
#include "foundation/SingletonComponent.h"
#include "network/GameBaseConnector.h"
#include "network/NetEnvironment.h"
#include "network/SecurityLayer.h"
#include "presentation/BattleCamera.h"
#include "presentation/CameraImageMirror.h"
#include "presentation/Effect.h"
#include "resources/AssetsObscureUtil.h"
#include "resources/AudioProxy.h"
#include "resources/MusicMgr.h"
#include "resources/Tree.h"
#include "ui/Tweener.h"

namespace rpg {

// The one list of the system's statics. Singleton<T> and SingletonComponent<T> types join by
// themselves when first made. Any other class that keeps state in a static (a static data
// member, a function-local or file-scope static) gives itself a reset and joins here, with its
// header included above: tests/app/StaticStateTest fails for a source file with such state
// whose header this file does not include.
void ResetAllStatics() {
    // Managers first: their tear-down may still log, dispatch or read settings.
    internal::DestroyAllSingletons();
    internal::ForgetAllComponentSingletons();
    SecurityLayer::DestroyInstance(); // also the keys set before any instance

    // foundation
    CommonTool::ResetSettings();
    CommonUtil::ResetStatics();
    ConfigMgr::ResetStatics();
    Constants::ResetStatics();
    DateTimeUtil::ResetStatics();
    DebugHelper::ResetStatics();
    EventMgr::Clear();
    FileSystem::ResetCache();
    I18N::ResetStatics();
    // resources
    AssetsObscureUtil::ResetConfig();
    AudioProxy::ResetStatics();
    MusicMgr::ResetStatics();
    Tree::ResetStatics();
    // actors
    ActorData::ResetStatics();
    // fighter
    Fighter::ResetInstanceID();
    FighterState::ResetStatics();
    FightTeamMgr::ResetStatics();
    // battle
    BattleMgr::ResetStatics();
    BattleRandom::ResetStatics();
    LogicBattleState::ResetCreators();      // the state-machine tables refill on first use
    LogicBattleFieldState::ResetCreators(); // normal battle fields
    // presentation
    BattleCamera::ResetStatics();
    PostEffectHelper::ResetStatics();
    Effect::ResetStatics();
    // network
    GameBaseConnector::ResetStatics();
    NetEnvironment::ResetDefault();
    // app
    DeviceInfo::ResetStatics();
    GameMgr::ResetStatics();
    StepDownloadHelper::ClearAllList();
    // ui
    Tweener::ResetStatics();
}

} // namespace rpg
