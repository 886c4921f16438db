// The sample's stand-in for the battle states that drive the music manager: once the sample
// battle scene has loaded it starts the battle music, preloads the fight sounds and plays a
// burst of identical hits every second (one sound per fixed step), switches to the next music
// after a while, and changes the music volume as a player would. When the application quits
// it saves the settings, as the root object does, and tells on standard output what it saved.
#pragma once

#include "foundation/EventMgr.h"

#include "platform/engine/Component.h"

#include <string>

namespace host {

class SampleAudio : public engine::Component {
public:
    std::string sceneName;   // starts when this scene has loaded
    std::string music;       // the battle music
    std::string nextMusic;   // played switchAfter seconds later; none when empty
    float switchAfter = 2.0f;
    std::string fightSounds; // names separated by ","; the first is played in bursts
    int burst = 5;           // identical calls per second
    float musicVolume = -1.0f; // written once the music plays; left alone below 0

    static void Register();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void OnSceneLoaded(const rpg::CoreEvent<std::string>& e);

private:
    bool m_listening = false;
    bool m_started = false;
    bool m_switched = false;
    double m_startedAt = 0.0;
    double m_nextBurst = 0.0;
};

} // namespace host
