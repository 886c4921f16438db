// Tweens the volume of the audio source on its own object.
#pragma once

#include "ui/Tweener.h"

#include "platform/engine/Audio.h"
#include "platform/engine/Ref.h"

namespace rpg {

class TweenVolume : public Tweener {
public:
    float from = 1.0f;
    float to = 1.0f;

    // The audio source of its own object, looked up when first needed (and again once the one
    // found is gone). Without one the error is logged and the tween disables itself.
    [[nodiscard]] engine::AudioSource* audioSource();
    // The source's volume; 0 without a source.
    [[nodiscard]] float value();
    void set_value(float volume);

    // Fades the source of go from its current volume to targetVolume over duration; with a
    // duration of 0 or less the target applies at once.
    static TweenVolume* Begin(engine::GameObject* go, float duration, float targetVolume);

    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

private:
    engine::Ref<engine::AudioSource> mSource;
};

} // namespace rpg
