// The resource cache as Lua sees it.
//
//     local rm = ResourceMgr.Instance
//     local seq = rm:LoadAssetSprite("Assets/Content/UI/Icons", ELoadType.UI,
//         function(sprite, seqId, path, userDatas, names) ... end, {"icon_sword"})
//     rm:LoadAssetTemplatesWithUserData(path, ELoadType.FX, {owner}, function(objs, seqId, path, userDatas, names)
//         ... end, {"hit", "miss"})                      -- userDatas comes back as the same table
//     rm:UnloadAssetBySeqId(seq)                         -- a cancelled request never calls back
//     rm:GetGOFromPool(FX, "hit", function(go) ... end)  -- from the pool at once, else after a load
//     rm:RecycleGO(FX, "hit", go)                        -- back under rm.PoolNode, or destroyed when full
//
// Every typed request returns its sequence id: 0 when it was answered or refused inside the call.
#include "resources/ResourceMgrLua.h"

#include "resources/LuaRegistrations.h"
#include "foundation/SingletonLua.h"
#include "resources/ResourceMgr.h"

#include "platform/engine/AssetRecords.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/Class.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::Ref;
using luabind::LuaFunction;
using luabind::LuaTable;
using Names = std::vector<std::string>;

// rm:Name(pathName, type, cb, assetNames) and rm:NameWithUserData(pathName, type, userDatas, cb, assetNames).
template <class T> void AddTyped(luabind::Class<ResourceMgr>& cls, const std::string& name, bool withUserData) {
    if (withUserData) {
        cls.Method(name, [](ResourceMgr& self, const std::string& pathName, ELoadType type, const LuaTable& userDatas,
                            const LuaFunction& cb, const Names& assetNames) {
            return self.LoadAsset<T>(LoadCallbackWithSeqIdFromLua<T>(cb, userDatas), pathName, type, {}, assetNames);
        });
    } else {
        cls.Method(name, [](ResourceMgr& self, const std::string& pathName, ELoadType type, const LuaFunction& cb,
                            const Names& assetNames) {
            return self.LoadAsset<T>(LoadCallbackWithSeqIdFromLua<T>(cb, LuaTable{}), pathName, type, {}, assetNames);
        });
    }
}

template <class T> void AddTypedPair(luabind::Class<ResourceMgr>& cls, const std::string& name) {
    AddTyped<T>(cls, name, false);
    AddTyped<T>(cls, name + "WithUserData", true);
}

// fn(instance), where the instance is nil when no template could be loaded.
ResourceMgr::PoolAction PoolActionFromLua(LuaFunction fn) {
    if (!fn.IsValid()) {
        return {};
    }
    return [fn = std::move(fn)](const Ref<engine::GameObject>& go) { (void)fn.Call(go); };
}

void AddPoolMembers(luabind::Class<ResourceMgr>& cls) {
    using Instances = ResourceMgr::Instances;
    cls.Method("GetGOFromPool",
               [](ResourceMgr& self, const std::string& path, const std::string& name, const LuaFunction& action) {
                   return self.GetGOFromPool(path, name, PoolActionFromLua(action));
               })
        .Method("GetGoesFromPool",
                [](ResourceMgr& self, const std::string& path, const Names& names, const LuaFunction& cb) {
                    return self.GetGoesFromPool(path, names, LoadCallbackFromLua<Instances>(cb));
                })
        .Method("GetGoFromPool", &ResourceMgr::GetGoFromPool)
        .Method("GetUIGoFromPool", &ResourceMgr::GetUIGoFromPool)
        .Method("SetGoPoolMaxCacheNum", &ResourceMgr::SetGoPoolMaxCacheNum)
        .Method("RecycleUIGO", &ResourceMgr::RecycleUIGO)
        .Method("RecycleGO", &ResourceMgr::RecycleGO)
        .Method("ReadResidentResCfg", &ResourceMgr::ReadResidentResCfg)
        .Method("IsResidentRes", [](const ResourceMgr& self, const std::string& path,
                                    const std::string& name) { return self.IsResidentRes(path, name); })
        .Method("IsResidentRes",
                [](const ResourceMgr& self, const std::string& fullPath) { return self.IsResidentRes(fullPath); })
        .Property("PoolNode", [](ResourceMgr& self) { return self.PoolNode(); });
}

} // namespace

void RegisterResourceMgrLua(luabind::State& state) {
    luabind::Enum<ELoadType>(state, "ELoadType",
                             {{"OTHER", ELoadType::OTHER},
                              {"UI", ELoadType::UI},
                              {"ACTOR", ELoadType::ACTOR},
                              {"FX", ELoadType::FX},
                              {"AssetBundle", ELoadType::AssetBundle}});

    luabind::Class<ResourceMgr> cls(state, "ResourceMgr");
    AddSingletonAccessors(cls).Constructor<>();

    AddTypedPair<Ref<engine::Sprite>>(cls, "LoadAssetSprite");
    AddTyped<std::vector<Ref<engine::Sprite>>>(cls, "LoadAssetSprites", false);
    AddTypedPair<Ref<engine::GameObject>>(cls, "LoadAssetTemplate");
    AddTypedPair<std::vector<Ref<engine::GameObject>>>(cls, "LoadAssetTemplates");
    AddTypedPair<std::vector<Ref<engine::RuntimeAnimatorController>>>(cls, "LoadAssetAnimatorControllers");
    AddTypedPair<Ref<engine::Material>>(cls, "LoadAssetMaterial");
    AddTypedPair<Ref<engine::Texture2D>>(cls, "LoadAssetTexture");

    cls.Method("FindSpriteByPathAndName", &ResourceMgr::FindSpriteByPathAndName)
        .Method("LoadABSync", &ResourceMgr::LoadABSync)
        .Method("GetAsset", &ResourceMgr::GetAsset)
        .Method("HasAsset", &ResourceMgr::HasAsset)
        .Method("RemoveLoadedResource", &ResourceMgr::RemoveLoadedResource)
        .Method("UnloadAssetBySeqId", &ResourceMgr::UnloadAssetBySeqId)
        .Method("FindShader", &ResourceMgr::FindShader)
        .Method("ClearAllResource", &ResourceMgr::ClearAllResource);
    AddPoolMembers(cls);
}

} // namespace rpg
