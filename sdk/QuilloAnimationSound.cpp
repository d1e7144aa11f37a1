#include "sdk/QuilloAnimationSound.h"

#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TarvelonLog.h"

bool QuilloAnimationSound::IsInGameSoundEnabled() {
    return engine::Preferences::GetInt("tarvelon_in_game_sound_enabled", 1) != 0;
}

void QuilloAnimationSound::PlaySound() {
    if (!_audioSource) {
        TarvelonLog::LogError("Audio", "AudioSource missing on " + gameObject->name);
        return;
    }
    if (ReadRemote(SdkRemoteKeys::AnimationSoundEnabled) && IsInGameSoundEnabled())
        _audioSource->Play();
}
