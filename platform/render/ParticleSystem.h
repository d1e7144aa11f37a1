#pragma once

#include <deque>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

// The state of a particle effect. Particles are counted, not drawn: while
// emitting, `emissionRate` particles a second are born (up to
// `maxParticles` alive), each living `startLifetime` seconds. A looping effect
// emits until stopped; another stops emitting after `duration` and stops
// playing once its last particle is gone. Play, Stop, Pause and Clear act on
// the effects of the child objects too unless told otherwise.
class ParticleSystem : public Component {
public:
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    Color startColor = Color::white();
    float startLifetime = 5.0f;  // seconds
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    float emissionRate = 10.0f;  // particles per second
    float duration = 5.0f;       // seconds of emission of one cycle
    bool loop = true;
    bool playOnAwake = true;
    int maxParticles = 1000;
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Births `count` particles now, playing or not.
    void Emit(int count);

    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    bool IsEmitting() const { return playing_ && !paused_ && emitting_; }
    bool IsStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return int(particles_.size()); }
    // Seconds into the current cycle.
    float Time() const { return float(cycleTime_); }
    // How many times Play started the effect from stopped or paused.
    int PlayCount() const { return playCount_; }

    void Awake() override;
    void Update() override;

private:
    template <class F>
    void ForEach(bool withChildren, F&& action);
    void Birth(int count);

    std::deque<double> particles_;  // age clock value at each birth, oldest first
    double clock_ = 0;              // simulated seconds since the component woke
    double cycleTime_ = 0;
    double emitDebt_ = 0;  // fractional particles owed
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    int playCount_ = 0;
};

}  // namespace engine
