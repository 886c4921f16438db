/*
 * Fades an audio source by writing a blend of two volumes each time the base tween samples. Reads
 * and writes both go through one cached lookup, so an object without a source reads as volume 0
 * and ignores writes.
 */
#include "ui/TweenVolume.h"

#include "foundation/DebugHelper.h"

namespace rpg {

engine::AudioSource* TweenVolume::audioSource() {
    if (mSource == nullptr) {
        mSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
        if (mSource == nullptr) {
            DebugHelper::LogError("TweenVolume needs an AudioSource on '{0}'", name());
            set_enabled(false);
        }
    }
    return mSource.get();
}

float TweenVolume::value() {
    engine::AudioSource* source = audioSource();
    return source != nullptr ? source->volume() : 0.0f;
}

void TweenVolume::set_value(float volume) {
    if (engine::AudioSource* source = audioSource()) {
        source->set_volume(volume);
    }
}

TweenVolume* TweenVolume::Begin(engine::GameObject* go, float duration, float targetVolume) {
    TweenVolume* comp = Tweener::Begin<TweenVolume>(go, duration);
    if (comp != nullptr) {
        // Harmless even after a jump: at factor 1 the start has no weight.
        comp->from = comp->value();
        comp->to = targetVolume;
        // The base jumped to the end before the new end was known.
        if (duration <= 0.0f) {
            comp->Sample(1.0f, true);
            comp->set_enabled(false);
        }
    }
    return comp;
}

void TweenVolume::OnUpdate(float factor, bool /*isFinished*/) {
    // At factor 0 this gives exactly from and at 1 exactly to; 0.25 between 1 and 0 gives 0.75.
    set_value(from * (1.0f - factor) + to * factor);
}

} // namespace rpg
