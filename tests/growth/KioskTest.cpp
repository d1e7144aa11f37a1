/*
 * Follows a kiosk from sale to income: the sale area that opens a buy panel and charges the
 * wallet, then the ring that pays by the minute and the panel that raises its level. Buyer and the
 * second fixture's SetUp wire the parts by hand and step one frame so they start. The tests then
 * call pointer and button methods directly and read the results from the wallet, the saved data
 * and which objects are active. Purchases and upgrades are announced through static events, so
 * tests that loop over cases drop their handlers between cases.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "KioskFixture.h"
#include "ads/KioskBuyRewardedButton.h"
#include "growth/kiosk/KioskCustomerSpawner.h"
#include "platform/SaveFile.h"

namespace {

using kiosk_test::KioskTest;

// One sale area with every scene value, beside its building and an inactive spawner.
class KioskBuyerTest : public KioskTest {
protected:
    // Builds a fresh sale area and points building, panel and spawner at its new parts, so after a
    // second call the fixture no longer reaches the earlier ones. Anything the area reads on
    // starting, such as a saved unlock, must be set before the call, because its last step runs a
    // frame.
    KioskBuyer* Buyer(KioskStyle style, int price = 400) {
        building = engine::GameObject::Create("Building");
        building->SetActive(false);
        engine::GameObject* spawnerObject = engine::GameObject::Create("Spawner");
        spawnerObject->SetActive(false);
        spawner = spawnerObject->AddComponent<KioskCustomerSpawner>();
        panel = engine::GameObject::Create("BuyPanel");
        panel->SetActive(false);

        engine::GameObject* area = engine::GameObject::Create("SaleArea");
        auto* buyer = area->AddComponent<KioskBuyer>();
        buyer->kioskSettings = Settings(style, price);
        buyer->kioskObject = building;
        buyer->kioskBuyPanel = panel;
        buyer->buyKioskButton =
            engine::GameObject::Create("Buy", panel->transform)->AddComponent<engine::Button>();
        buyer->saleSign = engine::GameObject::Create("SaleSign", area->transform);
        buyer->areaIndicator = engine::GameObject::Create("AreaIndicator", area->transform);
        buyer->popupParticle = engine::GameObject::Create("Particle", area->transform);
        buyer->popupParticle->SetActive(false);
        buyer->kioskCustomerSpawner = spawner;
        buyer->priceText = engine::GameObject::Create("Price")->AddComponent<engine::Text>();
        buyer->priceWithAdText =
            engine::GameObject::Create("AdPrice")->AddComponent<engine::Text>();
        // No button component: the ad button keeps out of the ad layer here.
        buyer->kioskBuyRewardedButton =
            engine::GameObject::Create("AdBuy")->AddComponent<KioskBuyRewardedButton>();
        engine->Step(1 / 60.f);
        return buyer;
    }

    engine::GameObject* building = nullptr;
    engine::GameObject* panel = nullptr;
    KioskCustomerSpawner* spawner = nullptr;
};

TEST_F(KioskBuyerTest, StartShowsBothPricesAndArmsTheAdButton) {
    KioskBuyer* buyer = Buyer(KioskStyle::Hotdog, 400);
    EXPECT_EQ(buyer->price, 400);
    EXPECT_EQ(buyer->priceText->text, "$400");
    // The ad price is half the full price: 400 / 2 = 200.
    EXPECT_EQ(buyer->priceWithAdText->text, "$200");
    EXPECT_EQ(buyer->kioskBuyRewardedButton->price, 200);
    EXPECT_FALSE(building->ActiveSelf());
}

TEST_F(KioskBuyerTest, ABoughtKioskStandsAtStartAndSendsItsCustomers) {
    // Saved before Buyer runs, because the area looks for the unlock when it starts, then reveals
    // the building and switches itself off.
    SaveManager::I()->SaveKioskUnlock(KioskStyle::Donut);
    KioskBuyer* buyer = Buyer(KioskStyle::Donut);
    EXPECT_TRUE(building->ActiveSelf());
    EXPECT_FALSE(buyer->saleSign->ActiveSelf());
    EXPECT_FALSE(buyer->gameObject->ActiveSelf());
    EXPECT_TRUE(spawner->gameObject->ActiveSelf());
    EXPECT_EQ(spawner->activeKiosks, std::vector<KioskStyle>{KioskStyle::Donut});
}

TEST_F(KioskBuyerTest, OnlyAShortTapWhileTheMapShowsOpensThePanel) {
    struct Case {
        const char* name;
        bool mapOn;
        int holdFrames;
        bool overUIOnDown, overUIOnUp;
        bool opens;
    };
    // At 60 frames a second, 5 frames are about 0.08 s and 12 are 0.2 s; the time limit for a tap
    // lies between them. Either a press or a release over other UI is enough to rule the tap out.
    const Case cases[] = {
        {"QuickTap", true, 5, false, false, true},
        {"HeldTooLong", true, 12, false, false, false},
        {"MapHidden", false, 5, false, false, false},
        {"PressOverUI", true, 5, true, false, false},
        {"ReleaseOverUI", true, 5, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KioskBuyer* buyer = Buyer(KioskStyle::Hotdog, 400);
        SetMoney(300);
        MapTransition::isMapOn = c.mapOn;
        int opened = 0;
        auto handle = BoostManager::onOtherUIOpen.Subscribe([&] { ++opened; });
        buyer->PointerDown(c.overUIOnDown);
        engine->StepFrames(c.holdFrames, 1 / 60.f);
        buyer->PointerUp(c.overUIOnUp);
        EXPECT_EQ(buyer->isShowingThis, c.opens);
        EXPECT_EQ(panel->ActiveSelf(), c.opens);
        EXPECT_EQ(opened, c.opens ? 1 : 0);
        if (c.opens) {
            // The panel opens even when the money is short; the buy button is what gets locked.
            EXPECT_FALSE(buyer->buyKioskButton->interactable);  // 300 < 400
        }
        // The counter belongs to this pass of the loop, so the handler that refers to it must go
        // first.
        BoostManager::onOtherUIOpen.Unsubscribe(handle);
        engine::Destroy(buyer->gameObject);
        engine->Step(1 / 60.f);
    }
}

TEST_F(KioskBuyerTest, APurchaseAnnouncesChargesSavesAndRevealsTheKiosk) {
    struct Case {
        const char* name;
        bool withAd;
        int charged;
    };
    for (const Case& c : {Case{"Money", false, 400}, Case{"Ad", true, 200}}) {
        SCOPED_TRACE(c.name);
        // The first case saves the unlock. Left in place, it would make the second area start as
        // already bought, with nothing to sell.
        engine::SaveFile().DeleteFile();
        KioskBuyer* buyer = Buyer(KioskStyle::Hotdog, 400);
        SetMoney(1000);
        buyer->OpenKioskBuyPanel();
        // Empty means the event never came, which a plain 0 could not tell apart from an empty
        // wallet.
        std::optional<int> moneyWhenAnnounced;
        KioskBuyer::onKioskBought.Subscribe([&](KioskStyle style) {
            EXPECT_EQ(style, KioskStyle::Hotdog);
            moneyWhenAnnounced = wallet->score;
        });
        int closed = 0;
        BoostManager::onOtherUIClose.Subscribe([&] { ++closed; });

        c.withAd ? buyer->BuyKioskWithAdButton() : buyer->BuyKiosk();
        EXPECT_EQ(moneyWhenAnnounced, 1000);  // announced before the charge
        EXPECT_EQ(wallet->score, 1000 - c.charged);
        EXPECT_TRUE(SaveManager::I()->LoadKioskUnlock(KioskStyle::Hotdog));
        EXPECT_EQ(spawner->activeKiosks, std::vector<KioskStyle>{KioskStyle::Hotdog});
        EXPECT_TRUE(spawner->gameObject->ActiveSelf());
        EXPECT_FALSE(panel->ActiveSelf());
        EXPECT_TRUE(buyer->isShowingThis);
        EXPECT_EQ(closed, 1) << "the boost buttons come back with the panel gone";

        // Charge, save and customers come at once; the building, particle and signs are checked
        // after 0.6 s because the reveal takes time.
        engine->StepSeconds(0.6f);
        EXPECT_TRUE(building->ActiveSelf());
        EXPECT_TRUE(buyer->popupParticle->ActiveSelf());
        EXPECT_FALSE(buyer->saleSign->ActiveSelf());
        EXPECT_FALSE(buyer->areaIndicator->ActiveSelf());
        KioskBuyer::onKioskBought.Clear();
        BoostManager::onOtherUIClose.Clear();
        engine::Destroy(buyer->gameObject);
        engine->Step(1 / 60.f);
    }
}

TEST_F(KioskBuyerTest, AMoneyPurchaseTheWalletCannotCoverDoesNothing) {
    KioskBuyer* buyer = Buyer(KioskStyle::Hotdog, 400);
    // One short of the price. The shake test below buys with exactly the price, so together they
    // fix the boundary.
    SetMoney(399);
    int announced = 0;
    KioskBuyer::onKioskBought.Subscribe([&](KioskStyle) { ++announced; });
    buyer->BuyKiosk();
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(wallet->score, 399);
    EXPECT_FALSE(SaveManager::I()->LoadKioskUnlock(KioskStyle::Hotdog));
    EXPECT_FALSE(spawner->gameObject->ActiveSelf());
}

TEST_F(KioskBuyerTest, EveryKioskButTheDoughnutShopShakesWhenRevealed) {
    // Each pass buys a different style, so the unlock saved by one does not affect the next and
    // the save file can stay.
    for (KioskStyle style : {KioskStyle::Hotdog, KioskStyle::Donut, KioskStyle::Icecream}) {
        SCOPED_TRACE(EnumName(style));
        KioskBuyer* buyer = Buyer(style, 100);
        SetMoney(100);
        buyer->BuyKiosk();
        bool shook = false;
        for (int frame = 0; frame < 90; ++frame) {
            engine->Step(1 / 60.f);
            const engine::Vector3 s = building->transform->LocalScale();
            // Shaking shows as a scale away from 1. Each frame of the 1.5 s is sampled, since the
            // scale may be back at rest by the end; the limit of 1e-6 on the squared length
            // ignores differences below 0.001.
            shook = shook || (s - engine::Vector3{1, 1, 1}).SqrMagnitude() > 1e-6f;
        }
        EXPECT_EQ(shook, style != KioskStyle::Donut);
        engine::Destroy(buyer->gameObject);
        engine->Step(1 / 60.f);
    }
}

// A bought kiosk's ring and the upgrade panel it opens.
class KioskUpgradePanelTest : public KioskTest {
protected:
    void SetUp() override {
        KioskTest::SetUp();
        // Three rows, so levels 0 to 2 pay 10, 20 and 30 a minute and the two upgrades cost 100
        // and 200.
        settings = Settings(KioskStyle::Hotdog);
        engine::GameObject* canvas = engine::GameObject::Create("Panel");
        panel = canvas->AddComponent<KioskUpgradeCanvasManager>();
        panel->upgradeButton = engine::GameObject::Create("Upgrade", canvas->transform)
                                   ->AddComponent<engine::Button>();
        panel->upgradeWithAdButton = engine::GameObject::Create("AdUpgrade", canvas->transform)
                                         ->AddComponent<engine::Button>();
        panel->kioskPriceText = engine::GameObject::Create("Price")->AddComponent<engine::Text>();
        panel->kioskMoneyPerMinuteText =
            engine::GameObject::Create("PerMinute")->AddComponent<engine::Text>();
        panel->levelBarText = engine::GameObject::Create("LevelText")->AddComponent<engine::Text>();
        panel->levelBarFill =
            engine::GameObject::Create("LevelFill")->AddComponent<engine::Image>();
        panel->wasPriceText = engine::GameObject::Create("WasPrice")->AddComponent<engine::Text>();
        panel->hotdogCamera = engine::GameObject::Create("HotdogCamera");
        panel->hotdogCamera->SetActive(false);
        panel->mapCamera = engine::GameObject::Create("MapCamera");
        engine::GameObject* element = engine::GameObject::Create("Card", canvas->transform);
        engine::EnsureRectTransform(element)->SetAnchoredPosition({0, -500});
        element->SetActive(false);
        panel->uiElements.emplace_back(element->GetComponent<engine::RectTransform>());

        // Inactive while wired, as under a kiosk not yet shown.
        ringObject = engine::GameObject::Create("Ring");
        ringObject->SetActive(false);
        ring = ringObject->AddComponent<KioskIndicator>();
        ring->kioskSettings = settings;
        ring->kioskUIManager = panel;
        ring->moneyPerMinuteText =
            engine::GameObject::Create("RingText")->AddComponent<engine::Text>();
        panel->kioskIndicators.emplace_back(ringObject);
        ringObject->SetActive(true);
        engine->Step(1 / 60.f);
    }

    void Open() { panel->SetKioskProperties(settings, ringObject, ring); }
    bool AdButtonShown() const { return panel->upgradeWithAdButton->gameObject->ActiveSelf(); }

    // Money the ring paid over `seconds` of play.
    int Earned(float seconds) {
        const int before = wallet->score;
        engine->StepSeconds(seconds);
        return wallet->score - before;
    }

    std::shared_ptr<KioskSettings> settings;
    KioskUpgradeCanvasManager* panel = nullptr;
    engine::GameObject* ringObject = nullptr;
    KioskIndicator* ring = nullptr;
};

TEST_F(KioskUpgradePanelTest, TheRingPaysItsLevelEverySixtySecondsOfActiveTime) {
    EXPECT_EQ(ring->moneyPerMinuteText->text, "10");
    // 59.5 s falls short of the cycle; one more second passes 60 and pays once. The 60 s further
    // down end at about 120.5, just past the second payment.
    EXPECT_EQ(Earned(59.5f), 0);
    EXPECT_EQ(Earned(1.0f), 10);
    // A level saved past the table pays its last row.
    SaveLevel(KioskStyle::Hotdog, 9);
    EXPECT_EQ(Earned(60.0f), 30);
}

TEST_F(KioskUpgradePanelTest, OpeningThePanelStopsEveryRingAndClosingResumesItsCycle) {
    engine->StepSeconds(30.0f);
    Open();
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_FALSE(ringObject->ActiveSelf());
    EXPECT_TRUE(panel->hotdogCamera->ActiveSelf());
    // Two full cycles' worth of time pays nothing, because the ring is inactive and its clock
    // stands still.
    EXPECT_EQ(Earned(120.0f), 0);

    panel->QuitUpgradePanelButton();
    engine->StepSeconds(0.6f);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_TRUE(ringObject->ActiveSelf());
    EXPECT_FALSE(panel->hotdogCamera->ActiveSelf());
    EXPECT_FALSE(ring->isShowingThis);
    // The half cycle it had left when it stopped.
    EXPECT_EQ(Earned(30.5f), 10);
}

TEST_F(KioskUpgradePanelTest, TheAdUpgradeShowsExactlyWhenTheWalletCannotPay) {
    // Level 0 costs 100 to leave, so 50 is too little and the 500 below is enough.
    SetMoney(50);
    Open();
    EXPECT_TRUE(AdButtonShown());
    EXPECT_FALSE(panel->upgradeButton->interactable);
    EXPECT_EQ(panel->kioskPriceText->text, "100");
    EXPECT_EQ(panel->wasPriceText->text, "(was $100)");

    SetMoney(500);
    // Set again so the panel looks at the new balance and updates its buttons.
    panel->SetProperties(settings, ringObject);
    EXPECT_FALSE(AdButtonShown());
    EXPECT_TRUE(panel->upgradeButton->interactable);
}

TEST_F(KioskUpgradePanelTest, UpgradesRaiseTheSavedLevelAndOnlyTheMoneyOneCharges) {
    SetMoney(500);
    Open();
    std::optional<int> moneyWhenAnnounced;
    KioskUpgradeCanvasManager::onKioskUpgraded.Subscribe(
        [&](KioskStyle) { moneyWhenAnnounced = wallet->score; });
    // Clicking the button also checks that the panel hooked it up. The upgrade is announced while
    // the wallet still holds 500 and charged afterwards, as with a purchase.
    ASSERT_TRUE(panel->upgradeButton->Click());
    EXPECT_EQ(moneyWhenAnnounced, 500);
    EXPECT_EQ(wallet->score, 400);
    EXPECT_EQ(UpgradeManager::I()->GetKioskLevel(KioskStyle::Hotdog), 1);
    // Shown levels count from 1, saved levels from 0.
    EXPECT_EQ(panel->levelBarText->text, "Lvl 2");
    EXPECT_EQ(panel->kioskMoneyPerMinuteText->text, "20/ min");
    engine->StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(panel->levelBarFill->FillAmount(), 0.5f);

    // The ad path raises the level from 1 to 2 free of charge, even though 400 would cover the
    // price of 200.
    panel->UpgradeKioskWithAdButton(settings, ringObject);
    EXPECT_EQ(wallet->score, 400);
    EXPECT_EQ(UpgradeManager::I()->GetKioskLevel(KioskStyle::Hotdog), 2);
}

TEST_F(KioskUpgradePanelTest, TheLastLevelShowsMaxAndNeitherPathUpgrades) {
    struct Case {
        const char* name;
        int savedLevel;
    };
    // Level 2 is the last of the three rows; 5 stands for a level saved when the table was longer.
    for (const Case& c : {Case{"LastRow", 2}, Case{"PastAShortenedTable", 5}}) {
        SCOPED_TRACE(c.name);
        SaveLevel(KioskStyle::Hotdog, c.savedLevel);
        // An empty wallet would bring up the ad button at a lower level, so this shows that the
        // last level hides it.
        SetMoney(0);
        Open();
        EXPECT_EQ(panel->kioskPriceText->text, "Max");
        EXPECT_FALSE(panel->upgradeButton->interactable);
        EXPECT_FALSE(AdButtonShown());
        int upgrades = 0;
        auto handle =
            KioskUpgradeCanvasManager::onKioskUpgraded.Subscribe([&](KioskStyle) { ++upgrades; });
        // Now money cannot be the reason for refusing. The saved 5 also stays 5 instead of being
        // cut to 2.
        SetMoney(10000);
        panel->UpgradeKiosk(settings, ringObject);
        panel->UpgradeKioskWithAdButton(settings, ringObject);
        EXPECT_EQ(upgrades, 0);
        EXPECT_EQ(wallet->score, 10000);
        EXPECT_EQ(UpgradeManager::I()->GetKioskLevel(KioskStyle::Hotdog), c.savedLevel);
        KioskUpgradeCanvasManager::onKioskUpgraded.Unsubscribe(handle);
        panel->ClosePanel();
    }
}

TEST_F(KioskUpgradePanelTest, AShortStillTapOnTheRingOpensThePanelWithoutAUITest) {
    struct Case {
        const char* name;
        bool mapOn;
        int holdFrames;
        float moved;
        bool opens;
    };
    // The pointer moves sideways, so moved is the whole distance: 200 still counts as a tap and
    // 250 does not. The time limit again lies between 5 and 12 frames. Unlike the sale area, the
    // ring takes a position and no flag for presses over UI.
    const Case cases[] = {
        {"QuickTap", true, 5, 0, true},       {"MovedJustEnough", true, 5, 200, true},
        {"MovedTooFar", true, 5, 250, false}, {"HeldTooLong", true, 12, 0, false},
        {"MapHidden", false, 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapTransition::isMapOn = c.mapOn;
        ring->PointerDown({400, 400});
        engine->StepFrames(c.holdFrames, 1 / 60.f);
        ring->PointerUp({400 + c.moved, 400});
        EXPECT_EQ(panel->IsOpen(), c.opens);
        EXPECT_EQ(ring->isShowingThis, c.opens);
        // Closed so the next case does not find the panel already open.
        if (panel->IsOpen()) panel->ClosePanel();
    }
}

}  // namespace
