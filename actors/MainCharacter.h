// The player's character record for one login: the current map and level, the main hero and
// the team actors as Lua last described them, and their battle copies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace luabind {
class LuaTable;
}

namespace rpg {

class ActorData;
class HeroActorData;

namespace internal {
class LuaRow;
}

// Team actors belong to the actor registry, so the same hero and fellow records (and their pets)
// survive from one team update to the next. Main thread only.
class MainCharacter {
public:
    using Actors = std::vector<std::shared_ptr<ActorData>>;

    MainCharacter();
    ~MainCharacter();
    MainCharacter(const MainCharacter&) = delete;
    MainCharacter& operator=(const MainCharacter&) = delete;

    [[nodiscard]] std::int32_t CurMapId() const noexcept { return mCurMapId; }
    void set_CurMapId(std::int32_t value) noexcept { mCurMapId = value; }
    [[nodiscard]] std::int32_t CurLevelId() const noexcept { return mCurLevelId; }
    void set_CurLevelId(std::int32_t value) noexcept { mCurLevelId = value; }
    // The main hero, or none.
    [[nodiscard]] const std::shared_ptr<HeroActorData>& Actor() const noexcept { return mActorData; }
    [[nodiscard]] const Actors& TeamActors() const noexcept { return mTeamActors; }
    // The battle copy of the main hero, or none.
    [[nodiscard]] const std::shared_ptr<HeroActorData>& mBattleActor() const noexcept { return mBattleActorData; }

    // Rebuilds the team actors from Lua's team table: row 1 the main hero, the rows after it
    // fellows, each with its pet. A row without a "uid" or an "id" is skipped; a row that cannot
    // be built (row 1 without "jobId" or without a hero, a later row whose configuration id is
    // registered as another kind) is logged and skipped, and the rest of the team is still built.
    void SetTeamActors(const luabind::LuaTable& teamParam);
    // Fresh copies of the team actors (and their pets) through the JSON form, in the same list
    // object each time.
    const Actors& NormleBattleTeamActors();
    // Drops the main hero and empties the team actors.
    void Clear();
    // Once: empties the actor registry (without disposing its records), then Clear.
    void Dispose();

    std::int32_t mCurMapId = 0;
    std::int32_t mCurLevelId = 1;
    bool mbDisposed = false;
    std::shared_ptr<HeroActorData> mActorData;
    Actors mTeamActors;
    std::shared_ptr<HeroActorData> mBattleActorData;
    Actors mBattleTeamActors;
    // Nothing sets it; while true SetTeamActors does nothing.
    bool offline = false;

private:
    // The record of a row, or none (logged) when the row cannot be built.
    std::shared_ptr<ActorData> UpdateMainHero(const internal::LuaRow& row, const luabind::LuaTable& table,
                                              std::int64_t uid, std::int32_t id, std::int32_t lv);
    std::shared_ptr<ActorData> UpdateFellow(const internal::LuaRow& row, std::size_t index, std::int64_t uid,
                                            std::int32_t id, std::int32_t lv);
    static void LinkPet(const internal::LuaRow& row, ActorData& record);
};

} // namespace rpg
