#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/audio/AudioSource.h"

namespace engine {
class AudioMixer;
}  // namespace engine

// The game's sound effects: one source per sound (clip, volume and mixer
// group are scene data), each played in answer to a gameplay event. Its only
// sound of its own is the tick that speeds up while money drains into a pay
// tile. Volumes are switched by the settings panel through the mixer.
class SoundManager : public engine::Component {
public:
    // Process-wide: see ResetStatics.
    // Nothing raises the open click; its sound is bound for scenes that want it.
    static inline engine::Event<> onButtonOpenClick;
    // A panel's close button was pressed (the idle machine's upgrade panel).
    static inline engine::Event<> onButtonCloseClick;

    // Scene values.
    std::shared_ptr<engine::AudioMixer> audioMixer;  // read by nothing here
    float volume = 1.0f;                             // read by nothing here
    float moneyPickupPitchMin = 0.5f;
    float moneyPickupPitchMax = 1.5f;

    using Source = engine::Ref<engine::AudioSource>;
    // Started by the scene (it plays on awake), never by this component.
    Source backgroundMusicAudioSource;
    Source foodServeAudioSource;
    Source foodPickupAudioSource;
    Source waiterBuyAudioSource;
    Source newLandBuyAudioSource;
    Source newRestaurantBuyAudioSource;
    Source tableBuyAudioSource;
    Source extendRestaurantAudioSource;
    Source idleMachineCollectAudioSource;
    Source stationOpenAudioSource;
    Source upgradeAudioSource;
    Source wheelArrowAudioSource;
    Source wheelCollectAudioSource;
    Source goldenBurgerBoostActivateAudioSource;
    Source magnetBoostActivateAudioSource;
    Source speedBoostActivateAudioSource;
    Source chestBoostActivateAudioSource;
    Source boostDestroyAudioSource;
    Source decorationChangeAudioSource;
    Source buttonOpenClickAudioSource;
    Source buttonCloseClickAudioSource;
    Source spendMoneyAudioSource;
    Source footstepAudioSource;
    Source MoneyPickupAudioSource;

    // Clears the two events above, for a fresh start.
    static void ResetStatics();

    // Every source above in declaration order (music first).
    static const std::vector<Source SoundManager::*>& Sources();
    // Plays requested of all the sources so far.
    int PlayCount() const;

    // Listens while enabled: a component that is switched off and on again
    // keeps playing.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Event handlers (the two unbound ones are for scene objects).
    void PlayFoodServeSound();
    void PlayFoodPickupSound();
    void PlayFootStepSound();
    void StopFootStepSound();
    void PlayMoneyPickupSound();
    void PlayWaiterBuySound();
    void PlaySpendMoneySound();
    void StopSpendMoneySound();
    void PlayNewRestaurantBuySound();
    void PlayNewLandBuySound();
    void PlayTableUnlockSound();
    void PlayIdleMachineCollectSound();
    void PlayExtendRestaurantSound();
    void PlayIdleMachineUpgradeSound();
    void PlayStationOpenSound();
    void PlayDecorationStationSound();
    void PlayDecorationChangeSound();
    void PlayGoldenBurgerBoostActivateSound();
    void PlaySpeedBoostActivateSound();
    void PlayMagnetBoostActivateSound();
    void PlayChestBoostActivateSound();
    void PlayBoostDropSound(BoostStyle style);
    void PlayWheelArrowSound();
    void PlayButtonOpenClickSound();
    void PlayButtonCloseClickSound();
    void PlayWheelCollectSound();
    void PlayResourceWorkerUpgradeSound();
    void PlayResourceTakeAndDropSound();
    void PlayBoostDestroySound();
    void PlayPortalKeyCollectSound();

    // Whether the spend-money tick is running.
    bool IsSpendMoneyLoopRunning() const { return spendMoneyLoopRunning; }

private:
    void SubscribeToEvents();
    void UnsubscribeToEvents();
    template <class... Args, class Handler>
    void Listen(engine::Event<Args...>& event, Handler handler);
    engine::Routine SpendMoneyLoop();

    std::vector<std::function<void()>> unsubscribers;
    engine::RoutineHandle spendMoneyLoop;
    bool spendMoneyLoopRunning = false;
};
