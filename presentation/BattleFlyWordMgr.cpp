/*
 * Sets up the HUD root for battle texts, loads the battle UI templates and collects the drops to
 * show. StartLoad requests the templates; when they arrive, OnTemplatesLoaded sets the pool
 * limits, warms the text pools and lets BattleDropMgr warm its own. CancelLoad cuts off a request
 * still waiting, and Dispose runs it first. BattleDropMgr queues drops in mDrops from two sources,
 * direct calls and the drop event it listens to between Init and UnInit.
 */
#include "presentation/BattleFlyWordMgr.h"

#include "battle/BattleMgr.h"
#include "foundation/ECoreEventType.h"
#include "resources/ResourceMgr.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Object.h"
#include "platform/engine/RectTransform.h"

#include <utility>
#include <vector>

namespace rpg {

void BattleFlyWordMgr::InitMgr() {
    // A second call keeps the existing HUD root, so its children survive.
    if (mHud) {
        return;
    }
    engine::GameObject* hud = engine::GameObject::Create("HudRoot");
    hud->transform()->SetParent(transform(), false);
    // NameToLayer gives a negative number for an unknown name; the new object then keeps its own
    // layer.
    if (const int ui = engine::LayerMask::NameToLayer("UI"); ui >= 0) {
        hud->set_layer(ui);
    }
    hud->AddComponent<engine::RectTransform>()->Stretch();
    mHud = hud;
    mHudVisible = hud->activeSelf();
}

void BattleFlyWordMgr::Clear() {
    bLoaded = false;
    bLoaded3d = false;
    engine::Transform* root = HudRootTrans();
    if (root == nullptr) {
        return;
    }
    // The children are gathered first, so the walk by index does not depend on how Destroy changes
    // the child list. The HUD root itself stays.
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < root->childCount(); ++i) {
        children.push_back(root->GetChild(i)->gameObject());
    }
    for (engine::GameObject* child : children) {
        engine::Object::Destroy(child);
    }
}

void BattleFlyWordMgr::SetHudVisible(bool visible, float /*recoverTime*/) {
    mHudVisible = visible;
    if (mHud) {
        mHud->SetActive(visible);
    }
}

// --- battle UI templates ---

namespace {

// One instance taken and given back, so that one waits in the pool. Nothing for a template that
// is not there.
void WarmPool(ResourceMgr& cache, const std::string& path, const std::string& name) {
    if (!cache.HasAsset(path, name)) {
        return;
    }
    if (const engine::Ref<engine::GameObject> go = cache.GetGoFromPool(path, name)) {
        cache.RecycleGO(path, name, go.get());
    }
}

} // namespace

// Built on the first call and kept, so the reference stays valid. PrecacheGo uses the same keys
// for the drops, "Battle/DropParnterExp" included; a changed spelling has to change in both
// places.
const std::vector<std::string>& BattleFlyWordMgr::TemplateNames() {
    static const std::vector<std::string> names = {
        "Battle/HPBar",    "Battle/FloatText", "Battle/FloatBuffText",  "Battle/SkillNameText", "Battle/RageImage",
        "Battle/DropGold", "Battle/DropExp",   "Battle/DropParnterExp", "Battle/DropItem",      "Battle/DropJobExp"};
    return names;
}

void BattleFlyWordMgr::StartLoad() {
    // Cleared before the request, because an answer inside LoadAsset sets it to true and the check
    // after the call relies on that to leave a finished id out of mLoadSeqId.
    bLoaded = false;
    bLoaded3d = true;
    using Objects = std::vector<engine::Ref<engine::GameObject>>;
    // The answer may come inside the request; the manager may be gone by a later one.
    const std::weak_ptr<const char> alive = mAlive;
    const std::int64_t seqId = ResourceMgr::Instance().LoadAsset<Objects>(
        [this, alive](const Objects&, const std::string&, const std::vector<std::string>&) {
            // Tested before this is touched: the weak pointer has expired once CancelLoad has
            // replaced mAlive or the manager is destroyed.
            if (!alive.expired()) {
                OnTemplatesLoaded();
            }
        },
        kTemplatePath, TemplateNames());
    // Kept only while the request waits, so that a later cancel never reaches another one.
    if (seqId != 0 && !bLoaded) {
        mLoadSeqId = seqId;
    }
}

void BattleFlyWordMgr::OnTemplatesLoaded() {
    mLoadSeqId = 0;
    bLoaded = true;
    ResourceMgr& cache = ResourceMgr::Instance();
    // Limits are set before the warm-up, so the instances given back already fall under them.
    for (const char* name : {kFloatText, kFloatBuffText}) {
        cache.SetGoPoolMaxCacheNum(kTemplatePath, name, c_max_battleFlyWordNum);
    }
    for (const char* name : {kFloatText, kFloatBuffText}) {
        WarmPool(cache, kTemplatePath, name);
    }
    BattleDropMgr::Instance().PrecacheGo();
}

void BattleFlyWordMgr::CancelLoad() {
    // Replacing the token expires the weak pointers held by earlier requests, so a late answer
    // does nothing even if its callback could not be removed. The char behind it is never read.
    mAlive = std::make_shared<const char>();
    // HasInstance is asked first, so that shutting down does not call on a resource manager that
    // is gone.
    if (mLoadSeqId != 0 && ResourceMgr::HasInstance()) {
        ResourceMgr::Instance().RemoveLoadingCb(mLoadSeqId);
    }
    mLoadSeqId = 0;
}

void BattleFlyWordMgr::Dispose() {
    // Runs before the base class disposes of the component, while the load id and token are still
    // there to use.
    CancelLoad();
    SingletonComponent<BattleFlyWordMgr>::Dispose();
}

void BattleDropMgr::PrecacheGo() {
    ResourceMgr& cache = ResourceMgr::Instance();
    const std::string& path = BattleFlyWordMgr::kTemplatePath;
    // Only the gold template gets its limit here; all five are warmed below.
    cache.SetGoPoolMaxCacheNum(path, "Battle/DropGold", c_max_cache_dropitem_num);
    for (const char* name :
         {"Battle/DropGold", "Battle/DropExp", "Battle/DropJobExp", "Battle/DropParnterExp", "Battle/DropItem"}) {
        WarmPool(cache, path, name);
    }
}

// --- end battle UI templates ---

void BattleDropMgr::Init() {
    EventMgr::AddEventListener(
        ECoreEventType::EID_DROP_ITEMS,
        EventDelegate<CoreEvent<std::vector<engine::Vector3>>>::Bind<&BattleDropMgr::OnDropItems>(this));
}

// Names the same event, method and object as Init, so the delegate built here stands for the one
// added there.
void BattleDropMgr::UnInit() {
    EventMgr::RemoveEventListener(
        ECoreEventType::EID_DROP_ITEMS,
        EventDelegate<CoreEvent<std::vector<engine::Vector3>>>::Bind<&BattleDropMgr::OnDropItems>(this));
}

void BattleDropMgr::GenerateDropItems(engine::Vector3 startPos, bool createGold, engine::Vector3 toGoldPos,
                                      bool createExp, engine::Vector3 toExpPos, bool createPartnerExp,
                                      engine::Vector3 toPartnerExpPos, bool createJobExp, engine::Vector3 toJobExpPos,
                                      float /*goldRange*/, float /*expRange*/,
                                      const std::vector<std::string>& itemIcons) {
    const std::pair<bool, engine::Vector3> targets[] = {{createGold, toGoldPos},
                                                        {createExp, toExpPos},
                                                        {createPartnerExp, toPartnerExpPos},
                                                        {createJobExp, toJobExpPos}};
    // One drop without an icon for each enabled target, then one per item icon: gold and exp with
    // two icons queue four drops. Items fly to the shared reward position, the others to their own
    // targets.
    for (const auto& [create, to] : targets) {
        if (create) {
            mDrops.push_back(Drop{startPos, to, {}});
        }
    }
    for (const std::string& icon : itemIcons) {
        mDrops.push_back(Drop{startPos, BattleMgr::s_reward_pos, icon});
    }
}

void BattleDropMgr::OnDropItems(const CoreEvent<std::vector<engine::Vector3>>& e) {
    for (const engine::Vector3& pos : e.Data()) {
        // Here the event's position is the start and the reward position the goal; three positions
        // queue three drops without icons.
        mDrops.push_back(Drop{pos, BattleMgr::s_reward_pos, {}});
    }
}

void BattleDropMgr::Update(float /*deltaTime*/) {
    ++mUpdateCount;
}

} // namespace rpg
