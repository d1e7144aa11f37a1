/*
 * Checks when an AudioSource plays, how long it lasts and how loud it is heard. The fixture makes
 * one source with a short clip, and the engine is stepped in frames of 0.1 s, so durations are
 * measured as counts of frames. The mixer test needs no frames, because the effective volume is
 * worked out from the current settings whenever it is read.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace {

using namespace engine;

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        source = GameObject::Create("Sound")->AddComponent<AudioSource>();
        source->playOnAwake = false;
        // An end that fell exactly on a frame boundary could land one frame early or late through
        // float rounding.
        source->clip = {"coin", 0.45f};  // off the 0.1 s frame grid
    }
    // Frames of 0.1 s until the source stops (or 100 frames).
    int FramesPlaying() {
        int frames = 0;
        // The limit keeps a source that never stops from hanging the test.
        while (source->IsPlaying() && frames < 100) {
            engine.Step(0.1f);
            ++frames;
        }
        return frames;
    }

    Engine engine;
    AudioSource* source;
};

TEST_F(AudioTest, ClipEndsAfterItsLengthAtThePitch) {
    struct Case {
        float length, pitch;
        int frames;
    };
    // The frame count is the length divided by the size of the pitch, rounded up to whole frames:
    // 0.42 s at pitch 0.5 lasts 0.84 s, so 9 frames. Pitch -1 lasts as long as pitch 1, and an
    // empty clip still counts as playing until the next frame.
    const Case cases[] = {
        {0.45f, 1, 5}, {0.45f, 2, 3}, {0.42f, 0.5f, 9}, {0.95f, -1, 10}, {0.0f, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        source->clip.length = c.length;
        source->pitch = c.pitch;
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(FramesPlaying(), c.frames);
        EXPECT_EQ(source->Time(), 0.0f);
    }
}

TEST_F(AudioTest, LoopKeepsPlayingUntilStopped) {
    source->loop = true;
    source->Play();
    engine.StepFrames(12, 0.1f);
    EXPECT_TRUE(source->IsPlaying());
    // 12 frames make 1.2 s, which is two full passes of 0.45 s and 0.3 s of the third.
    EXPECT_NEAR(source->Time(), 1.2f - 2 * 0.45f, 1e-4f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, PlayRestartsAndOneShotsOverlap) {
    source->Play();
    engine.StepFrames(3, 0.1f);
    source->Play();
    EXPECT_EQ(source->Time(), 0.0f);
    source->PlayOneShot({"pop", 1.95f}, 0.5f);
    // Two calls to Play and one one-shot. A restart counts as a new play.
    EXPECT_EQ(source->PlayCount(), 3);
    EXPECT_TRUE(source->LastPlay().oneShot);
    EXPECT_FLOAT_EQ(source->LastPlay().volume, 0.5f);
    EXPECT_EQ(FramesPlaying(), 20) << "the one-shot outlasts the clip";
    source->Play();
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, RealTimeDrivesPlayback) {
    Time::timeScale = 0;
    source->Play();
    // The count equals the one at normal time scale, so playback must advance by unscaled time.
    EXPECT_EQ(FramesPlaying(), 5) << "a paused game does not freeze sounds";
}

TEST_F(AudioTest, DisabledSourcePlaysNothingAndStopsWhenDisabled) {
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    LogCapture log;
    source->Play();
    source->PlayOneShot({"pop", 1});
    EXPECT_FALSE(source->IsPlaying());
    // The two refused calls are not counted, but each logs a line.
    EXPECT_EQ(source->PlayCount(), 1);
    EXPECT_EQ(log.Lines().size(), 2u);
    source->gameObject->SetActive(false);
    // Enabling the component is not enough while its object is inactive.
    source->SetEnabled(true);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled) {
    auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    EXPECT_FALSE(music->IsPlaying()) << "no clip, nothing to play";
    GameObject* go = GameObject::Create("Music2");
    // The object is inactive while the clip is assigned, so the source first becomes enabled with
    // a clip in place. The source above was enabled before it had one.
    go->SetActive(false);
    auto* second = go->AddComponent<AudioSource>();
    second->clip = {"theme", 60};
    go->SetActive(true);
    EXPECT_TRUE(second->IsPlaying());
}

TEST_F(AudioTest, MixerParametersAndGroupVolume) {
    auto mixer = std::make_shared<AudioMixer>("Game");
    mixer->AddGroup("Sound", "SoundVolume");
    mixer->AddGroup("Music", "MusicVolume");
    source->outputMixer = mixer;
    source->outputGroup = "Sound";
    source->volume = 0.8f;

    struct Case {
        float db;
        float heard;
    };
    // Decibels become a factor of 10^(dB/20), so -6.0206 dB halves the volume from 0.8 to 0.4.
    const Case cases[] = {{0, 0.8f}, {-80, 0}, {-6.0206f, 0.4f}, {-200, 0}};
    for (const Case& c : cases) {
        EXPECT_TRUE(mixer->SetFloat("SoundVolume", c.db));
        EXPECT_NEAR(source->EffectiveVolume(), c.heard, 1e-4f) << c.db;
    }
    EXPECT_EQ(mixer->GetFloat("MusicVolume"), 0.0f) << "groups are independent";

    LogCapture log;
    EXPECT_FALSE(mixer->SetFloat("MasterVolume", -10));
    float value = 123;
    // A failed read must leave the caller's variable as it was. The two failed calls together log
    // a single line.
    EXPECT_FALSE(mixer->GetFloat("MasterVolume", value));
    EXPECT_EQ(value, 123);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(mixer->ClearFloat("SoundVolume"));
    EXPECT_EQ(mixer->GetFloat("SoundVolume"), 0.0f);

    source->mute = true;
    EXPECT_EQ(source->EffectiveVolume(), 0.0f);
    source->mute = false;
    source->volume = 3;
    EXPECT_EQ(source->EffectiveVolume(), 1.0f) << "volume is clamped when heard";
}

}  // namespace
