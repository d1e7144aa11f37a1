/*
 * Drops a chest when its kind is due, offers an amount of money on the panel, and pays it once the
 * boost is collected. The amount is fixed when the chest is touched and kept in chestBoostEarnings
 * until activation, so the panel and the payment agree. The shared events carry boosts of every
 * kind, and a style check in each handler picks out this one's.
 */
#include "rewards/ChestBoostManager.h"

#include <algorithm>
#include <string>

#include "ads/AdRemoteConfig.h"
#include "ads/Tracker.h"
#include "core/SaveManager.h"
#include "platform/Random.h"
#include "rewards/BoostManager.h"
#include "rewards/BoostSpawnPositionAndLifeTimeManager.h"
#include "rewards/MoneyBurst.h"

namespace {
// Lands at 0.7 and bobs up to 1.0, the reverse of the default arrival, which dips from 1.0 to 0.7.
constexpr PickupArrival kChestArrival{1.5f, 0.7f, 1.0f};
}

void ChestBoostManager::OnEnable() {
    pickedHandle = onChestPickUpByPlayer.Subscribe(
        this, [this](engine::GameObject* chest, engine::Transform* player) {
            PlayerChestPickedUp(chest, player);
        });
    activatedHandle = BoostManager::onBoostActivated.Subscribe(
        this, [this](const BoostSettings& b) { ActivateChestBoost(b); });
    spawnHandle = BoostManager::onBoostSpawn.Subscribe(
        this,
        [this](engine::GameObject* customer, BoostStyle style) { SpawnChest(customer, style); });
}

void ChestBoostManager::OnDisable() {
    onChestPickUpByPlayer.Unsubscribe(pickedHandle);
    BoostManager::onBoostActivated.Unsubscribe(activatedHandle);
    BoostManager::onBoostSpawn.Unsubscribe(spawnHandle);
}

void ChestBoostManager::SpawnChest(engine::GameObject* customer, BoostStyle style) {
    if (style != boostSettings.style) return;
    const float yaw = engine::Random::Range(0.0f, 359.0f);
    const DroppedPickup dropped =
        DropPickup(chestPrefab.Get(), customer, engine::Quaternion::Euler(0.0f, yaw, 0.0f),
                   playerTransform.Get(), kChestArrival);
    if (!dropped.pickup) return;
    chestAnim = dropped.arrival;
    if (std::find(spawnedChests.begin(), spawnedChests.end(), dropped.pickup) ==
        spawnedChests.end())
        spawnedChests.emplace_back(dropped.pickup);
}

void ChestBoostManager::PlayerChestPickedUp(engine::GameObject* chest, engine::Transform*) {
    chestBoostEarnings = AdRemoteConfig::I()->GetBoostEarningValue(DefaultEarnings);
    // The text has to be written before the event is sent, because the panel takes it from this
    // record as it opens. An amount of 250 reads "Earn $250".
    boostSettings.explanation = "Earn $" + std::to_string(chestBoostEarnings);
    BoostManager::onBoostPanelActivate.Invoke(boostSettings, chest);
    Tracker::I()->Track("chest_booster_collectible_panel_opened");
}

void ChestBoostManager::ActivateChestBoost(const BoostSettings& settings) {
    if (settings.style != boostSettings.style) return;
    // Read before SaveFirstBoost below marks the first use as spent; read after it, a free first
    // collection would be tracked as a later one. The same flag makes the middle panel offer the
    // ad button next time.
    const bool spent = SaveManager::I()->LoadFirstBoost(boostSettings.style);
    Tracker::I()->Track(spent ? "chest_booster_collectible_collected"
                              : "chest_boost_first_time_activated");
    CollectMoney(chestBoostEarnings);
    BoostManager::onBoostClaimedForDestroy.Invoke();
    onChestBoostActivated.Invoke();
    SaveManager::I()->SaveFirstBoost(boostSettings.style);
}

void ChestBoostManager::CollectMoney(int amount) {
    MoneyBurst burst;
    burst.iconTemplate = moneyIconUI;
    burst.start = moneyStartPosition;
    burst.aim = moneyAimPosition;
    // Without a canvas the burst keeps its default parent.
    if (moneySpawnCanvas) burst.parent = moneySpawnCanvas->transform;
    burst.settle = MoneyBurst::Settle::HalfSecond;
    burst.payment = MoneyBurst::Payment::ChestBoost;
    StartCoroutine(MoneyBurst::Run(burst, amount));
}
