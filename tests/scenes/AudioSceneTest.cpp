/*
 * Plays the real scene and checks sound at the audio sources themselves, through their effective
 * volume and their play counts. SetUp skips the tutorial, runs the game into its level and
 * collects the objects the tests act on. The tests then raise game events or press buttons, and
 * compare against counts taken just before.
 */
#include <gtest/gtest.h>

#include "core/carrying/Player.h"
#include "core/carrying/Server.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "presentation/audio/SettingsPanelManager.h"
#include "presentation/audio/SoundManager.h"
#include "presentation/tutorial/Tutorial.h"
#include "rewards/BoostManager.h"
#include "rewards/BoostSpawnPositionAndLifeTimeManager.h"
#include "scenes/GameRunFixture.h"
#include "sdk/Tarvelon.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AudioSceneTest : public test::GameRunFixture {
protected:
    void SetUp() override {
        GameRunFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the game is launched.
        if (HasFatalFailure()) return;
        Tutorial::skipTutorial = true;
        Launch().StepSeconds(6.0f, kFrame);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
        sound = engine::FindObjectOfType<SoundManager>(true);
        settings = engine::FindObjectOfType<SettingsPanelManager>(true);
        player = engine::GameObject::FindWithTag("Player")->GetComponent<v2::Player>();
        hub = engine::FindObjectOfType<BoostManager>();
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(hub, nullptr);
    }

    // Resets the served count and sets the target to one, so this single served event is enough to
    // make a boost due. The second that follows lets the drop happen.
    void ServeDueVip(Server* server) {
        hub->servedVipCount = 0;
        hub->randomVipServeCount = 1;
        engine::GameObject* customer = engine::GameObject::Create("ServedVip");
        customer->transform->SetPosition(player->transform->Position() + engine::Vector3{3, 0, 0});
        BoostManager::onVipCustomerServed.Invoke(customer, server, false);
        engine->StepSeconds(1.0f, kFrame);
    }

    int BoostSounds() const {
        // Summed over the four boost kinds, because the test does not fix which one a VIP leaves
        // behind.
        return sound->chestBoostActivateAudioSource->PlayCount() +
               sound->magnetBoostActivateAudioSource->PlayCount() +
               sound->goldenBurgerBoostActivateAudioSource->PlayCount() +
               sound->speedBoostActivateAudioSource->PlayCount();
    }

    SoundManager* sound = nullptr;
    SettingsPanelManager* settings = nullptr;
    v2::Player* player = nullptr;
    BoostManager* hub = nullptr;
};

TEST_F(AudioSceneTest, TheSoundSwitchSilencesEffectsThroughTheMixerButNotMusic) {
    ASSERT_TRUE(sound->backgroundMusicAudioSource->IsPlaying());
    EXPECT_TRUE(settings->isSoundOn);
    engine::AudioSource& serve = *sound->foodServeAudioSource;
    EXPECT_FLOAT_EQ(serve.EffectiveVolume(), 1.0f);
    settings->SettingsButtonClick();
    settings->SoundButtonClick();
    EXPECT_FLOAT_EQ(serve.EffectiveVolume(), 0.0f);
    EXPECT_GT(sound->backgroundMusicAudioSource->EffectiveVolume(), 0.0f);
    // Music has a switch of its own: it was still audible after the sound switch and goes silent
    // only here.
    settings->MusicButtonClick();
    EXPECT_FLOAT_EQ(sound->backgroundMusicAudioSource->EffectiveVolume(), 0.0f);
    // Still asked to play, only not heard.
    const int before = serve.PlayCount();
    v2::Player::onPlayerServedFood.Invoke(PlatformType::Burger);
    // Muting works on the volume and not on the request to play, so a muted effect still raises
    // the play count.
    EXPECT_EQ(serve.PlayCount(), before + 1);
}

TEST_F(AudioSceneTest, TheHudSettingsButtonTogglesThePanelAndReportsEachClick) {
    engine::GameObject* object = engine::GameObject::Find("SettingsButton");
    ASSERT_NE(object, nullptr);
    auto* button = object->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    auto clicks = [] {
        int count = 0;
        for (const Tarvelon::Report& report : Tarvelon::Reports())
            if (report.type == "settings_button_clicked") ++count;
        return count;
    };
    // Clears what the launch reported, so the counts of 1 and 2 come from the clicks below.
    // Closing the panel is reported just like opening it.
    Tarvelon::ClearReports();
    ASSERT_TRUE(button->Click());
    EXPECT_TRUE(settings->isSettingsPanelOpen);
    EXPECT_EQ(clicks(), 1);
    ASSERT_TRUE(button->Click());
    EXPECT_FALSE(settings->isSettingsPanelOpen);
    EXPECT_EQ(clicks(), 2);
}

TEST_F(AudioSceneTest, AVipServedByAWaiterDropsItsBoostSilently) {
    auto* waiter = engine::GameObject::Create("Waiter")->AddComponent<Server>();
    const int before = BoostSounds();
    ServeDueVip(waiter);
    // Proves that the waiter's VIP did leave a boost. Without this the unchanged sound count could
    // simply mean that nothing was dropped.
    ASSERT_NE(engine::FindObjectOfType<BoostSpawnPositionAndLifeTimeManager>(), nullptr);
    EXPECT_EQ(BoostSounds(), before);
    // The same event with the player as server, to show that silence depends on who served.
    ServeDueVip(player);
    EXPECT_EQ(BoostSounds(), before + 1);
}

}  // namespace
