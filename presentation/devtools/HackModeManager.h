#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class ExtendRestaurant;
class NewPlatformUnlock;
class TableUnlock;
namespace engine {
class Button;
class Slider;
class Toggle;
}  // namespace engine

// The makers' cheat panel: game speed, money, walking through walls, and
// opening platforms, tables, extensions and waiters without paying. Its
// actions are bound to the panel's buttons, slider and toggles; a platform
// the scene does not provide is skipped.
class HackModeManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> hackModePanel;
    engine::Ref<engine::Slider> timeSlider;  // 0, 1, 2
    engine::Ref<engine::Toggle> unlimitedMoneyToggle;
    engine::Ref<engine::Toggle> ghostModeToggle;
    // Carries a capsule collider.
    engine::Ref<engine::GameObject> player;

    engine::Ref<NewPlatformUnlock> cafePlatformUnlock;
    engine::Ref<NewPlatformUnlock> sushiPlatformUnlock;
    engine::Ref<NewPlatformUnlock> pizzaPlatformUnlock;
    engine::Ref<NewPlatformUnlock> fishPlatformUnlock;
    engine::Ref<NewPlatformUnlock> veganPlatformUnlock;
    engine::Ref<NewPlatformUnlock> bakeryPlatformUnlock;
    engine::Ref<NewPlatformUnlock> cafe2PlatformUnlock;

    engine::Ref<engine::Button> cafeUnlockButton;
    engine::Ref<engine::Button> sushiUnlockButton;
    engine::Ref<engine::Button> pizzaUnlockButton;
    engine::Ref<engine::Button> cafeWaiterButton;
    engine::Ref<engine::Button> sushiWaiterButton;
    engine::Ref<engine::Button> pizzaWaiterButton;
    engine::Ref<engine::Button> cafeExtendButton;
    engine::Ref<engine::Button> sushiExtendButton;
    engine::Ref<engine::Button> pizzaExtendButton;
    engine::Ref<engine::Button> cafeTablesButton;
    engine::Ref<engine::Button> sushiTablesButton;
    engine::Ref<engine::Button> pizzaTablesButton;

    engine::Ref<engine::GameObject> burgerPlatform;
    engine::Ref<engine::GameObject> cafePlatform;
    engine::Ref<engine::GameObject> sushiPlatform;
    engine::Ref<engine::GameObject> pizzaPlatform;
    engine::Ref<engine::GameObject> bbqPlatform;
    engine::Ref<engine::GameObject> fishPlatform;
    engine::Ref<engine::GameObject> veganPlatform;
    engine::Ref<engine::GameObject> winePlatform;
    engine::Ref<engine::GameObject> bakeryPlatform;
    engine::Ref<engine::GameObject> cafe2Platform;

    engine::Ref<engine::GameObject> resetGameButton;
    engine::Ref<engine::GameObject> resetGameConfirmButton;

    // The pads last collected by a tables or extend action.
    std::vector<engine::Ref<TableUnlock>> tableUnlocks;
    std::vector<engine::Ref<ExtendRestaurant>> restaurantExtends;

    static constexpr int UnlimitedMoneyAmount = 50000;

    void OnEnable() override;

    void OpenPanel();
    void ClosePanel();
    void TimeSliderOnChange();
    void UnlimitedMoney();
    void GhostMode();
    void UnlockCafe();
    void UnlockSushi();
    void UnlockPizza();
    void AddWaiterBurger();
    void AddWaiterCafe();
    void AddWaiterSushi();
    void AddWaiterPizza();
    void UnlockTablesBurger();
    void UnlockTablesCafe();
    void UnlockTablesSushi();
    void UnlockTablesPizza();
    void ExtendBurger();
    void ExtendCafe();
    void ExtendSushi();
    void ExtendPizza();
    void ResetGame();
    // Starts over: the save file goes, nothing is written until the scene
    // has reloaded from the empty file, and the tutorial runs again.
    void ResetGameConfirm();
    void SkipTutorial();
    void UpdateRemote();

    // Unlock buttons while the platform is closed; the others once it is open.
    void SetButtonsActiveOrDeactive();

private:
    using PlatformField = engine::Ref<engine::GameObject> HackModeManager::*;
    void OpenPlatform(const engine::Ref<NewPlatformUnlock>& pad);
    void AddWaiter(const engine::Ref<engine::GameObject>& platform, PlatformType type);
    void UnlockTables(const std::vector<PlatformField>& platforms);
    void Extend(const std::vector<PlatformField>& platforms);
};
