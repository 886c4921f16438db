// A packed package with music, fight and UI sounds, a ready loader and a set-up music manager.
#pragma once

#include "resources/AssetsMgr.h"
#include "resources/MusicMgr.h"
#include "tests/fixtures/ContentPackage.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/Audio.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rpgtest {

// Music lasts long enough never to end during a test; sounds are short.
class MusicMgrTest : public FoundationTest {
protected:
    // Base members are constructed before this one, so temp already has its path when the package
    // is built from it.
    ContentPackage content{temp.path()};
    rpg::MusicMgr* mgr = nullptr;

    // The order matters: sources are written, packed, and only then does the loader read the
    // result, with the manager set up last. A failed ASSERT returns from here early and leaves mgr
    // null.
    void SetUp() override {
        FoundationTest::SetUp();
        for (const char* music : {"town", "forest", "cave"}) {
            // Lengths are in seconds, so 120 outlasts the few hundred frames a test runs.
            content.Source(std::string(rpg::MusicMgr::kMusicPath) + "/" + music + ".ogg", R"({"length": 120})");
        }
        content.Source(std::string(rpg::MusicMgr::kFightSoundPath) + "/hit.ogg", R"({"length": 0.3})");
        content.Source(std::string(rpg::MusicMgr::kFightSoundPath) + "/slash.ogg", R"({"length": 0.3})");
        content.Source(std::string(rpg::MusicMgr::kFightSoundPath) + "/NONE.ogg", R"({"length": 0.3})");
        content.Source(std::string(rpg::MusicMgr::kUISoundPath) + "/click.ogg", R"({"length": 0.2})");
        content.Source(std::string(rpg::MusicMgr::kUISoundPath) + "/open.ogg", R"({"length": 5})");
        const nlohmann::json plan = {{"bundles",
                                      {{{"directory", rpg::MusicMgr::kMusicPath}},
                                       {{"directory", rpg::MusicMgr::kFightSoundPath}},
                                       {{"directory", rpg::MusicMgr::kUISoundPath}}}}};
        ASSERT_TRUE(content.Pack(plan).ok);
        bool ready = false;
        // The callback writes to a local by reference, so the wait for it has to stay inside this
        // function.
        rpg::AssetsMgr::Instance()->InitDependenciesAsync([&](bool ok) { ready = ok; });
        ASSERT_TRUE(PumpUntil([&] { return ready; }));

        mgr = rpg::MusicMgr::Instance();
        mgr->InitMgr();
        // Messages logged during set-up are dropped, so MissingLogged counts only what the test
        // itself causes.
        log.Clear();
    }

    // The condition is checked before the first frame, so no frame runs when it already holds. The
    // last call covers a condition met by the final frame.
    static bool PumpUntil(const std::function<bool()>& done, int limit = 200) {
        for (int frame = 0; frame < limit && !done(); ++frame) {
            RunFrames(1);
        }
        return done();
    }

    // Frames run until the condition holds; -1 when it never does within the limit.
    static int FramesUntil(const std::function<bool()>& done, int limit = 200) {
        // Unlike PumpUntil, a frame runs before the first check, so the smallest answer is 1.
        for (int frame = 1; frame <= limit; ++frame) {
            RunFrames(1);
            if (done()) {
                return frame;
            }
        }
        return -1;
    }

    // At least one name must be neither cached nor loading, otherwise the preload answers 0 and
    // the first expectation fails.
    void CacheFightSounds(const std::vector<std::string>& names) {
        EXPECT_NE(mgr->PreloadFightSound(names), 0);
        EXPECT_TRUE(PumpUntil([&] {
            for (const std::string& n : names) {
                if (mgr->CachedSoundClip(n) == nullptr) {
                    return false;
                }
            }
            return true;
        }));
    }

    // Plays a music and waits until it has faded in completely.
    void PlayMusicToFullVolume(const std::string& name) {
        mgr->PlayBGMusic(name);
        ASSERT_TRUE(PumpUntil([&] {
            // Volumes are compared exactly, which relies on the fade ending on the target itself.
            // The null check comes first because the source appears only after the clip has
            // loaded.
            const engine::AudioSource* s = mgr->MusicSource(name);
            return s != nullptr && !mgr->IsSwitchingMusic() && s->volume() == mgr->MusicVolume();
        }));
    }

    [[nodiscard]] std::size_t Sounds() const { return mgr->SoundSources().size(); }
    [[nodiscard]] int MissingLogged(const std::string& name) const { return log.Count(engine::LogType::Error, name); }
};

} // namespace rpgtest
