#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "core/PricingSettings.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Text.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine
class Platform;
class RewardedPopUp;
class Tutorial;

// The pay tile of one food platform. Outside popup mode it drains money
// while the player stands on it; in popup mode it shows a popup with a
// rewarded-ad button and a money button. Opening the platform shows it,
// removes the tile's sign, records the unlock and announces it.
class NewPlatformUnlock : public engine::Component {
public:
    // Raised after a paid or rewarded unlock. Process-wide: tests Clear() them.
    static inline engine::Event<PlatformType> onPlatformUnlocked;
    static inline engine::Event<Platform*> onPlatformUnlockedForSpeedBoost;

    // Scene values.
    engine::Ref<engine::GameObject> priceObj;
    engine::Ref<engine::Text> priceText;
    // May be unset: the platform type's asset is used.
    std::shared_ptr<PricingSettings> pricing;
    engine::Ref<engine::GameObject> shopPart;
    // Template of the floating text after a paid unlock; may be unset.
    engine::Ref<engine::GameObject> newAreaText;
    std::vector<engine::Ref<engine::GameObject>> objectsToDestroyOnActivate;
    engine::Ref<engine::GameObject> unlockMoneyText;
    engine::Ref<engine::Collider> unlockCol;
    engine::Ref<engine::GameObject> unlockWall;
    engine::Ref<engine::GameObject> unlockLock;
    engine::Ref<Tutorial> tutorial;
    engine::Ref<engine::GameObject> managersParent;
    engine::Ref<engine::GameObject> unlockConfetti;
    std::string blankPriceSprite;
    std::string mainFoodSprite;
    bool unlockInEditor = false;  // read by nothing
    // Remaining price.
    int price = 0;
    PlatformType platformType = PlatformType::Sushi;
    engine::Ref<Platform> platform;
    float decreaseAmount = 60.0f;      // read by nothing
    float scoreDecreaseAmount = 0.0f;  // read by nothing
    engine::Ref<RewardedPopUp> rewardedPopup;
    // Popup mode, read when the tile starts.
    bool canShowNormalButton = false;
    bool isFirstTutorialPlatforms = false;

    // Scale of the food picture put on the sign in popup mode.
    static constexpr float FoodPictureScale = 3.5f;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void Load();
    void Activate(bool isPlayerOpened);
    void AfterActivation();
    void ActivateWithAd();
    void RemoveLock();
    void SetRewardedPopupShowable();
    void Save();
    std::string GetSaveKey() const;
    // The remaining price's key: the type's name and "Price", never level-prefixed.
    std::string GetPriceKey() const;
    void CreateRewardedPopup();

    // Opened in this run, by any of the ways.
    bool IsUnlocked() const { return unlocked; }

private:
    // Steps shared by every way of opening; false when it was open already.
    bool Open(bool haptic);
    void FillSupplyTruck();
    void AddFoodPicture();
    void ShowPrice();
    void BuyWithMoneyButton();
    void SavePrice();

    bool unlocked = false;
    // The price at the last save: what was drained since is written with the
    // wallet when the player steps off.
    int savedPrice = 0;
};
