#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/audio/AudioSource.h"

// Plays the loader animation's sounds at the frames that carry one.
class QuilloAnimationSound : public engine::Component {
public:
    // Set in the scene; may be missing.
    engine::Ref<engine::AudioSource> _audioSource;

    // Silent when remote "animation_sound_enabled" is off or the player
    // switched the in-game sound off (Tarvelon::IsInGameSoundEnabled).
    void PlaySound();
};
