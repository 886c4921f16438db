// A registry of map records by scene type. Nothing in the battles builds one; it is kept for
// the game's own screens.
#pragma once

#include "battle/SceneItem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rpg {

class SceneData {
public:
    static constexpr std::int32_t SCENE_TYPE_COMMON = 1;

    SceneData() = default;

    [[nodiscard]] const std::shared_ptr<SceneItem>& CurSceneItem() const noexcept { return m_CurSceneItem; }
    void set_CurSceneItem(std::shared_ptr<SceneItem> value) { m_CurSceneItem = std::move(value); }

    // The first listed map of that id, or null; the type is not used.
    [[nodiscard]] std::shared_ptr<SceneItem> GetSceneItem(std::int32_t type, std::int32_t id) const;
    // The first level of that id over the listed maps in order, or null.
    [[nodiscard]] std::shared_ptr<LevelItem> GetLevelByID(std::int32_t id) const;
    [[nodiscard]] std::string GetSceneTypeDes(std::int32_t type) const;
    [[nodiscard]] const std::vector<std::shared_ptr<SceneItem>>& GetSceneItemsByType(std::int32_t type) const;
    [[nodiscard]] std::int32_t GetSceneCount(std::int32_t type) const;
    // The levels of all listed maps that were passed.
    [[nodiscard]] std::int32_t GetPassLevelCount(std::int32_t type) const;
    [[nodiscard]] bool IsGotSceneList(std::int32_t type) const;
    void ResetDictGotSceneFlags(std::int32_t type);
    // A new map record, not listed.
    [[nodiscard]] std::shared_ptr<SceneItem> GetSceneFromConfig(std::int32_t sceneId) const;
    void ClearDict();
    // Once: disposes the current and every listed map and forgets them and the flags.
    void Dispose();

    std::int32_t mCurrentLevelTurn = 1;
    bool mbDisposed = false;
    std::vector<std::shared_ptr<SceneItem>> mSceneItems;
    std::map<std::int32_t, bool> mDictGotSceneFlags;
    std::shared_ptr<SceneItem> m_CurSceneItem;
};

} // namespace rpg
