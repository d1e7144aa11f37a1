/*
 * Checks the audio source first, so a missing one is logged even when sound is switched off, then
 * asks both switches before playing.
 */
#include "sdk/QuilloAnimationSound.h"

#include "platform/GameObject.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonLog.h"

void QuilloAnimationSound::PlaySound() {
    if (!_audioSource) {
        TarvelonLog::LogError("Audio", "AudioSource missing on " + gameObject->name);
        return;
    }
    if (ReadRemote(SdkRemoteKeys::AnimationSoundEnabled) && Tarvelon::IsInGameSoundEnabled())
        _audioSource->Play();
}
