/*
 * Checks rewarded ads at two depths. The Sushi tests play a whole ad on a simulated network, from
 * the tap on a tile's popup to the tile's final state, once watched and once closed early. The
 * parameterized test skips the ad and hands a finished result straight to each button listed in
 * kGrants, then compares the feature's own effect, the completed event and the grant count. Remote
 * values and the ad network are set before Launch, and effects are watched before the callback
 * runs.
 */
#include <gtest/gtest.h>

#include <memory>

#include <functional>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/BonusWaiterRewardedPopupButton.h"
#include "ads/BoostActivateRewardedButton.h"
#include "ads/ExtendPartPopupRewardedButton.h"
#include "ads/IdleMachineUpgradeRewardedButton.h"
#include "ads/MenuBoardPopupButton.h"
#include "ads/PlatformUnlockPopupRewardedButton.h"
#include "ads/ReceptionRewardedPopupButton.h"
#include "ads/ResourceProcessorPopupRewarded.h"
#include "ads/ResourceSupplyUpgradePopupRewardedButton.h"
#include "ads/ResourceWorkerUpgradePopupRewardedButton.h"
#include "ads/RewardedAdButtonBase.h"
#include "ads/UIGoldenBoostRewardedButton.h"
#include "ads/UISpeedBoostRewardedButton.h"
#include "ads/UpgradesRewardedButton.h"
#include "ads/WaiterBuyRewardedButton.h"
#include "ads/WaiterUpgradeRewardedButton.h"
#include "core/kitchen/ResourceProcessorUpgradePopup.h"
#include "core/kitchen/ResourceSupplyUpgradePopup.h"
#include "core/kitchen/ResourceWorkerActivator.h"
#include "growth/ExtendRestaurant.h"
#include "growth/Reception.h"
#include "growth/idle/IdleMachine.h"
#include "growth/upgrades/MenuPriceBoard.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "rewards/BonusWaiter.h"
#include "rewards/BoostManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/SpeedBoostManager.h"
#include "sdk/Tarvelon.h"
#include "core/Score.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/purchase/RewardedPopUp.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ads/SimulatedMediationSdk.h"
#include "presentation/tutorial/Tutorial.h"
#include "scenes/GameRunFixture.h"
#include "sdk/RemoteConfig.h"

namespace {

// The single-level scene on the simulated ad network, with pay tiles in
// popup mode so the new-platform tiles offer their rewarded unlock.
class RewardedAdSceneTest : public test::GameRunFixture {
protected:
    // Leaves the closing behaviour as the one variable: at 0.0 an ad runs to its end, at 1.0 it is
    // closed early. The other rates are fixed so that an ad is filled, displayed and never
    // clicked.
    void Start(double closeEarlyRate) {
        engine::AdNetworkSimulatorSettings network;
        network.rewarded.fillRate = 1.0;
        // Equal minimum and maximum make each ad last exactly 12 seconds, which the 15-second wait
        // in TapSushiAd has to cover.
        network.rewarded.showSecondsMin = network.rewarded.showSecondsMax = 12.0;
        network.displayFailRate = network.clickRate = 0.0;
        network.closeEarlyRate = closeEarlyRate;
        // Installed before Launch, so the game's ad layer starts on the simulator.
        engine::MediationSdk::Set(std::make_shared<engine::SimulatedMediationSdk>(network, 5));
        RemoteConfig::GetInstance().SetValue(
            "ExtendAdConfig", R"({"value": {"moneyAndRewardedUIEnabled": true}})");
        Tutorial::skipTutorial = true;
        Launch();
        // Polls at most 120 times for half a second, a limit of 60 seconds. Ready() is tested
        // first, so the ad manager is not asked before the gameplay scene is active. Running out
        // of tries is reported by the assertions below.
        for (int i = 0; i < 120 && !(Ready() && AdManager::I()->IsRewardedVideoAvailable()); ++i)
            Play(0.5);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
        ASSERT_TRUE(AdManager::I()->IsRewardedVideoAvailable());
    }

    static bool Ready() { return engine::SceneManager::GetActiveScene().buildIndex == 2; }

    // Real seconds, so an ad that stops game time still ends.
    void Play(double seconds) {
        // The loop relies on Step moving unscaledTime forward even while game time stands still;
        // the last step may overshoot by part of a frame.
        const double until = engine::Time::unscaledTime + seconds;
        while (engine::Time::unscaledTime < until) engine->Step(1.0f / 60.0f);
    }

    // Stands on the Sushi tile and taps its popup's ad button; the tile.
    NewPlatformUnlock* TapSushiAd() {
        engine::GameObject* tileObject = engine::GameObject::Find("SushiUnlock");
        engine::GameObject* player = engine::GameObject::FindWithTag("Player");
        // Null tells the caller that the tile or the player is missing; both tests assert on it
        // before they touch the tile.
        if (!tileObject || !player) return nullptr;
        auto* tile = tileObject->GetComponent<NewPlatformUnlock>();
        const engine::Vector3 at = tileObject->transform->Position();
        // The player is placed rather than walked there. Only x and z come from the tile, so the
        // player keeps its own height, and the second that follows gives the popup time to appear.
        player->transform->SetPosition({at.x, player->transform->Position().y, at.z});
        Play(1.0);
        // The popup goes with the tile once it opens.
        const engine::Ref<RewardedAdButtonBase> ad(
            tile->rewardedPopup ? tile->rewardedPopup->rewardedAdBase.Get() : nullptr);
        // A missing button is recorded as a failure, but the tile is still returned so that the
        // caller can check its state.
        EXPECT_NE(ad, nullptr);
        if (!ad) return tile;
        EXPECT_TRUE(ad->button->gameObject->ActiveInHierarchy());
        EXPECT_TRUE(ad->button->Click());
        EXPECT_TRUE(ad->IsAwaitingResult());
        // Covers the 12-second ad and leaves 3 seconds for opening, closing and delivering the
        // result.
        Play(15.0);
        // The Ref reads as null once its object is destroyed, which happens when the tile opens
        // and takes the popup along. That counts as finished, and it must be tested first to keep
        // the second half from using a dead button.
        EXPECT_TRUE(!ad || !ad->IsAwaitingResult());
        return tile;
    }
};

TEST_F(RewardedAdSceneTest, AWatchedAdOpensTheSushiPlatformWithoutCharge) {
    Start(0.0);
    // Read after Start and before the tap, so the equality below covers the whole unlock.
    const int money = Score::I()->score;
    NewPlatformUnlock* tile = TapSushiAd();
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->IsUnlocked());
    EXPECT_NE(engine::GameObject::Find("SushiPlatform"), nullptr);
    EXPECT_EQ(Score::I()->score, money);
    // Grants are counted per button class name; at() throws when the class has no entry, which
    // also fails the test.
    EXPECT_EQ(RewardedAdButtonBase::Grants().at("PlatformUnlockPopupRewardedButton"), 1);
}

TEST_F(RewardedAdSceneTest, ASkippedAdChangesNothing) {
    Start(1.0);
    const int money = Score::I()->score;
    NewPlatformUnlock* tile = TapSushiAd();
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->IsUnlocked());
    EXPECT_EQ(engine::GameObject::Find("SushiPlatform"), nullptr);
    EXPECT_EQ(Score::I()->score, money);
    // Empty means that no button class was credited, not just that this one was not.
    EXPECT_TRUE(RewardedAdButtonBase::Grants().empty());
}

// One rewarded button class of a built scene: its reward, seen through what
// the feature's with-ad operation raises or changes.
struct GrantCase {
    // The class name serves four times: as the prefix of the completed event, the key in Grants,
    // the printed parameter and the test's name. It therefore has to match the class exactly and
    // be unique in the table.
    const char* button;
    int scene;  // 2 single level, 3 resource-based
    // Called only after the launch and after prepare, because the button does not exist when the
    // table is built.
    std::function<RewardedAdButtonBase*()> find;
    // Subscribes to the operation's effect; returns how to read its count.
    std::function<std::function<int()>()> watch;
    // Extra parameters of the completed event, as (key, value) strings.
    std::vector<std::pair<std::string, std::string>> parameters;
    // Pay tiles in popup mode, so every extension pad has its ad button.
    bool popupMode = false;
    // Brings the feature to where it sells (may be empty).
    std::function<void()> prepare;
};

// Makes a finder for the first real T in the scene. Inactive objects are included, since popups
// are often hidden, and templates are skipped because they are not part of the running scene.
template <class T>
std::function<RewardedAdButtonBase*()> First() {
    return [] {
        for (T* button : engine::FindObjectsOfType<T>(true))
            if (!button->gameObject->IsTemplate()) return static_cast<RewardedAdButtonBase*>(button);
        // The cast gives both returns the same type, which the lambda needs to deduce one; null
        // means that no such button was found.
        return static_cast<RewardedAdButtonBase*>(nullptr);
    };
}

// Works in two stages: calling the result subscribes to the event, and calling what that returns
// reads the count. Building the table only binds a reference, so the event must outlive the table,
// and nothing is subscribed until a test asks for it.
template <class... Args>
std::function<std::function<int()>()> Raises(engine::Event<Args...>& event) {
    return [&event] {
        // Shared by the handler and the reader, so a raise that comes after the reader is gone
        // still writes to a live counter.
        auto count = std::make_shared<int>(0);
        event.Subscribe([count](Args...) { ++*count; });
        return std::function<int()>([count] { return *count; });
    };
}

// The level of the pad that the scene's first `Button` upgrades, counted from now.
template <class Button, class Pad>
std::function<std::function<int()>()> RaisesLevel(engine::Ref<Pad> Button::*pad) {
    // Serves features whose effect is seen as a changed level instead of an event. The pointer to
    // member names the button's field that holds the pad.
    return [pad] {
        // The first pair of parentheses builds the finder, the second runs it. It returns the base
        // class, so the cast back to Button is valid because the finder looked for exactly that
        // type.
        auto* button = static_cast<Button*>(First<Button>()());
        Pad* upgraded = button ? (button->*pad).Get() : nullptr;
        const int before = upgraded ? upgraded->level : 0;
        const engine::Ref<Pad> ref(upgraded);
        // Gives the levels gained since watching began: 2 before and 3 now reads as 1. A pad that
        // was missing or has been destroyed gives -1, which cannot pass for the expected 1.
        return std::function<int()>([ref, before] { return ref ? ref->level - before : -1; });
    };
}

// Takes Play from its base but not Start, so these cases set up no ad network and do their own
// launch.
class RewardedGrantSceneTest : public RewardedAdSceneTest,
                               public ::testing::WithParamInterface<GrantCase> {};

TEST_P(RewardedGrantSceneTest, AFinishedAdRunsTheFeaturesOperation) {
    const GrantCase& c = GetParam();
    // The level type decides which scene is loaded, so it has to be set before Launch; without it
    // the game goes to scene 2.
    if (c.scene == 3)
        RemoteConfig::GetInstance().SetValue("levelOptions",
                                             R"({"value": {"activeLevelType": "resourceBased"}})");
    if (c.popupMode)
        RemoteConfig::GetInstance().SetValue(
            "ExtendAdConfig", R"({"value": {"moneyAndRewardedUIEnabled": true}})");
    Tutorial::skipTutorial = true;
    Launch();
    Play(6.0);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, c.scene);
    Score::I()->IncreaseScore(1000000);
    // Most rows leave this empty, and calling an empty std::function throws.
    if (c.prepare) c.prepare();
    RewardedAdButtonBase* button = c.find();
    ASSERT_NE(button, nullptr) << c.button << " is not in the scene";
    // Watching starts after prepare and before the callback, so effects of the preparation are not
    // counted and the reward's own effect is not missed.
    const std::function<int()> effect = c.watch();
    // Drops what launch and preparation reported, so a match below can only come from the
    // callback.
    Tarvelon::ClearReports();
    button->RewardedAdResultCallback(QLRewardedAdResult::Finished);
    // Exactly one: a reward that runs twice fails just as one that never runs.
    EXPECT_EQ(effect(), 1);
    const std::string completed = std::string(c.button) + "_completed";
    const Tarvelon::Report* report = nullptr;
    // If the event was reported more than once, the last report is the one compared.
    for (const auto& r : Tarvelon::Reports())
        if (r.type == completed) report = &r;
    ASSERT_NE(report, nullptr);
    // A report without parameters is treated as an empty list, which fits the rows that expect
    // none. The comparison is by order too: land_type has to come before upgrade_type.
    const auto strings = report->parameters ? report->parameters->stringVals
                                            : std::vector<std::pair<std::string, std::string>>{};
    EXPECT_EQ(strings, c.parameters);
    EXPECT_EQ(RewardedAdButtonBase::Grants().at(c.button), 1);
}

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const GrantCase& c, std::ostream* os) {
    *os << c.button;
}

// The defaults let a row stop after its parameters. The values initialise GrantCase by position,
// so their order must follow the order of its fields.
GrantCase Grant(const char* button, int scene, std::function<RewardedAdButtonBase*()> find,
                std::function<std::function<int()>()> watch,
                std::vector<std::pair<std::string, std::string>> parameters,
                bool popupMode = false, std::function<void()> prepare = {}) {
    return {button, scene, std::move(find), std::move(watch), std::move(parameters), popupMode,
            std::move(prepare)};
}

// Built before any scene exists, so a row may hold only names, numbers and callables; whatever
// touches the scene waits inside a callable until its test runs.
const GrantCase kGrants[] = {
    Grant("ExtendPartPopupRewardedButton", 2, First<ExtendPartPopupRewardedButton>(),
     Raises(ExtendRestaurant::onPlatformExtended), {}, true),
    Grant("WaiterBuyRewardedButton", 2, First<WaiterBuyRewardedButton>(),
     Raises(Reception::onWaiterBought), {}, false,
     [] {
         // Only the Burger desk is activated, and this happens before the waiter button is looked
         // up.
         for (Reception* desk : engine::FindObjectsOfType<Reception>())
             if (desk->platformType == PlatformType::Burger) desk->Activate();
     }),
    Grant("ReceptionRewardedPopupButton", 2, First<ReceptionRewardedPopupButton>(),
     Raises(ReceptionRewardedPopupButton::onReceptionPopupClicked), {}),
    Grant("MenuBoardPopupButton", 2, First<MenuBoardPopupButton>(),
     Raises(MenuPriceBoard::onSetCustomerExtraPay), {}),
    Grant("UpgradesRewardedButton", 2, First<UpgradesRewardedButton>(),
     Raises(ShopUpgrade::onLandUpgradeHappen),
     {{"land_type", "BurgerLand"}, {"upgrade_type", "ExtraMoney"}}),
    Grant("WaiterUpgradeRewardedButton", 2, First<WaiterUpgradeRewardedButton>(),
     Raises(ShopUpgrade::onPlatformUpgradeHappen),
     {{"land_type", "BurgerLand"}, {"upgrade_type", "ExtraSpeed"}}),
    Grant("IdleMachineUpgradeRewardedButton", 2, First<IdleMachineUpgradeRewardedButton>(),
     Raises(IdleMachine::onIdleMachineUpgraded), {}),
    Grant("BonusWaiterRewardedPopupButton", 2, First<BonusWaiterRewardedPopupButton>(),
          Raises(BonusWaiter::onBonusWaiterActivated), {}),
    Grant("BoostActivateRewardedButton", 2, First<BoostActivateRewardedButton>(),
     Raises(BoostManager::onBoostActivated), {{"boost_type", "Magnet"}}),
    Grant("UIGoldenBoostRewardedButton", 2, First<UIGoldenBoostRewardedButton>(),
          Raises(GoldenBurgerBoostManager::onGolderBurgerActivatedForSound), {}),
    Grant("UISpeedBoostRewardedButton", 2, First<UISpeedBoostRewardedButton>(),
          Raises(SpeedBoostManager::onSpeedBoostActivated), {}),
    Grant("ResourceProcessorPopupRewarded", 3, First<ResourceProcessorPopupRewarded>(),
     RaisesLevel(&ResourceProcessorPopupRewarded::resourceUpgrade), {}),
    Grant("ResourceSupplyUpgradePopupRewardedButton", 3,
     First<ResourceSupplyUpgradePopupRewardedButton>(),
     RaisesLevel(&ResourceSupplyUpgradePopupRewardedButton::supplyUpgrade), {}),
    Grant("ResourceWorkerUpgradePopupRewardedButton", 3,
     First<ResourceWorkerUpgradePopupRewardedButton>(),
     Raises(ResourceWorkerActivator::onWorkerUpgraded), {}),
};

// The class name becomes the last part of the test's name. GoogleTest needs these suffixes to be
// unique and made of letters, digits or underscores, so a class can have only one row.
INSTANTIATE_TEST_SUITE_P(Buttons, RewardedGrantSceneTest, ::testing::ValuesIn(kGrants),
                         [](const auto& info) { return std::string(info.param.button); });

}  // namespace
