// The root object of the main scene: every component manager hangs on its engine object.
#pragma once

#include "foundation/SingletonComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rpg {

class MainCharacter;

// Wakes first in the main scene, becomes the process-wide root object and survives
// every later scene load. Its start turns file logging on.
class GameMgr : public SingletonComponent<GameMgr> {
public:
    void Awake() override;
    void Start() override;
    // The per-frame step: the timer service (normal timers, server clock), then the network
    // manager once it exists.
    void Update() override;

    // Adds the logger component to this object when missing, enables logging and begins the log files.
    void StartLog();

    // A routine on this object: a frame later the engine unloads the assets nothing uses any
    // more; once that is done the runtime collects what nothing refers to.
    void CleanUnusedAssets();

    [[nodiscard]] bool bInited() const noexcept { return m_bInited; }

    // The configuration's language key; Lua changes the language through it.
    [[nodiscard]] const std::string& CurLangKey() const noexcept;
    void set_CurLangKey(std::string value);
    // The seed of the current battle: every battle start stores its seed here.
    static inline std::int32_t RandSeed = 100000;
    // The statics back to their start-up values.
    static void ResetStatics();

    // The player's character record of this login; none before the Lua login.
    [[nodiscard]] const std::shared_ptr<MainCharacter>& CharacterInfo() const noexcept { return mCharacterInfo; }
    std::shared_ptr<MainCharacter> mCharacterInfo;

private:
    bool m_bInited = false;
};

} // namespace rpg
