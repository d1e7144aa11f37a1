#pragma once

#include <memory>
#include <string>

#include "core/GameTypes.h"
#include "core/PricingSettings.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/Text.h"

namespace engine {
struct Collision;
}
class PartSlotCreator;
class PlatformParts;
class RewardedPopUp;

enum class ExtendRestaurantState { INIT = 0, EXTENDED = 1 };

// The extension pad of a platform: stands where the next part goes and sells
// it by standing (money drains into it) or, when remote configuration offers
// money buttons, through a popup with a money and a rewarded-ad button.
class ExtendRestaurant : public engine::Component {
public:
    // Raised when an extension is bought, before the part is added.
    // Process-wide: tests Clear() them.
    static inline engine::Event<PlatformType> onPlatformExtended;
    // Raised by the tutorial when it lifts its lock from the first burger pad.
    static inline engine::Event<ExtendRestaurant*> onExtendTutorialStarted;

    engine::Ref<engine::Text> priceText;
    // May be unset: the platform type's asset is used.
    std::shared_ptr<PricingSettings> pricing;
    engine::Ref<engine::GameObject> extendPart;
    engine::Ref<engine::GameObject> lastExtendPart;
    engine::Ref<PlatformParts> platformParts;
    engine::Ref<PartSlotCreator> slotCreator;
    engine::Ref<engine::GameObject> unlockTextObject;
    engine::Ref<engine::GameObject> objectToDestroyOnActivate;
    engine::Ref<engine::GameObject> cloudParticle;
    std::string blankPriceSprite;
    // Remaining price.
    int price = 0;
    int partNum = 0;  // not used
    ExtendRestaurantState state = ExtendRestaurantState::INIT;
    float decreaseAmount = 60.0f;          // not used
    float scoreDecreaseAmount = 0.0f;      // not used
    engine::Vector3 extendPartRotation{};  // not used
    // The saved part this pad belongs to, written by the rebuild; read by nothing.
    int partIndex = 0;
    PlatformType platformType = PlatformType::Burger;
    bool canShowNormalButton = false;
    engine::Ref<RewardedPopUp> rewardedPopup;
    bool isFirstExtend = false;

    void Start() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void CreateRewardedPopup();
    void SetRewardedPopupShowable(ExtendRestaurant* er);
    void ExtendWithNormalPopupButton();
    void ExtendPartWithAd();
    void ExtendPart();
    engine::GameObject* InstantiateNewPart();

    // The saved-price key, fixed when the pad starts ("Burgerextend2").
    const std::string& PriceKey() const { return priceKey; }

private:
    void SavePrice();
    void ShowPrice();
    void TrackFirstBurgerPart();
    bool CanExtend() const;

    std::string priceKey;
    engine::EventHandle tutorialHandle;
    // The remaining price at the last save: money drained into the pad since
    // is written with the wallet when the player steps off.
    int savedPrice = 0;
};
