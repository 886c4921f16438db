// The music manager as Lua sees it.
//
//     local music = MusicMgr.Instance
//     music:PlayBGMusic("bgm_town")
//     music:PlayFightSound("hit", false)
//     music:PlayUISound("click", false)
//     local seq = music:PreloadFightSound({"hit", "slash"})
//     music.MusicVolume = 0.8
//     music:SaveSetting()
//     MusicMgr.music_battle_default = "bgm_battle"
#include "resources/LuaRegistrations.h"
#include "foundation/SingletonLua.h"
#include "resources/MusicMgr.h"

#include "platform/engine/AssetRecords.h"
#include "platform/engine/Audio.h"
#include "platform/lua/Class.h"

#include <optional>
#include <string>
#include <vector>

namespace rpg {
namespace {

using Names = std::vector<std::string>;

// The engine's audio classes that the manager hands to Lua and takes back.
void RegisterAudioClasses(luabind::State& state) {
    // Only a getter is given for length, so scripts can read it but not set it.
    luabind::Class<engine::AudioClip>(state, "AudioClip")
        .Base<engine::Asset>()
        .Property("length", [](const engine::AudioClip& c) { return c.length; });
    // The volume belongs to the class and not to one listener: a script writes
    // AudioListener.volume, and the value applies to everything heard. MusicMgr::InitMgr sets it
    // back to 1.
    luabind::Class<engine::AudioListener>(state, "AudioListener")
        .Base<engine::Component>()
        .StaticProperty(
            "volume", [] { return engine::AudioListener::volume(); },
            [](float v) { engine::AudioListener::set_volume(v); });
}

} // namespace

// Binds the manager's C++ interface to the Lua name MusicMgr. The audio classes come first because
// the manager's members use them: Listener returns an AudioListener, and one form of PlaySound
// takes an AudioClip.
void RegisterMusicMgrLua(luabind::State& state) {
    RegisterAudioClasses(state);

    luabind::Class<MusicMgr> cls(state, "MusicMgr");
    cls.Base<ComponentBase>();
    // The static fields are bound by address, so a name assigned in Lua lands in the C++ variable.
    // PlaySound and PlayUISound are each registered twice under one name, and the forms differ in
    // argument count: three or four for PlaySound, two or three for PlayUISound. Lambdas select
    // the C++ overload, since a plain member pointer would be ambiguous. Properties given only a
    // getter, such as Listener and CurrentMusicName, are read-only.
    AddSingletonComponentAccessors(cls)
        .StaticField("music_battle_default", &MusicMgr::music_battle_default)
        .StaticField("music_main_city", &MusicMgr::music_main_city)
        .StaticField("music_battle", &MusicMgr::music_battle)
        .Method("PlayBGMusic", &MusicMgr::PlayBGMusic)
        .Method("PlayBGMusicWithLoop", &MusicMgr::PlayBGMusicWithLoop)
        .Method("StopAllMusic", &MusicMgr::StopAllMusic)
        .Method("PlayFightSound", &MusicMgr::PlayFightSound)
        .Method("PlaySound", [](MusicMgr& self, const std::string& path, const std::string& audioName,
                                bool repeat) { self.PlaySound(path, audioName, repeat); })
        .Method("PlaySound", [](MusicMgr& self, engine::AudioClip* clip, bool removeall, bool repeat,
                                bool noclear) { self.PlaySound(clip, removeall, repeat, noclear); })
        .Method("PlayUISound",
                [](MusicMgr& self, const std::string& name, bool removeall) { self.PlayUISound(name, removeall); })
        .Method("PlayUISound", [](MusicMgr& self, const std::string& name, bool removeall,
                                  bool noclear) { self.PlayUISound(name, removeall, noclear); })
        // A missing array gives 0, as an empty one does.
        .Method("PreloadFightSound",
                [](MusicMgr& self, const std::optional<Names>& sounds) {
                    // The zero is spelled as a 64-bit integer to match the sequence id of the
                    // other branch. A script can therefore treat 0 as "no load to wait for",
                    // whether the array was missing, empty or held only names already cached or
                    // loading.
                    return sounds ? self.PreloadFightSound(*sounds) : std::int64_t{0};
                })
        .Method("PreloadUISound",
                [](MusicMgr& self, const std::optional<Names>& resAssets) {
                    // A missing array is ignored. There is no result to hand back, so a script
                    // cannot learn from this call whether a load was started.
                    if (resAssets) {
                        self.PreloadUISound(*resAssets);
                    }
                })
        .Method("RemoveSound", &MusicMgr::RemoveSound)
        .Method("RemoveAllSound", &MusicMgr::RemoveAllSound)
        .Method("Update", &MusicMgr::Update)
        .Method("Clean", &MusicMgr::Clean)
        .Method("CleanFightSound", &MusicMgr::CleanFightSound)
        .Method("CleanBGMusic", &MusicMgr::CleanBGMusic)
        .Method("CleanBeforeChangeScene", &MusicMgr::CleanBeforeChangeScene)
        .Method("SaveSetting", &MusicMgr::SaveSetting)
        .Property("Listener", &MusicMgr::Listener)
        .Property("MuteMusic", &MusicMgr::MuteMusic, &MusicMgr::set_MuteMusic)
        .Property("InternalMuteMusic", &MusicMgr::InternalMuteMusic, &MusicMgr::set_InternalMuteMusic)
        .Property("MuteSound", &MusicMgr::MuteSound, &MusicMgr::set_MuteSound)
        .Property("SoundVolume", &MusicMgr::SoundVolume, &MusicMgr::set_SoundVolume)
        .Property("MusicVolume", &MusicMgr::MusicVolume, &MusicMgr::set_MusicVolume)
        .Property("CurrentMusicName", &MusicMgr::CurrentMusicName);
}

} // namespace rpg
