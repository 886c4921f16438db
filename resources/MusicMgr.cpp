/*
 * Turns requests for music and sounds by name into audio sources on two child objects, one for
 * music and one for sounds. A request is served from a clip cache or goes to ResourceMgr, whose
 * callback stores the clip and, for a play request, starts it. Sounds get a source each, which
 * Update removes once it has finished. Music goes through the SwitchMusic coroutine, which fades
 * out the old source, waits until it is gone, then adds and fades in the new one. InitMgr must run
 * first, since playing does nothing without the child objects.
 */
#include "resources/MusicMgr.h"

#include "foundation/DebugHelper.h"
#include "resources/AudioProxy.h"
#include "resources/GameSettings.h"
#include "resources/ResourceMgr.h"
#include "ui/TweenVolume.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace rpg {
namespace {

// Used in two ways: a fade-in starts from this level, and the volume setters mute sources whose
// volume falls below it.
constexpr float kAudibleVolume = 0.01f;
constexpr float kSweepInterval = 1.0f;

// The length is compared first because std::equal reads four characters of "none" whatever the
// name holds. So "None" and "NONE" match, "none1" does not. The cast to unsigned char is needed
// because tolower is undefined for negative char values.
bool IsNoneName(const std::string& name) {
    return name.size() == 4 && std::equal(name.begin(), name.end(), "none", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// A child of parent with that name, made when missing, so that a second set-up adds nothing.
engine::GameObject* ChildObject(engine::Transform* parent, const char* name) {
    if (engine::Transform* found = parent->Find(name)) {
        return found->gameObject();
    }
    engine::GameObject* child = engine::GameObject::Create(name);
    child->transform()->SetParent(parent, false);
    return child;
}

// Skips references whose source has been destroyed but which the next sweep has yet to take out of
// the list, so callers get no null pointers.
std::vector<engine::AudioSource*> Live(const std::vector<engine::Ref<engine::AudioSource>>& list) {
    std::vector<engine::AudioSource*> out;
    for (const auto& source : list) {
        if (source != nullptr) {
            out.push_back(source.get());
        }
    }
    return out;
}

} // namespace

// --- set-up and tear-down ---

void MusicMgr::ResetStatics() {
    music_battle_default.clear();
    music_main_city.clear();
    music_battle.clear();
}

void MusicMgr::InitMgr() {
    SingletonComponent<MusicMgr>::InitMgr();
    mBgMusic = engine::Ref<engine::GameObject>(ChildObject(transform(), "MusicMgr_BgMusic"));
    mSound = engine::Ref<engine::GameObject>(ChildObject(transform(), "MusicMgr_Sound"));

    // An existing listener is reused, so a second call does not add another. The listener volume
    // is fixed at full, which leaves loudness to the volume of each source.
    engine::AudioListener* listener = GetComponent<engine::AudioListener>();
    if (listener == nullptr) {
        listener = gameObject()->AddComponent<engine::AudioListener>();
    }
    m_currentListener = engine::Ref<engine::AudioListener>(listener);
    engine::AudioListener::set_volume(1.0f);

    // The settings store mutes while the fields store "may play", hence the negation. The fields
    // are written directly rather than through the setters, which would return early or write the
    // same values back to GameSettings.
    GameSettings& settings = GameSettings::Instance();
    mIsPlayBgMusic = !settings.MusicMute();
    mIsPlaySoundEffect = !settings.SoundMute();
    mSoundVolume = settings.SoundVolume();
    mMusicVolume = settings.MusicVolume();
}

void MusicMgr::Dispose() {
    SingletonComponent<MusicMgr>::Dispose();
    Clean();
    SaveSetting();
}

void MusicMgr::SaveSetting() {
    GameSettings::Instance().Save();
}

// --- sounds ---

bool MusicMgr::NameSlots::contains(std::string_view name) const noexcept {
    // Only the first m_count slots count as held; later ones keep old text. After "hit" and
    // "slash", a clear and an insert of "click", slot 0 holds "click" and slot 1 still "slash",
    // but "slash" is not found.
    return std::find(m_names.begin(), m_names.begin() + static_cast<std::ptrdiff_t>(m_count), name) !=
           m_names.begin() + static_cast<std::ptrdiff_t>(m_count);
}

void MusicMgr::NameSlots::insert(std::string_view name) {
    if (contains(name)) {
        return;
    }
    // A slot is added only when all are taken; otherwise assign overwrites an old string and can
    // reuse its buffer.
    if (m_count == m_names.size()) {
        m_names.emplace_back();
    }
    m_names[m_count++].assign(name);
}

void MusicMgr::PlaySound(std::string_view path, const std::string& audioName, bool repeat) {
    if (audioName.empty() || IsNoneName(audioName) || mLatestPlaySoundSet.contains(audioName)) {
        return;
    }
    // The name is noted before the cache is looked at, so a repeat in the same fixed step is
    // dropped whether the clip is cached, loading or unknown.
    mLatestPlaySoundSet.insert(audioName);
    if (const auto cached = mAudioClipList.find(audioName); cached != mAudioClipList.end()) {
        PlaySound(cached->second.get(), false, repeat, false);
        return;
    }
    if (mLoadingFightSounds.contains(audioName)) {
        return;
    }
    // The mark does two jobs: it stops a second load of the same name, and it carries the repeat
    // flag to OnSoundArrived. It is set before the load starts, so the callback finds it however
    // early it comes.
    mLoadingFightSounds[audioName] = repeat;
    RequestSound(std::string(path), audioName);
}

void MusicMgr::PlayUISound(const std::string& name, bool removeall, bool noclear) {
    if (name.empty()) {
        return;
    }
    // The flag cannot travel with the load request, so the name is remembered here and
    // OnSoundArrived looks it up to choose the list for the new source.
    if (noclear) {
        mNoClearSoundNameSet.insert(name);
    }
    if (const auto cached = mAudioClipList.find(name); cached != mAudioClipList.end()) {
        PlaySound(cached->second.get(), removeall, false, noclear);
        return;
    }
    RequestSound(kUISoundPath, name);
}

// The callback holds an engine reference and tests it on arrival, because the manager may be
// destroyed while the load runs. The name comes back through the callback's own list, which must
// not be empty.
void MusicMgr::RequestSound(const std::string& path, const std::string& name) {
    const engine::Ref<MusicMgr> self(this);
    ResourceMgr::Instance().LoadAsset<ClipRef>(
        [self](const ClipRef& clip, const std::string&, const std::vector<std::string>& names) {
            if (self != nullptr && !names.empty()) {
                self->OnSoundArrived(clip, names);
            }
        },
        path, {name});
}

void MusicMgr::OnSoundArrived(const ClipRef& clip, const std::vector<std::string>& names) {
    const std::string& name = names.front();
    if (clip == nullptr) {
        mLoadingFightSounds.erase(name);
        return;
    }
    // Loads of one name can overlap: PlayUISound sets no loading mark, so two clicks before the
    // clip arrives start two loads. The first arrival caches and plays the clip, the second finds
    // it cached and stays silent.
    if (!mAudioClipList.contains(name)) {
        const auto loading = mLoadingFightSounds.find(name);
        const bool repeat = loading != mLoadingFightSounds.end() && loading->second;
        const bool noclear = mNoClearSoundNameSet.contains(name);
        // RemoveSound finds a source by the name of its clip, so the clip must carry the name it
        // was requested under.
        clip->set_name(name);
        mAudioClipList[name] = clip;
        PlaySound(clip.get(), false, repeat, noclear);
    }
    mLoadingFightSounds.erase(name);
}

void MusicMgr::PlaySound(engine::AudioClip* clip, bool removeall, bool repeat, bool noclear) {
    if (clip == nullptr || mSound == nullptr) {
        return;
    }
    if (removeall) {
        RemoveAllSound();
    }
    // A source per sound lets the same clip overlap itself and lets one sound be removed alone.
    // The source must end up in one of the two lists, since the sweep, the mute and the volume
    // setters reach it only through them.
    engine::AudioSource* source = mSound->AddComponent<engine::AudioSource>();
    if (source == nullptr) {
        return;
    }
    source->playOnAwake = false;
    source->clip = ClipRef(clip);
    source->loop = repeat;
    source->set_volume(mSoundVolume);
    source->mute = !mIsPlaySoundEffect;
    source->rolloffMode = engine::AudioRolloffMode::Linear;
    source->Play();
    (noclear ? mNoClearSoundList : mSoundList).emplace_back(source);
}

std::int64_t MusicMgr::PreloadFightSound(const std::vector<std::string>& sounds) {
    std::vector<std::string> names;
    for (const std::string& name : sounds) {
        if (name.empty() || mAudioClipList.contains(name) || mLoadingFightSounds.contains(name) || name == "none") {
            continue;
        }
        // Marking inside the loop also removes duplicates: for {"hit", "hit"} the second "hit"
        // finds the mark of the first and is skipped.
        mLoadingFightSounds[name] = false;
        names.push_back(name);
    }
    if (names.empty()) {
        return 0;
    }
    const engine::Ref<MusicMgr> self(this);
    return ResourceMgr::Instance().LoadAsset<std::vector<ClipRef>>(
        [self](const std::vector<ClipRef>& clips, const std::string&, const std::vector<std::string>& arrived) {
            if (self != nullptr) {
                self->OnSoundsPreloaded(clips, arrived);
            }
        },
        kFightSoundPath, names);
}

void MusicMgr::PreloadUISound(const std::vector<std::string>& resAssets) {
    // The cache refuses a whole request with a blank name and pairs names with clips only
    // when they are distinct, so those are left out.
    std::vector<std::string> names;
    for (const std::string& name : resAssets) {
        if (!name.empty() && !mAudioClipList.contains(name) &&
            std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    if (names.empty()) {
        return;
    }
    const engine::Ref<MusicMgr> self(this);
    ResourceMgr::Instance().LoadAsset<std::vector<ClipRef>>(
        [self](const std::vector<ClipRef>& clips, const std::string&, const std::vector<std::string>& arrived) {
            if (self != nullptr) {
                self->OnSoundsPreloaded(clips, arrived);
            }
        },
        kUISoundPath, names);
}

void MusicMgr::OnSoundsPreloaded(const std::vector<ClipRef>& clips, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // Names and clips are paired by index. A name beyond the end of the clips counts as
        // failed: nothing is cached, but its loading mark is still cleared so it can be asked for
        // again. try_emplace keeps a clip that was cached in the meantime.
        const ClipRef clip = i < clips.size() ? clips[i] : ClipRef();
        if (clip != nullptr) {
            clip->set_name(name);
            mAudioClipList.try_emplace(name, clip);
        }
        mLoadingFightSounds.erase(name);
    }
}

void MusicMgr::RemoveAllSound() {
    for (auto it = mSoundList.rbegin(); it != mSoundList.rend(); ++it) {
        if (*it != nullptr) {
            engine::Object::Destroy(*it);
        }
    }
    mSoundList.clear();
}

void MusicMgr::RemoveSound(const std::string& name) {
    for (std::vector<SourceRef>* list : {&mSoundList, &mNoClearSoundList}) {
        const auto found = std::find_if(list->begin(), list->end(), [&](const SourceRef& source) {
            return source != nullptr && source->clip != nullptr && source->clip->name() == name;
        });
        if (found != list->end()) {
            // The reference is copied before the erase, which invalidates the iterator it is read
            // from. The search ends at the first match, so of two sources playing "hit" one goes
            // on.
            const SourceRef source = *found;
            list->erase(found);
            engine::Object::Destroy(source);
            return;
        }
    }
}

void MusicMgr::SweepList(std::vector<SourceRef>& list) {
    // Going from the back keeps the indexes still to be visited valid after an erase. Destroy must
    // come before erase, because source refers to the list slot itself and would name the next
    // element afterwards.
    for (std::size_t i = list.size(); i-- > 0;) {
        const SourceRef& source = list[i];
        if (source == nullptr) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (!source->isPlaying()) {
            engine::Object::Destroy(source);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void MusicMgr::Update() {
    const float now = engine::Time::realtimeSinceStartup();
    // Real time keeps the sweep going when game time is scaled or paused. After a sweep at 10.0 a
    // frame at 11.0 does nothing, and one at 11.1 sweeps again.
    if (now - m_UpdateCD <= kSweepInterval) {
        return;
    }
    m_UpdateCD = now;
    SweepList(mSoundList);
    SweepList(mNoClearSoundList);
}

void MusicMgr::FixedUpdate() {
    mLatestPlaySoundSet.clear();
}

// --- music ---

void MusicMgr::PlayBGMusicWithLoop(const std::string& resName, bool isLoop) {
    if (mBgMusic == nullptr || resName.empty() || IsNoneName(resName)) {
        return;
    }
    mMusicStopped = false;
    if (mMusicList.contains(resName)) {
        // Asked for again while another music loads: that one must not start when it arrives.
        if (mCurrentMusicName != resName) {
            mPreviousMusicName = mCurrentMusicName;
            mCurrentMusicName = resName;
        }
        return;
    }
    // The name becomes current before the clip is at hand. OnMusicArrived compares against it, so
    // a request for a music already loading needs no second load: renaming the current music is
    // enough to have it start on arrival, with the loop flag of the first request.
    mPreviousMusicName = mCurrentMusicName;
    mCurrentMusicName = resName;
    if (const auto cached = mMusicClipList.find(resName); cached != mMusicClipList.end()) {
        StartSwitch(resName, cached->second, isLoop);
        return;
    }
    if (mLoadingAudioLoopInfo.contains(resName)) {
        return;
    }
    mLoadingAudioLoopInfo[resName] = isLoop;
    const engine::Ref<MusicMgr> self(this);
    ResourceMgr::Instance().LoadAsset<ClipRef>(
        [self, resName](const ClipRef& clip, const std::string&, const std::vector<std::string>&) {
            if (self != nullptr) {
                self->OnMusicArrived(clip, resName);
            }
        },
        kMusicPath, {resName});
}

void MusicMgr::OnMusicArrived(const ClipRef& clip, const std::string& requested) {
    const auto loading = mLoadingAudioLoopInfo.find(requested);
    const bool isLoop = loading == mLoadingAudioLoopInfo.end() || loading->second;
    if (loading != mLoadingAudioLoopInfo.end()) {
        mLoadingAudioLoopInfo.erase(loading);
    }
    if (clip == nullptr) {
        return;
    }
    if (mMusicClipList.contains(requested)) {
        DebugHelper::LogWarning("The audio {0} is existing", requested);
    } else {
        mMusicClipList[requested] = clip;
    }
    // The clip is now cached, but starts only if it is still wanted. If "a" is requested, then
    // "b", and "b" arrives first, "b" starts; "a" arrives later, differs from the current name and
    // is only kept.
    if (mMusicStopped || requested != mCurrentMusicName || mMusicList.contains(requested)) {
        return;
    }
    StartSwitch(requested, mMusicClipList[requested], isLoop);
}

// Replaces a switch that is still running. The clip goes into mSwitchClip before the coroutine
// starts, so that a fade-out ending meanwhile sees it in use and does not unload it.
void MusicMgr::StartSwitch(const std::string& key, const ClipRef& clip, bool isLoop) {
    if (mCurrMusicPlayer) {
        StopCoroutine(mCurrMusicPlayer);
    }
    mSwitchClip = clip;
    mCurrMusicPlayer = StartCoroutine(SwitchMusic(key, clip, isLoop));
}

// The key and clip are taken by value because the coroutine outlives the references StartSwitch
// was given.
engine::Routine MusicMgr::SwitchMusic(std::string key, ClipRef clip, bool isLoop) {
    if (clip == nullptr) {
        // The frame's wait lets StartSwitch store the coroutine handle first; cleared earlier, the
        // handle could be overwritten and a finished switch would look like a running one.
        co_yield nullptr;
        mCurrMusicPlayer = engine::Coroutine();
        mSwitchClip.reset();
        co_return;
    }
    engine::Coroutine lastStop;
    // The list is emptied before the fade-outs begin, so the old sources no longer count as
    // playing: their names can be requested again and MusicClipInUse does not find them there.
    const auto playing = std::exchange(mMusicList, {});
    for (const auto& [name, source] : playing) {
        lastStop = StartCoroutine(StopMusic(name, source, kMusicFadeOut));
    }
    if (lastStop) {
        co_yield lastStop;
    } else {
        co_yield nullptr;
    }
    co_yield nullptr;
    // Waits until the music object has no source left, since both fades tween the object and not a
    // particular source. This also covers a source whose fade-out was begun by an earlier,
    // replaced switch and which is no longer in mMusicList.
    while (mBgMusic != nullptr && mBgMusic->GetComponent<engine::AudioSource>() != nullptr) {
        co_yield nullptr;
    }
    if (mBgMusic == nullptr || clip == nullptr) {
        mCurrMusicPlayer = engine::Coroutine();
        mSwitchClip.reset();
        co_return;
    }
    engine::AudioSource* source = mBgMusic->AddComponent<engine::AudioSource>();
    if (source != nullptr) {
        source->playOnAwake = false;
        source->clip = clip;
        source->loop = isLoop;
        source->set_volume(mMusicVolume);
        source->mute = !mIsPlayBgMusic;
        // The fade-in sets its own low starting volume and calls Play. The source enters
        // mMusicList before mSwitchClip is released, so the clip counts as in use without a gap.
        StartCoroutine(FadeInMusic(kMusicFadeIn, SourceRef(source)));
        mMusicList[key] = SourceRef(source);
    }
    mSwitchClip.reset();
    co_yield nullptr;
    mCurrMusicPlayer = engine::Coroutine();
}

engine::Routine MusicMgr::StopMusic(std::string key, SourceRef source, float fadeTime) {
    if (source == nullptr) {
        co_return;
    }
    // The clip is held here because the source is destroyed by the end of the fade. Going from "a"
    // to "b", "a" is then unloaded and leaves the cache. If "a" is requested again before the fade
    // ends, it is the current name once more and stays.
    const ClipRef stopped = source->clip;
    co_yield StartCoroutine(FadeOutMusic(fadeTime, source));
    if (stopped == nullptr || MusicClipInUse(key, stopped.get())) {
        co_return;
    }
    stopped->UnloadAudioData();
    if (const auto cached = mMusicClipList.find(key); cached != mMusicClipList.end() && cached->second == stopped) {
        mMusicClipList.erase(cached);
    }
}

bool MusicMgr::MusicClipInUse(const std::string& key, const engine::AudioClip* clip) const {
    // The current name counts even when nothing plays: StopAllMusic leaves it set, so the clip of
    // the last music stays cached and can restart without a load.
    if (key == mCurrentMusicName || mSwitchClip.get() == clip) {
        return true;
    }
    return std::any_of(mMusicList.begin(), mMusicList.end(), [clip](const auto& entry) {
        return entry.second != nullptr && entry.second->clip.get() == clip;
    });
}

engine::Routine MusicMgr::FadeOutMusic(float fadeTime, SourceRef source) {
    // The volume tween is reused for the fade-out, which a volume write must not turn around.
    mFadeInTween.reset();
    const engine::Ref<TweenVolume> tween(TweenVolume::Begin(mBgMusic.get(), fadeTime, 0.0f));
    while (tween != nullptr && tween->enabled()) {
        co_yield nullptr;
    }
    if (source == nullptr) {
        co_return;
    }
    source->Stop();
    // The tween goes a frame before the source. SwitchMusic waits for the source to vanish, so a
    // new fade-in begins only after this tween has been given up.
    if (tween != nullptr) {
        engine::Object::Destroy(tween);
        co_yield nullptr;
    }
    engine::Object::Destroy(source);
}

engine::Routine MusicMgr::FadeInMusic(float fadeTime, SourceRef source) {
    if (source == nullptr) {
        co_return;
    }
    source->set_volume(kAudibleVolume);
    source->Play();
    const engine::Ref<TweenVolume> tween(TweenVolume::Begin(mBgMusic.get(), fadeTime, mMusicVolume));
    mFadeInTween = tween;
    while (tween != nullptr && tween->enabled()) {
        co_yield nullptr;
    }
    // A later fade may have replaced or cleared the field while this one waited, so it is reset
    // only if it still refers to this tween.
    if (mFadeInTween == tween) {
        mFadeInTween.reset();
    }
}

void MusicMgr::StopAllMusic() {
    // What is pending does not start afterwards: the switch under way ends here, and a music
    // still loading is only cached when it arrives.
    mMusicStopped = true;
    if (mCurrMusicPlayer) {
        StopCoroutine(mCurrMusicPlayer);
        mCurrMusicPlayer = engine::Coroutine();
    }
    mSwitchClip.reset();
    // The tween is removed first; left running, it would write the volume again after it has been
    // set to zero below.
    if (mBgMusic != nullptr) {
        if (TweenVolume* tween = mBgMusic->GetComponent<TweenVolume>()) {
            engine::Object::Destroy(tween);
        }
    }
    const auto playing = std::exchange(mMusicList, {});
    for (const auto& [name, source] : playing) {
        if (source != nullptr) {
            source->set_volume(0.0f);
        }
        StartCoroutine(StopMusic(name, source, 0.0f));
    }
}

// --- clearing ---

void MusicMgr::Clean() {
    // Only the references are dropped here. CleanBGMusic and CleanFightSound also unload the audio
    // data of the clips they remove.
    mAudioClipList.clear();
    mMusicClipList.clear();
}

void MusicMgr::CleanBGMusic() {
    for (const auto& [name, clip] : mMusicClipList) {
        if (clip != nullptr) {
            clip->UnloadAudioData();
        }
    }
    mMusicClipList.clear();
}

void MusicMgr::CleanFightSound() {
    if (AudioProxy::HasInstance()) {
        AudioProxy::Instance().Clear();
    }
    for (const SourceRef& source : mSoundList) {
        if (source != nullptr) {
            engine::Object::Destroy(source);
        }
    }
    mSoundList.clear();
    for (auto it = mAudioClipList.begin(); it != mAudioClipList.end();) {
        const engine::AudioClip* clip = it->second.get();
        // A clip stays only while a no-clear source is playing it. With "click" playing there and
        // "hit" cached, "hit" is unloaded and erased while "click" remains for the next clean.
        const bool kept = std::any_of(mNoClearSoundList.begin(), mNoClearSoundList.end(), [clip](const SourceRef& s) {
            return s != nullptr && s->isPlaying() && s->clip.get() == clip;
        });
        if (kept) {
            ++it;
            continue;
        }
        if (it->second != nullptr) {
            it->second->UnloadAudioData();
        }
        it = mAudioClipList.erase(it);
    }
}

void MusicMgr::CleanBeforeChangeScene() {
    CleanFightSound();
    CleanBGMusic();
}

// --- mute and volume ---

void MusicMgr::ApplyMusicMute() {
    for (const auto& [name, source] : mMusicList) {
        if (source != nullptr) {
            source->mute = !mIsPlayBgMusic || mInternalMuteMusic;
        }
    }
}

void MusicMgr::set_MuteMusic(bool value) {
    // The field has the opposite sense of the argument, so equality with its negation means no
    // change.
    if (value == !mIsPlayBgMusic) {
        return;
    }
    mIsPlayBgMusic = !value;
    ApplyMusicMute();
    GameSettings::Instance().set_MusicMute(value);
}

// A second mute beside the player's own: it is not written to GameSettings, so lifting it brings
// back what the player chose.
void MusicMgr::set_InternalMuteMusic(bool value) {
    if (value == mInternalMuteMusic) {
        return;
    }
    mInternalMuteMusic = value;
    ApplyMusicMute();
}

void MusicMgr::set_MuteSound(bool value) {
    if (value == !mIsPlaySoundEffect) {
        return;
    }
    mIsPlaySoundEffect = !value;
    for (const std::vector<SourceRef>* list : {&mSoundList, &mNoClearSoundList}) {
        for (const SourceRef& source : *list) {
            if (source != nullptr) {
                source->mute = value;
            }
        }
    }
    GameSettings::Instance().set_SoundMute(value);
}

void MusicMgr::set_SoundVolume(float value) {
    // NaN is turned away here because clamp would let it through. The comparison uses the value
    // before clamping, so 1.5 at full volume passes, becomes 1.0 and is applied again without
    // effect.
    if (std::isnan(value) || value == mSoundVolume) {
        return;
    }
    mSoundVolume = std::clamp(value, 0.0f, 1.0f);
    for (const std::vector<SourceRef>* list : {&mSoundList, &mNoClearSoundList}) {
        for (const SourceRef& source : *list) {
            if (source != nullptr) {
                source->set_volume(mSoundVolume);
                // A volume such as 0.005 also mutes the sources, and raising it later lifts that
                // mute unless sounds are switched off.
                source->mute = !mIsPlaySoundEffect || mSoundVolume < kAudibleVolume;
            }
        }
    }
    GameSettings::Instance().set_SoundVolume(mSoundVolume);
}

void MusicMgr::set_MusicVolume(float value) {
    if (std::isnan(value) || value == mMusicVolume) {
        return;
    }
    mMusicVolume = std::clamp(value, 0.0f, 1.0f);
    for (const auto& [name, source] : mMusicList) {
        if (source != nullptr) {
            source->set_volume(mMusicVolume);
            source->mute = !mIsPlayBgMusic || mMusicVolume < kAudibleVolume;
        }
    }
    if (mFadeInTween != nullptr && mFadeInTween->enabled()) {
        mFadeInTween->to = mMusicVolume;
    }
    GameSettings::Instance().set_MusicVolume(mMusicVolume);
}

// --- lookups ---

engine::AudioSource* MusicMgr::MusicSource(const std::string& name) const {
    // Looking up with find adds no entry for an unknown name, which the index operator would do.
    const auto found = mMusicList.find(name);
    return found != mMusicList.end() ? found->second.get() : nullptr;
}

engine::AudioClip* MusicMgr::CachedMusicClip(const std::string& name) const {
    const auto found = mMusicClipList.find(name);
    return found != mMusicClipList.end() ? found->second.get() : nullptr;
}

engine::AudioClip* MusicMgr::CachedSoundClip(const std::string& name) const {
    const auto found = mAudioClipList.find(name);
    return found != mAudioClipList.end() ? found->second.get() : nullptr;
}

// A finished sound stays in the list until the next sweep, so a source returned here is not
// necessarily playing.
std::vector<engine::AudioSource*> MusicMgr::SoundSources() const {
    return Live(mSoundList);
}

std::vector<engine::AudioSource*> MusicMgr::NoClearSoundSources() const {
    return Live(mNoClearSoundList);
}

} // namespace rpg
