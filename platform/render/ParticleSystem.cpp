/*
 * Runs a count of particles forward in time. Update advances the simulated clock, drops the
 * particles that outlived startLifetime, then turns emission time into whole births, while Play,
 * Stop and Pause set the state it reads. The deque holds birth times in clock order, which is why
 * expiry looks only at the front.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"

namespace engine {

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& action) {
    if (!withChildren) {
        action(*this);
        return;
    }
    for (ParticleSystem* p : gameObject->GetComponentsInChildren<ParticleSystem>(true)) action(*p);
}

void ParticleSystem::Awake() {
    // Starts this effect alone, so a child's own playOnAwake decides for the child.
    if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        if (p.playing_ && !p.paused_) return;
        // A resume keeps the cycle time and the owed fraction; a start from stopped resets both.
        // Particles still alive stay either way.
        if (!p.paused_) {
            p.cycleTime_ = 0;
            p.emitDebt_ = 0;
        }
        p.playing_ = true;
        p.paused_ = false;
        p.emitting_ = true;
        ++p.playCount_;
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& p) {
        p.playing_ = p.paused_ = p.emitting_ = false;
        if (behavior == StopBehavior::StopEmittingAndClear) p.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        if (p.playing_) p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    Birth(count);
}

void ParticleSystem::Birth(int count) {
    // Births over the cap are dropped, not postponed, since Update has already taken them off the
    // debt.
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i)
        particles_.push_back(clock_);
}

void ParticleSystem::Update() {
    if (paused_) return;
    const double dt =
        double(useUnscaledTime ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime) *
        double(simulationSpeed);
    if (dt <= 0) return;
    clock_ += dt;
    while (!particles_.empty() && clock_ - particles_.front() >= double(startLifetime))
        particles_.pop_front();
    // Expiry comes before this return, so particles left by Stop or born by Emit still age away.
    if (!playing_) return;
    if (emitting_) {
        double emitFor = dt;
        cycleTime_ += dt;
        if (!loop && cycleTime_ >= double(duration)) {
            // Only the part of the frame inside the cycle emits: with duration 5, cycleTime_ 4.9
            // and dt 0.3, the time reaches 5.2 and emitFor drops to 0.1.
            emitFor -= cycleTime_ - double(duration);
            cycleTime_ = double(duration);
            emitting_ = false;
        } else if (loop && duration > 0 && cycleTime_ >= double(duration)) {
            // Below one cycle the remainder is the value itself.
            cycleTime_ = std::fmod(cycleTime_, double(duration));
        }
        // At 10 particles a second, a dt of 0.25 adds 2.5: two are born and 0.5 is carried over.
        emitDebt_ += std::max(0.0, emitFor) * double(emissionRate);
        // A debt in [0, 2^31) floors by truncation, sparing the library call
        // in the frames (most of them) that owe less than one particle.
        const int born = emitDebt_ >= 0.0 && emitDebt_ < 2147483648.0 ? int(emitDebt_)
                                                                      : int(std::floor(emitDebt_));
        emitDebt_ -= born;
        if (born > 0) Birth(born);
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
