/*
 * Collects play requests and cancel names in two separate bounded lists, numbering each play
 * request from a shared static counter that Clear leaves alone.
 */
#include "resources/AudioProxy.h"

#include "foundation/StartUpValues.h"

namespace rpg {
namespace {

const internal::StartUpValues kStartUp{AudioProxy::s_AudioAttackOrder};

template <class T> void DropOldestWhenFull(std::vector<T>& list) {
    if (list.size() >= AudioProxy::kMaxQueued) {
        // At 256 entries this erases 256 - 256 + 1 = 1, so the push that follows ends at 256
        // again.
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - AudioProxy::kMaxQueued + 1));
    }
}

} // namespace

void AudioProxy::ResetStatics() {
    kStartUp.Restore();
}

AudioProxy::AudioProxy() {
    mAudioClips.reserve(20);
    mCancelClips.reserve(20);
}

std::uint64_t AudioProxy::Add(const std::string& clipName, const std::string& clipPackageName, bool repeat) {
    const std::uint64_t order = s_AudioAttackOrder++;
    DropOldestWhenFull(mAudioClips);
    mAudioClips.push_back({order, clipName, clipPackageName, repeat});
    return order;
}

// The name is only recorded; requests already queued for it stay in mAudioClips.
void AudioProxy::Cancel(const std::string& clipName) {
    DropOldestWhenFull(mCancelClips);
    mCancelClips.push_back(clipName);
}

void AudioProxy::Clear() noexcept {
    mAudioClips.clear();
    mCancelClips.clear();
}

} // namespace rpg
