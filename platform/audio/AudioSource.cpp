/*
 * Models playback as timers. Play and PlayOneShot start them, Update advances them by unscaled
 * time, and Stop, which OnDisable also calls, clears them. The main clip lives in playing_ and
 * time_, the one-shots in oneShotsLeft_, and paused_ freezes both.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/audio/AudioMixer.h"

namespace engine {

bool AudioSource::CanPlay(const char* what) const {
    if (IsActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource on '") + gameObject->name +
                 "' is disabled or inactive; " + what + " ignored");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (clip.IsEmpty()) {
        Log::Warning("AudioSource on '" + gameObject->name + "' has no clip to play");
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0.0f;
    ++playCount_;
    last_ = {clip.name, pitch, volume, engine::Time::time, false};
}

void AudioSource::PlayOneShot(const AudioClip& shot, float volumeScale) {
    if (!CanPlay("PlayOneShot") || shot.IsEmpty()) return;
    // paused_ is left as it is, so a shot requested during a pause waits for UnPause or Play.
    oneShotsLeft_.push_back(std::max(0.0f, shot.length));
    ++playCount_;
    last_ = {shot.name, pitch, volume * volumeScale, engine::Time::time, true};
}

void AudioSource::Stop() {
    // The play count and the last record survive a stop.
    playing_ = paused_ = false;
    time_ = 0.0f;
    oneShotsLeft_.clear();
}

void AudioSource::Pause() {
    if (IsPlaying()) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

bool AudioSource::IsPlaying() const {
    return !paused_ && (playing_ || !oneShotsLeft_.empty());
}

void AudioSource::SetTime(float seconds) {
    if (std::isnan(seconds)) return;
    // std::clamp needs its upper bound not to be below the lower one, hence the inner max for a
    // negative length.
    time_ = std::clamp(seconds, 0.0f, std::max(0.0f, clip.length));
}

float AudioSource::EffectiveVolume() const {
    if (mute) return 0.0f;
    float v = Mathf::Clamp01(volume);
    if (outputMixer && !outputGroup.empty()) v *= outputMixer->GroupGain(outputGroup);
    return v;
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.IsEmpty()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    if (paused_) return;
    // The absolute value makes pitch -2 run as fast as 2; at pitch 0 nothing advances.
    const float dt = engine::Time::unscaledDeltaTime * std::fabs(pitch);
    if (dt <= 0) return;
    for (float& left : oneShotsLeft_) left -= dt;
    std::erase_if(oneShotsLeft_, [](float left) { return left <= 0; });
    if (!playing_) return;
    time_ += dt;
    const float length = clip.length;
    if (time_ < length) return;
    if (loop && length > 0) {
        // The overshoot carries into the next round: at length 2, a time of 2.3 becomes 0.3.
        time_ = std::fmod(time_, length);
    } else {
        playing_ = false;
        time_ = 0.0f;
    }
}

}  // namespace engine
