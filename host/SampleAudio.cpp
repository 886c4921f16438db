/*
 * Drives the music manager on a timetable that starts when a named scene has loaded. Start sets up
 * the manager and subscribes to the scene event; OnSceneLoaded starts the music and fixes the time
 * base from which Update schedules the bursts and the one music switch. On quitting, the settings
 * are saved and the outcome is printed.
 */
#include "host/SampleAudio.h"

#include "foundation/ECoreEventType.h"
#include "foundation/StringUtil.h"
#include "resources/GameSettings.h"
#include "resources/MusicMgr.h"

#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace host {
namespace {

using Listener = rpg::EventMgr::CoreEventDelegate<std::string>;

// Adding and removing both build their delegate here, so the two always name the same object and
// method.
Listener Bound(SampleAudio* self) { return Listener::Bind<&SampleAudio::OnSceneLoaded>(self); }

// Blank entries are dropped after trimming: "a, ,b" gives "a" and "b".
std::vector<std::string> SplitNames(const std::string& names) {
    std::vector<std::string> out;
    std::stringstream in(names);
    for (std::string name; std::getline(in, name, ',');) {
        name = rpg::StringUtil::Trim(name);
        if (!name.empty()) out.push_back(name);
    }
    return out;
}

} // namespace

void SampleAudio::Register() {
    engine::ComponentRegistry::Register<SampleAudio>("SampleAudio")
        .Field("sceneName", &SampleAudio::sceneName)
        .Field("music", &SampleAudio::music)
        .Field("nextMusic", &SampleAudio::nextMusic)
        .Field("switchAfter", &SampleAudio::switchAfter)
        .Field("fightSounds", &SampleAudio::fightSounds)
        .Field("burst", &SampleAudio::burst)
        .Field("musicVolume", &SampleAudio::musicVolume);
}

void SampleAudio::Start() {
    rpg::MusicMgr::Instance()->InitMgr();
    m_listening = rpg::EventMgr::AddEventListener<std::string>(rpg::ECoreEventType::EID_Scene_Loaded, Bound(this));
}

void SampleAudio::OnDestroy() {
    if (m_listening) {
        rpg::EventMgr::RemoveEventListener<std::string>(rpg::ECoreEventType::EID_Scene_Loaded, Bound(this));
        m_listening = false;
    }
}

void SampleAudio::OnSceneLoaded(const rpg::CoreEvent<std::string>& e) {
    // m_started makes this happen once; loading the same scene again does not restart the music or
    // the clock.
    if (m_started || e.Data() != sceneName || !rpg::MusicMgr::HasInstance()) return;
    m_started = true;
    m_startedAt = engine::Time::timeAsDouble();
    // The first burst is due at once, in the next Update.
    m_nextBurst = m_startedAt;
    rpg::MusicMgr& mgr = *rpg::MusicMgr::Instance();
    rpg::MusicMgr::music_battle_default = music;
    mgr.PlayBGMusic(rpg::MusicMgr::music_battle_default);
    mgr.PreloadFightSound(SplitNames(fightSounds));
}

void SampleAudio::Update() {
    if (!m_started || !rpg::MusicMgr::HasInstance()) return;
    rpg::MusicMgr& mgr = *rpg::MusicMgr::Instance();
    const double now = engine::Time::timeAsDouble();
    const std::vector<std::string> sounds = SplitNames(fightSounds);
    // The small tolerance lets a clock that lands just short of the due time through rounding
    // still count as on time.
    if (!sounds.empty() && now + 1e-6 >= m_nextBurst) {
        // A burst of identical hits within one step plays one sound.
        for (int i = 0; i < burst; ++i) mgr.PlayFightSound(sounds.front(), false);
        for (std::size_t i = 1; i < sounds.size(); ++i) mgr.PlayFightSound(sounds[i], false);
        // Counting from the planned time and not from now avoids drift: a start at 10.0 gives
        // bursts due at 11.0 and 12.0 even if frames run late.
        m_nextBurst += 1.0;
    }
    // The volume is changed only together with the switch, so an empty nextMusic leaves it alone
    // too.
    if (!m_switched && !nextMusic.empty() && now + 1e-6 >= m_startedAt + switchAfter) {
        m_switched = true;
        mgr.PlayBGMusic(nextMusic);
        if (musicVolume >= 0.0f) mgr.set_MusicVolume(musicVolume);
    }
}

void SampleAudio::OnApplicationQuit() {
    if (!rpg::MusicMgr::HasInstance()) return;
    rpg::MusicMgr& mgr = *rpg::MusicMgr::Instance();
    const rpg::GameSettings& settings = rpg::GameSettings::Instance();
    // Read before saving, as the printed word compares both moments: changed before and no longer
    // changed after means "saved", still changed means "not saved".
    const bool changed = settings.SettingChanged();
    mgr.SaveSetting();
    std::printf("rpg-host: music %s; settings %s (music %s %.2f, sounds %s %.2f, graphics level %d, quality level %d)\n",
                mgr.CurrentMusicName().empty() ? "none" : mgr.CurrentMusicName().c_str(),
                changed ? (settings.SettingChanged() ? "not saved" : "saved") : "unchanged",
                settings.MusicMute() ? "muted" : "on", static_cast<double>(settings.MusicVolume()),
                settings.SoundMute() ? "muted" : "on", static_cast<double>(settings.SoundVolume()),
                settings.GraphicLevel(), engine::QualitySettings::GetQualityLevel());
    std::fflush(stdout);
}

} // namespace host
