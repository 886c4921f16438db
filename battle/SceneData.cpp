/*
 * Keeps one flat list of map records and answers lookups by scanning it from the start. The type
 * arguments matter only for the flags, which are kept per type. Disposal works once and passes
 * down to the maps.
 */
#include "battle/SceneData.h"

namespace rpg {

std::shared_ptr<SceneItem> SceneData::GetSceneItem(std::int32_t, std::int32_t id) const {
    // Entries are used without a null check, so a null record must not be listed.
    for (const std::shared_ptr<SceneItem>& item : mSceneItems) {
        if (item->MapId() == id) {
            return item;
        }
    }
    return nullptr;
}

std::shared_ptr<LevelItem> SceneData::GetLevelByID(std::int32_t id) const {
    for (const std::shared_ptr<SceneItem>& item : mSceneItems) {
        if (std::shared_ptr<LevelItem> level = item->GetLevelItem(id)) {
            return level;
        }
    }
    return nullptr;
}

std::string SceneData::GetSceneTypeDes(std::int32_t) const {
    return {};
}

const std::vector<std::shared_ptr<SceneItem>>& SceneData::GetSceneItemsByType(std::int32_t) const {
    return mSceneItems;
}

std::int32_t SceneData::GetSceneCount(std::int32_t) const {
    return static_cast<std::int32_t>(mSceneItems.size());
}

std::int32_t SceneData::GetPassLevelCount(std::int32_t) const {
    std::int32_t count = 0;
    for (const std::shared_ptr<SceneItem>& item : mSceneItems) {
        for (const std::shared_ptr<LevelItem>& level : item->LevelItems()) {
            if (level->HasPassed) {
                ++count;
            }
        }
    }
    return count;
}

bool SceneData::IsGotSceneList(std::int32_t type) const {
    const auto found = mDictGotSceneFlags.find(type);
    // A type without a flag reads as false, and find does not insert one.
    return found != mDictGotSceneFlags.end() && found->second;
}

void SceneData::ResetDictGotSceneFlags(std::int32_t type) {
    if (const auto found = mDictGotSceneFlags.find(type); found != mDictGotSceneFlags.end()) {
        found->second = false;
    }
}

// Each call reads the map's config afresh and returns a separate record.
std::shared_ptr<SceneItem> SceneData::GetSceneFromConfig(std::int32_t sceneId) const {
    return std::make_shared<SceneItem>(sceneId);
}

void SceneData::ClearDict() {
    // Drops the references without disposing the maps; the current map and the flags stay.
    mSceneItems.clear();
}

void SceneData::Dispose() {
    if (mbDisposed) {
        return;
    }
    if (m_CurSceneItem) {
        // The current map may be listed as well; its second Dispose in the loop below returns at
        // once.
        m_CurSceneItem->Dispose();
        m_CurSceneItem.reset();
    }
    for (const std::shared_ptr<SceneItem>& item : mSceneItems) {
        item->Dispose();
    }
    mSceneItems.clear();
    mDictGotSceneFlags.clear();
    mbDisposed = true;
}

} // namespace rpg
