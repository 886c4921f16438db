// The queue of sound requests made by AudioAttach emitters.
#pragma once

#include "foundation/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rpg {

struct AudioItem {
    std::uint64_t mReqOrder = 0;
    std::string clipName;
    std::string clipPackageName;
    bool repeat = false;

    [[nodiscard]] std::uint64_t ReqOrder() const noexcept { return mReqOrder; }
};

// Nothing plays the queued requests one by one; they wait until the music manager's fight
// sound clean empties both lists. Each list keeps at most kMaxQueued entries, dropping the
// oldest, so emitters cannot grow it without end between cleans.
class AudioProxy : public Singleton<AudioProxy> {
public:
    static constexpr std::size_t kMaxQueued = 256;

    // The next order number, rising by one per request.
    static inline std::uint64_t s_AudioAttackOrder = 1;
    // Puts the order number back to its start-up value.
    static void ResetStatics();

    AudioProxy();

    // Queues a request; returns its order number.
    std::uint64_t Add(const std::string& clipName, const std::string& clipPackageName, bool repeat);
    void Cancel(const std::string& clipName);
    // Empties both lists.
    void Clear() noexcept;

    [[nodiscard]] const std::vector<AudioItem>& audioClips() const noexcept { return mAudioClips; }
    [[nodiscard]] const std::vector<std::string>& cancelClips() const noexcept { return mCancelClips; }

private:
    std::vector<AudioItem> mAudioClips;
    std::vector<std::string> mCancelClips;
};

} // namespace rpg
