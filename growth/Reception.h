#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Platform;
class PricingSettings;
class WaiterButtonProperties;
namespace engine {
class AudioSource;
class Button;
class Collider;
class Text;
}  // namespace engine

// The remote document "WaiterOptions": how many waiter rows a reception offers.
struct WaiterOptionsRemoteConfig {
    int waiterCount = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(WaiterOptionsRemoteConfig, waiterCount)

// A platform's reception desk. Locked, it is a pay pad that drains money while
// the player stands in its trigger; once paid it stays unlocked and opens the
// waiter panel whenever the player stands there: one row per waiter, only the
// next one for hire. Each hire raises onWaiterBought, on which the platform
// creates the waiter. The unlock, the hires and a part-paid price are saved.
class Reception : public engine::Component {
public:
    // Process-wide: tests Clear() them.
    static inline engine::Event<PlatformType> onWaiterBought;
    static inline engine::Event<PlatformType> onReceptionUnlocked;
    // The player entered the trigger, locked or not.
    static inline engine::Event<PlatformType> onWaiterPanelOpen;
    // For the waiter close-up camera: entering an unlocked desk, or the unlock completing.
    static inline engine::Event<> onWaiterPanelOpenForCamera;
    // Leaving the trigger, or the panel's close button.
    static inline engine::Event<> onWaiterPanelCloseForCamera;
    // Waiters still for hire and the desk's platform type; at start and after every hire.
    static inline engine::Event<int, PlatformType> onWaiterBoughtForSlider;

    static constexpr int DefaultWaiterCount = 3;
    // The save manager keeps this many hire flags per platform type.
    static constexpr int MaxWaiterCount = 8;
    static constexpr float FirstRowY = 1128.0f;
    static constexpr float RowSpacing = 247.0f;
    static constexpr float RowX = -1.0f;
    // The colour of the selected tab's caption.
    static constexpr engine::Color ActiveTabTextColor{0.504717f, 0.521271f, 1.0f, 1.0f};

    // ---- Scene values; each object may be absent ----
    engine::Ref<engine::GameObject> buyWaiterUI;
    std::string boughtSprite;
    engine::Ref<engine::Text> priceText;
    std::string tabActiveSprite;
    std::string tabDeactiveSprite;
    engine::Ref<engine::GameObject> unlockSection;
    // Its active state is the unlock state.
    engine::Ref<engine::GameObject> receptionSection;
    engine::Ref<engine::GameObject> receptionUnlockedText;
    engine::Ref<engine::GameObject> receptionTable;
    // May be unset: the platform type's asset is used.
    std::shared_ptr<PricingSettings> pricingSettings;
    engine::Ref<Platform> platform;
    std::vector<engine::Ref<engine::GameObject>> objectsToDestroyOnActivate;
    engine::Ref<engine::GameObject> waiterButtonPart;
    engine::Ref<engine::GameObject> waiterOnlyAdButtonPart;
    engine::Ref<engine::GameObject> waiterButtonContainer;
    engine::Ref<engine::GameObject> loadingSpinner;
    engine::Ref<engine::AudioSource> waiterBuyAudioSource;
    engine::Ref<engine::GameObject> upgradePanel;
    engine::Ref<engine::GameObject> waitersPanel;
    engine::Ref<engine::Button> upgradeTabButton;
    engine::Ref<engine::Button> waitersTabButton;
    engine::Color tabButtonInactiveTextColor{0.6f, 0.6f, 0.6f, 1.0f};
    engine::Ref<engine::Text> upgradeTabText;
    engine::Ref<engine::Text> waitersTabText;
    PlatformType platformType = PlatformType::Burger;

    // ---- State ----
    // The trigger of the desk's rewarded popup, when one was created.
    engine::Ref<engine::Collider> rewardedPopupCollider;
    // Rows offered, in [0, MaxWaiterCount]; set when the object is created.
    int maxWaiterCount = DefaultWaiterCount;
    // Remaining unlock price.
    int price = 0;
    // Save key of the unlock flag; set when the object is created.
    std::string uniqueName;
    // Rows already turned into hired rows, one per row.
    std::vector<bool> waitersSpawned;
    bool isPlayerColliding = false;
    // The rows, in index order.
    std::vector<engine::Ref<WaiterButtonProperties>> activeWaiterButtons;
    // Rows below this cost money (or their ad price); later rows are ad-only and free.
    int normalPriceWaiterCount = 2;
    // Waiters hired so far, in [0, MaxWaiterCount]; may exceed the rows when
    // the remote row count was lowered after they were hired.
    int boughtWaiterCount = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void CreateWaiterButtons();
    void CreateRewardedPopup();
    void CheckSpeedBoostFirst();
    void BuyWaiter(int index);
    void BuyWaiterWithAd(int index);
    void CheckPricesToEnableBuyButton();
    void SetOKSprites();
    void WaitersTabClick();
    void UpgradesTabClick();
    void CloseUI();
    void Activate();
    void Save();
    void Load();
    void LoadWaiters();
    void WaiterUIChangeOnStart();
    void BuyWaiterUIChanges();

    bool IsUnlocked() const;
    // The row offered for hire now, or -1 when none can be hired (locked
    // desk, every row hired, or the next row has no price).
    int NextHireableRow() const;
    // The keys of the hire count and the part-paid price.
    std::string BoughtWaiterCountKey() const { return uniqueName + "boughtWaiterCount"; }
    std::string PriceKey() const;

private:
    int RowCount() const { return static_cast<int>(activeWaiterButtons.size()); }
    std::vector<int> WaiterPrices() const;
    // The first steps of both hires: the row is the next one and has a price.
    bool CanHire(int index, const char* how) const;
    void ShowPrice();
    void StartRowRelayout();
    engine::Routine RowRelayout();
    engine::Routine PriceRecheck();
    void PunchDesk();
    void FlyUnlockCaption(engine::Collider* player);
    bool ReadSavedCount();
    void SaveWithPrice();

    engine::EventHandle speedBoostHandle;
    engine::RoutineHandle relayoutRoutine;
    engine::RoutineHandle priceRoutine;
    // The unlock price at the last save: what the player has paid into the
    // desk since is written with the wallet when they step off it.
    int savedPrice = 0;
};
