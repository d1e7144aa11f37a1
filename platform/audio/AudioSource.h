#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace engine {

class AudioMixer;

// A sound asset: its name and how long it plays at pitch 1.
struct AudioClip {
    std::string name;     // empty: no clip
    float length = 1.0f;  // seconds

    bool IsEmpty() const { return name.empty(); }
};

// Plays a clip on an object. Nothing is heard; the source keeps what a mixer
// would need (clip, position in it, volume, pitch, routing) and counts what it
// was asked to play. Playback runs on real time at the pitch's rate, so a
// clip ends after length / pitch seconds unless it loops; one-shots play over
// the main clip and end on their own. A source on an inactive object or a
// disabled one plays nothing, and disabling it stops it.
class AudioSource : public Component {
public:
    struct PlayRecord {
        std::string clip;
        float pitch = 1.0f;
        float volume = 1.0f;  // volume × one-shot scale
        double time = 0;      // game time of the request
        bool oneShot = false;
    };

    AudioClip clip;
    float volume = 1.0f;  // 0..1 when heard; other values are clamped
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;  // starts the clip whenever the source is enabled
    // The mixer group the source plays through, if any.
    std::shared_ptr<AudioMixer> outputMixer;
    std::string outputGroup;

    // Starts the clip from its beginning (restarting it when it plays).
    void Play();
    void PlayOneShot(const AudioClip& shot, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();

    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    // Seconds into the main clip.
    float Time() const { return time_; }
    void SetTime(float seconds);
    // Requests that played (Play and PlayOneShot), and the last of them.
    int PlayCount() const { return playCount_; }
    const PlayRecord& LastPlay() const { return last_; }
    // What a listener would hear: the volume through the mixer group; 0 when muted.
    float EffectiveVolume() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool CanPlay(const char* what) const;

    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    std::vector<float> oneShotsLeft_;  // seconds of clip left per one-shot
    int playCount_ = 0;
    PlayRecord last_;
};

}  // namespace engine
