/*
 * Loads a named scene through the asset manager and prints one line about its culling and about a
 * tile's lightmaps. Start subscribes to the scene-loaded event and then chains the bundle
 * dependencies, the resident bundles and the scene load, each begun from the callback of the one
 * before. The event for the awaited scene starts a coroutine that culls the scene, places the tile
 * and prints what both found. OnDestroy takes the listener off again.
 */
#include "host/SampleSceneLoader.h"

#include "battle/BaseBattleScene.h"
#include "foundation/ECoreEventType.h"
#include "presentation/BattleCamera.h"
#include "resources/AssetsMgr.h"
#include "resources/PrefabLightmapData.h"
#include "resources/SceneEvent.h"
#include "resources/SceneMgr.h"
#include "resources/SceneObjData.h"
#include "resources/Tree.h"

#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LightmapSettings.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"

#include <cstdio>

namespace host {
namespace {

using Listener = rpg::EventMgr::CoreEventDelegate<std::string>;

// Used for adding and for removing, so that both name the same method on the same object.
Listener Bound(SampleSceneLoader* self)
{
    return Listener::Bind<&SampleSceneLoader::OnSceneLoaded>(self);
}

} // namespace

void SampleSceneLoader::Register()
{
    engine::ComponentRegistry::Register<SampleSceneLoader>("SampleSceneLoader")
        .Field("sceneName", &SampleSceneLoader::sceneName)
        .Field("tilePath", &SampleSceneLoader::tilePath)
        .Field("tileName", &SampleSceneLoader::tileName);
}

void SampleSceneLoader::Start()
{
    // Without a scene name the component stays idle: no listener and no load, so OnDestroy has
    // nothing to undo.
    if (sceneName.empty()) {
        return;
    }
    // Subscribed before the loading begins, so that the event cannot come too early. The result is
    // kept so that OnDestroy removes only a listener that was really added.
    m_listening = rpg::EventMgr::AddEventListener<std::string>(rpg::ECoreEventType::EID_Scene_Loaded, Bound(this));
    // The callbacks may run after the component is gone. The reference then tests false and they
    // return, where a captured this would dangle.
    const engine::Ref<SampleSceneLoader> self(this);
    rpg::AssetsMgr::Instance()->InitDependenciesAsync([self](bool ok) {
        if (!self) {
            return;
        }
        if (!ok) {
            engine::Debug::LogError("SampleSceneLoader: the bundle dependencies could not be read");
            return;
        }
        // The flag handed to this callback is not looked at: the scene load follows whatever it
        // says, unlike the dependencies above, whose failure stops the chain.
        rpg::AssetsMgr::Instance()->InitResidentAssetBundleList([self](bool) {
            if (self) {
                rpg::SceneMgr::Instance().AsyncLoadMainScene(self->sceneName);
            }
        });
    });
}

void SampleSceneLoader::OnDestroy()
{
    if (m_listening) {
        rpg::EventMgr::RemoveEventListener<std::string>(rpg::ECoreEventType::EID_Scene_Loaded, Bound(this));
        m_listening = false;
    }
}

void SampleSceneLoader::OnSceneLoaded(const rpg::CoreEvent<std::string>& e)
{
    // The event carries the name of the scene that was loaded; one for another scene must not
    // start the report.
    if (e.Data() != sceneName) {
        return;
    }
    StartCoroutine(Report());
}

// One frame later, when the scene's components have started and placed their events.
engine::Routine SampleSceneLoader::Report()
{
    co_yield nullptr;
    // The two calls are arguments of one printf, and C++ leaves their order open, so neither may
    // depend on what the other did. Their temporary strings live until the printf returns.
    std::printf("rpg-host: scene %s loaded from its bundle; %s; %s\n", sceneName.c_str(), CullScene().c_str(),
                PlaceTile().c_str());
    std::fflush(stdout);
}

// What a normal battle's scene does once loaded: a tree over the scene root's area with every
// decoration below it, then one culling pass with the scene's camera.
std::string SampleSceneLoader::CullScene() const
{
    const engine::Scene scene = engine::SceneManager::GetSceneByName(sceneName);
    rpg::SceneRoot* root = nullptr;
    engine::Camera* camera = nullptr;
    for (engine::GameObject* go : scene.GetRootGameObjects()) {
        // The scene root must sit on a root object itself, while the camera may be on one or
        // anywhere below it. The first of each that is found is kept.
        if (root == nullptr) root = go->GetComponent<rpg::SceneRoot>();
        if (camera == nullptr) camera = go->GetComponentInChildren<engine::Camera>();
    }
    if (root == nullptr) {
        return "no scene root";
    }
    const auto decorations = root->gameObject()->GetComponentsInChildren<rpg::SceneObjData>(true);
    // A root that already has a tree keeps it, so its decorations are not inserted a second time.
    if (!decorations.empty() && !root->T()) {
        auto tree = std::make_shared<rpg::Tree>(root->mainBound);
        for (rpg::SceneObjData* obj : decorations) tree->InsertObj(obj);
        root->set_T(tree);
        root->set_InitEnd(true);
    }
    // Stays 0 without a tree or a camera, so a zero in the report can also mean that no culling
    // pass was run.
    int hidden = 0;
    if (root->T() && camera != nullptr) {
        rpg::BaseBattleScene battleScene;
        root->T()->TriggerMove(camera, &battleScene);
        for (const rpg::SceneObjData* obj : decorations) {
            // The pass leaves its result in the layer of the objects, so the count is read from
            // there after TriggerMove.
            if (obj->gameObject()->layer() == rpg::BattleCamera::hideLayer()) ++hidden;
        }
    }
    int events = 0;
    int shown = 0;
    for (const rpg::SceneEvent* event : root->gameObject()->GetComponentsInChildren<rpg::SceneEvent>(true)) {
        ++events;
        if (event->enabled()) ++shown;
    }
    int used = 0;
    for (const rpg::SceneObjData* obj : decorations) {
        if (obj->mbIsUsed) ++used;
    }
    return std::to_string(decorations.size()) + " decorations (" + std::to_string(used) + " culled), " +
           std::to_string(hidden) +
           " out of the camera's view; " + std::to_string(events) + " scene events, " + std::to_string(shown) +
           " placed and shown";
}

// Each early return gives a text of its own, so the report tells how far the placing came. The
// lightmaps are set up on an instance, not on the loaded prefab.
std::string SampleSceneLoader::PlaceTile() const
{
    if (tileName.empty()) {
        return "no runway tile";
    }
    const auto prefab = rpg::AssetsMgr::Instance()->LoadAssetSync<engine::GameObject>(tilePath, tileName);
    if (!prefab) {
        return "runway tile " + tileName + " not found";
    }
    engine::GameObject* tile = engine::Object::Instantiate(prefab.get());
    // A failed instantiation and a tile without the component end in the same text below.
    auto* lightmaps = tile != nullptr ? tile->GetComponent<rpg::PrefabLightmapData>() : nullptr;
    if (lightmaps == nullptr) {
        return "runway tile without lightmaps";
    }
    lightmaps->SetUpLightmap();
    return "runway tile lightmaps in place: " + std::to_string(engine::LightmapSettings::lightmaps().size()) +
           " entries for " + std::to_string(lightmaps->m_RendererInfo.size()) + " renderers";
}

} // namespace host
