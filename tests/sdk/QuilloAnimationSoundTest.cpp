/*
 * Checks that a sound component starts its audio source when a remote switch and a stored
 * preference both allow it, an absent one counting as on. One table runs the combinations on fresh
 * objects, and a second test leaves the source unset and expects a log line naming the object.
 */
#include "sdk/QuilloAnimationSound.h"

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "sdk/SdkTestSupport.h"

namespace sdktest {
namespace {

class QuilloAnimationSoundTest : public SdkFixture {};

TEST_F(QuilloAnimationSoundTest, PlaysOnlyWhenBothSwitchesAreOn) {
    struct Case {
        const char* remote;  // "" = absent (default on)
        int inGameSound;     // -1 = absent (default on)
        bool plays;
    };
    for (const Case& c : {Case{"", -1, true}, Case{"true", 1, true}, Case{"false", 1, false},
                          Case{"true", 0, false}, Case{"", 0, false}}) {
        SCOPED_TRACE(std::string(c.remote) + " " + std::to_string(c.inGameSound));
        // Both switches are wiped first, because a value left from the previous row would make an
        // "absent" row read it.
        RemoteConfig::GetInstance().Clear();
        if (*c.remote) RemoteConfig::GetInstance().SetValue("animation_sound_enabled", c.remote);
        engine::Preferences::DeleteKey("tarvelon_in_game_sound_enabled");
        if (c.inGameSound >= 0)
            engine::Preferences::SetInt("tarvelon_in_game_sound_enabled", c.inGameSound);
        engine::GameObject* object = engine::GameObject::Create("LoaderLogo");
        auto* source = object->AddComponent<engine::AudioSource>();
        // With play on awake off, PlayCount can rise only through the PlaySound call below.
        source->playOnAwake = false;
        source->clip = {"whoosh", 0.5f};
        auto* sound = object->AddComponent<QuilloAnimationSound>();
        sound->_audioSource = source;
        sound->PlaySound();
        EXPECT_EQ(source->PlayCount(), c.plays ? 1 : 0);
    }
}

TEST_F(QuilloAnimationSoundTest, MissingSourceIsLogged) {
    TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
    auto* sound = engine::GameObject::Create("Logo")->AddComponent<QuilloAnimationSound>();
    engine::LogCapture log;
    sound->PlaySound();
    EXPECT_TRUE(log.Contains("<Audio> AudioSource missing on Logo"));
}

}  // namespace
}  // namespace sdktest
