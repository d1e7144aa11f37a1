/*
 * Drives a particle system through simulated time and checks how many particles live, when it
 * counts as emitting, playing or stopped, and how play and stop reach a child system. The fixture
 * owns one Engine and advances it in 0.1 s frames, so the expected counts follow from emission
 * rate times elapsed time.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace {

using namespace engine;

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystem* Make(bool loop, float duration, float rate, float lifetime,
                         bool playOnAwake = false) {
        Engine::BuildScope scope;  // fields set before it wakes, as in a scene
        auto* p = GameObject::Create("Confetti")->AddComponent<ParticleSystem>();
        p->loop = loop;
        p->duration = duration;
        p->emissionRate = rate;
        p->startLifetime = lifetime;
        p->playOnAwake = playOnAwake;
        return p;
    }
    void Seconds(float s) { engine.StepSeconds(s, 0.1f); }

    Engine engine;
};

TEST_F(ParticleSystemTest, OneShotEffectEmitsForItsDurationThenDies) {
    ParticleSystem* p = Make(false, 1.0f, 10, 0.5f);
    EXPECT_TRUE(p->IsStopped());
    p->Play();
    EXPECT_TRUE(p->IsPlaying());
    Seconds(0.5f);
    EXPECT_EQ(p->ParticleCount(), 5);
    Seconds(0.55f);
    EXPECT_FALSE(p->IsEmitting()) << "its one cycle is over";
    EXPECT_TRUE(p->IsPlaying()) << "while particles live it still plays";
    // The last particles are born near 1.0 s and live 0.5 s, so by about 1.55 s none is left.
    Seconds(0.5f);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_TRUE(p->IsStopped());
    EXPECT_EQ(p->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayStopAndChildren) {
    ParticleSystem* parent = Make(true, 1.0f, 10, 5, true);
    GameObject* childObject = GameObject::Create("Sparks", parent->transform);
    auto* child = childObject->AddComponent<ParticleSystem>();
    // The child is built outside a BuildScope, so this flag is set after the component was added;
    // the explicit Stop puts it at rest either way.
    child->playOnAwake = false;
    child->Stop();
    EXPECT_TRUE(parent->IsPlaying()) << "plays on awake";
    parent->Stop();
    EXPECT_FALSE(child->IsPlaying());
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_EQ(parent->PlayCount(), 2);
    parent->Play();
    EXPECT_EQ(parent->PlayCount(), 2) << "playing again while playing is no restart";
    Seconds(3);
    EXPECT_TRUE(parent->IsEmitting()) << "a loop keeps emitting";
    // 10 a second for 3 s, and with a lifetime of 5 s none has expired yet.
    EXPECT_EQ(parent->ParticleCount(), 30);
    parent->Stop(false);
    EXPECT_TRUE(child->IsPlaying()) << "only the parent was asked";
    EXPECT_TRUE(parent->IsAlive()) << "its particles fade out";
    parent->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(parent->IsStopped());
    EXPECT_TRUE(child->IsStopped());
}

TEST_F(ParticleSystemTest, EmitIsBoundedByMaxParticles) {
    // Rate 0 leaves Emit as the only source of particles: 80 are asked for, 50 are kept.
    ParticleSystem* p = Make(true, 1, 0, 1);
    p->maxParticles = 50;
    p->Emit(80);
    EXPECT_EQ(p->ParticleCount(), 50);
}

}  // namespace
