/*
 * Gives the kiosk tests a scene with a wallet, a save manager and an upgrade manager, plus small
 * helpers for prices, money and saved levels. The map flag and the kiosk and boost events are
 * static and outlive a test, so they are cleared before and after each one. SetMoney and SaveLevel
 * use the managers and therefore need SetUp to have run.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../core/StartupFixture.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/UpgradeManager.h"
#include "growth/MapTransition.h"
#include "growth/kiosk/KioskBuyer.h"
#include "growth/kiosk/KioskIndicator.h"
#include "growth/kiosk/KioskSettings.h"
#include "growth/kiosk/KioskUpgradeCanvasManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rewards/BoostManager.h"

namespace kiosk_test {

// A wallet, the save and upgrade managers, and helpers that build kiosk
// parts with their scene values wired.
class KioskTest : public startup_test::StartupTest {
protected:
    void SetUp() override {
        ResetKioskState();
        StartupTest::SetUp();
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<SaveManager>();
        wallet = managers->AddComponent<Score>();
        managers->AddComponent<UpgradeManager>();
        // One frame lets the managers start before a test adds kiosk parts.
        engine->Step(1 / 60.f);
    }

    void TearDown() override {
        StartupTest::TearDown();
        // Cleared after the scene is gone, so handlers that captured a finished test's locals
        // cannot be called by the next one.
        ResetKioskState();
    }

    static void ResetKioskState() {
        MapTransition::isMapOn = false;
        KioskBuyer::onKioskBought.Clear();
        KioskUpgradeCanvasManager::onKioskUpgraded.Clear();
        BoostManager::onOtherUIOpen.Clear();
        BoostManager::onOtherUIClose.Clear();
    }

    // price 100 a level: 10, 20, 30 a minute.
    static std::shared_ptr<KioskSettings> Settings(KioskStyle style, int buyPrice = 400,
                                                   int rows = 3) {
        // Row i holds the pay at level i and the price of leaving it: level 0 pays 10 and costs
        // 100 to upgrade. Zero rows gives an empty table.
        auto settings = std::make_shared<KioskSettings>();
        settings->kioskStyle = style;
        settings->kioskName = EnumName(style) + " stand";
        settings->buyPrice = buyPrice;
        for (int i = 0; i < rows; ++i) settings->upgrades.emplace_back(100 * (i + 1), 10 * (i + 1));
        return settings;
    }

    void SetMoney(int amount) {
        // Replaces the balance instead of adding to it.
        wallet->score = amount;
        wallet->UpdateScore();
    }

    static void SaveLevel(KioskStyle style, int level) {
        UpgradeManager::I()->SaveKioskLevel(style, level);
    }

    Score* wallet = nullptr;
};

}  // namespace kiosk_test
