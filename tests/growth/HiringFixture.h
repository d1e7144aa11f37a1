/*
 * Gives the hiring, upgrade and idle machine tests a world they can build in code and leave
 * without traces. One fixture clears the static events around each test and offers small builders
 * for buttons, texts and triggers. A second one derives from it and wires a complete reception
 * desk, with its panel and row templates, from a price list made in SetUp. A test adjusts that
 * list or the remote options, calls BuildDesk, and then reads the outcome through Row, AdButton
 * and Waiters.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../core/PurchaseFixture.h"
#include "ads/MenuBoardPopupButton.h"
#include "ads/ReceptionRewardedPopupButton.h"
#include "ads/WaiterBuyRewardedButton.h"
#include "core/PricingSettings.h"
#include "core/SaveManager.h"
#include "core/SceneLoader.h"
#include "core/UpgradeManager.h"
#include "core/service/Platform.h"
#include "growth/Reception.h"
#include "growth/ReceptionFinder.h"
#include "growth/WaiterButtonProperties.h"
#include "growth/idle/IdleMachine.h"
#include "growth/upgrades/MenuBoardManager.h"
#include "growth/upgrades/MenuPriceBoard.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/audio/SoundManager.h"
#include "rewards/BoostManager.h"
#include "rewards/SpeedBoostManager.h"

namespace hiring_test {

// The pay-tile world with every event of the hiring and upgrade components
// put back around each test.
class HiringTest : public purchase_test::PurchaseTest {
protected:
    // The events are cleared last, so a derived fixture must subscribe after this call returns; a
    // handler added earlier would be dropped.
    void SetUp() override {
        PurchaseTest::SetUp();
        ResetHiringStatics();
    }

    void TearDown() override {
        // Handlers that capture the fixture go first, so none of them can run while the base class
        // takes the world down.
        ResetHiringStatics();
        PurchaseTest::TearDown();
    }

    // Static events outlive a test, and a handler left in one would call into a destroyed fixture.
    // An event that a hiring test subscribes to therefore needs its line here.
    static void ResetHiringStatics() {
        Reception::onWaiterBought.Clear();
        Reception::onReceptionUnlocked.Clear();
        Reception::onWaiterPanelOpen.Clear();
        Reception::onWaiterPanelOpenForCamera.Clear();
        Reception::onWaiterPanelCloseForCamera.Clear();
        Reception::onWaiterBoughtForSlider.Clear();
        BoostManager::onOtherUIOpen.Clear();
        BoostManager::onOtherUIClose.Clear();
        SpeedBoostManager::onSpeedBoostActivated.Clear();
        ShopUpgrade::onUpgradeOpen.Clear();
        ShopUpgrade::onLandUpgradeHappen.Clear();
        ShopUpgrade::onPlatformUpgradeHappen.Clear();
        MenuBoardManager::onMenuBoardUpgraded.Clear();
        MenuBoardPopupButton::onMenuBoardUpgraded.Clear();
        MenuPriceBoard::onSetCustomerExtraPay.Clear();
        ReceptionRewardedPopupButton::onReceptionPopupClicked.Clear();
        IdleMachine::onIdleMachineUnlocked.Clear();
        IdleMachine::onIdleMachineMoneyCollected.Clear();
        IdleMachine::onIdleMachineUpgraded.Clear();
        SoundManager::onButtonCloseClick.Clear();
        SceneLoader::isSingleLevel = SceneLoader::isLevelBased = SceneLoader::isResourceBased =
            false;
    }

    // Leaves as a phone sent to the background does, then starts a new run
    // with the wallet and the player again.
    void QuitAndRestart() {
        engine->SetApplicationPause(true);
        engine->Quit();
        Restart();
        // This also drops the test's own handlers: counters fed by events stand still after a
        // restart unless the test subscribes again. The platform has to be built anew as well,
        // since CreateWorld brings back only the wallet and the player.
        ResetHiringStatics();
        CreateWorld();
    }

    static engine::GameObject* Child(const std::string& name, engine::Transform* parent) {
        return engine::GameObject::Create(name, parent);
    }

    static engine::Button* ButtonChild(const std::string& name, engine::Transform* parent) {
        engine::GameObject* object = Child(name, parent);
        engine::EnsureRectTransform(object);
        object->AddComponent<engine::Image>();
        return object->AddComponent<engine::Button>();
    }

    static engine::Text* TextChild(const std::string& name, engine::Transform* parent) {
        return Child(name, parent)->AddComponent<engine::Text>();
    }

    static void MakeTrigger(engine::GameObject* object) {
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        // With the box centred on its object, the trigger reaches 1.25 units to each side in x and
        // z, which is where a test has to place the player.
        box->size = {2.5f, 1.0f, 2.5f};
    }
};

// A burger platform with its reception desk at (0, 0, 5): the desk locked,
// priced by `pricing`, its waiters plain objects tagged "Waiter".
class ReceptionFixture : public HiringTest {
protected:
    void SetUp() override {
        HiringTest::SetUp();
        pricing = std::make_shared<PricingSettings>();
        pricing->platformType = PlatformType::Burger;
        // The desk costs 300 and the waiters 100, 200 and 300 in order of hiring. A test that
        // needs other prices changes them before BuildDesk.
        pricing->receptionUnlock = 300;
        pricing->waiterPrices = {100, 200, 300};
    }

    static void SetWaiterOptions(const std::string& value) {
        // The value is pasted into the JSON as it is: "3" gives {"value": 3}, and a string value
        // must bring its own quotes.
        RemoteConfig::GetInstance().SetValue("WaiterOptions", "{\"value\": " + value + "}");
    }

    static engine::GameObject* RowTemplate(bool withMoneyButton) {
        engine::GameObject* row =
            engine::GameObject::CreateTemplate(withMoneyButton ? "WaiterRow" : "WaiterAdRow");
        engine::EnsureRectTransform(row);
        row->AddComponent<engine::Image>();
        auto* properties = row->AddComponent<WaiterButtonProperties>();
        engine::GameObject* image = Child("WaiterImage", row->transform);
        properties->waiterImage = image->AddComponent<engine::Image>();
        properties->waiterImage->color.a = 0.5f;
        properties->waiterName = TextChild("WaiterName", row->transform);
        properties->waiterPriceText = TextChild("PriceText", row->transform);
        properties->waiterPriceWithAdText = TextChild("AdPriceText", row->transform);
        properties->okButton = Child("OkButton", row->transform);
        properties->okButton->SetActive(false);
        // The ad-only template leaves buyButton unassigned, so code that handles both kinds of row
        // has to check it first.
        if (withMoneyButton) properties->buyButton = ButtonChild("BuyButton", row->transform);
        properties->buyWithAdButton = ButtonChild("BuyWithAdButton", row->transform);
        return row;
    }

    Reception* BuildDesk() {
        // Stays open until the function returns, so every reference below is in place before the
        // desk starts. A test runs a frame after BuildDesk before it looks at the result.
        engine::Engine::BuildScope scope;
        engine::GameObject* platformObject = engine::GameObject::Create("BurgerPlatform");
        platform = platformObject->AddComponent<Platform>();
        platform->platformType = PlatformType::Burger;
        engine::GameObject* waiter = engine::GameObject::CreateTemplate("BurgerWaiter");
        // Waiters() counts by this tag, so without it a hired waiter would not show up in the
        // tests.
        waiter->tag = "Waiter";
        platform->waiterPrefab = waiter;

        engine::GameObject* object = Child("BurgerReception", platformObject->transform);
        object->transform->SetLocalPosition({0, 0, 5});
        MakeTrigger(object);
        desk = object->AddComponent<Reception>();
        desk->platformType = PlatformType::Burger;
        desk->pricingSettings = pricing;
        desk->platform = platform;
        desk->priceText = TextChild("PriceText", object->transform);
        desk->unlockSection = Child("UnlockSection", object->transform);
        desk->receptionSection = Child("ReceptionSection", object->transform);
        desk->receptionSection->SetActive(false);
        desk->receptionTable = Child("Desk", desk->receptionSection->transform);
        desk->objectsToDestroyOnActivate = {Child("Fence", object->transform)};
        engine::GameObject* panel = Child("WaiterPanel", object->transform);
        // Closed from the start, which keeps the rows and the upgrades beneath it inactive until
        // the panel opens.
        panel->SetActive(false);
        desk->buyWaiterUI = panel;
        desk->waitersPanel = Child("Waiters", panel->transform);
        desk->upgradePanel = Child("Upgrades", panel->transform);
        desk->waiterButtonContainer = Child("Rows", desk->waitersPanel->transform);
        desk->waiterButtonPart = RowTemplate(true);
        desk->waiterOnlyAdButtonPart = RowTemplate(false);
        desk->boughtSprite = "row_bought";
        // Replaces the whole list, so a desk from an earlier build can't be found any more.
        ReceptionFinder::I()->receptions = {desk};
        return desk;
    }

    WaiterButtonProperties* Row(int i) const {
        // at() throws for a row that isn't there instead of reading past the end; -1 turns into a
        // huge index and throws too.
        return desk->activeWaiterButtons.at(static_cast<std::size_t>(i)).Get();
    }

    static WaiterBuyRewardedButton* AdButton(WaiterButtonProperties* row) {
        // RowTemplate puts only a plain Button on this object, so the component has to be attached
        // to the row later.
        return row->buyWithAdButton->GetComponent<WaiterBuyRewardedButton>();
    }

    static int Waiters() {
        return static_cast<int>(engine::GameObject::FindGameObjectsWithTag("Waiter").size());
    }

    std::shared_ptr<PricingSettings> pricing;
    // Both pointers stay null until BuildDesk and don't own their objects.
    Platform* platform = nullptr;
    Reception* desk = nullptr;
};

}  // namespace hiring_test
