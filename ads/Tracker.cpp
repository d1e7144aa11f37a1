#include "ads/Tracker.h"

#include "core/carrying/Player.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/TableUnlock.h"
#include "growth/MapTransition.h"
#include "growth/Reception.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "sdk/Tarvelon.h"

void Tracker::Start() {
    playerStats = PlayerStats::I();
    SubscribeStatistics();
}

void Tracker::OnEnable() {
    if (!landSwitchHandle)
        landSwitchHandle = MapTransition::onLandSwitched.Subscribe(
            this, [this](LandType land) { TrackLandSwitch(land); });
    // The first enable comes before Start, which takes the statistics.
    if (playerStats) SubscribeStatistics();
}

void Tracker::OnDisable() {
    MapTransition::onLandSwitched.Unsubscribe(landSwitchHandle);
    UnsubscribeStatistics();
}

void Tracker::SubscribeStatistics() {
    if (platformUnlockedHandle) return;
    // Each handler reads the statistics when it runs: they may be gone by then.
    auto stats = [this](void (PlayerStats::*count)(PlatformType)) {
        return [this, count](PlatformType type) {
            if (PlayerStats* s = playerStats.Get()) (s->*count)(type);
        };
    };
    platformUnlockedHandle = NewPlatformUnlock::onPlatformUnlocked.Subscribe(
        this, stats(&PlayerStats::TrackPlatformUnlock));
    waiterBoughtHandle =
        Reception::onWaiterBought.Subscribe(this, stats(&PlayerStats::TrackWaiterPurchase));
    tableUnlockedHandle =
        TableUnlock::onTableUnlocked.Subscribe(this, stats(&PlayerStats::TrackTableUnlock));
    foodServedHandle =
        v2::Player::onPlayerServedFood.Subscribe(this, stats(&PlayerStats::TrackFoodServe));
    resourceReceivedHandle = ResourceTaker::onResourceReceived.Subscribe(this, [this](PlatformType) {
        if (PlayerStats* s = playerStats.Get()) s->TrackResourcePickup();
    });
}

void Tracker::UnsubscribeStatistics() {
    NewPlatformUnlock::onPlatformUnlocked.Unsubscribe(platformUnlockedHandle);
    Reception::onWaiterBought.Unsubscribe(waiterBoughtHandle);
    TableUnlock::onTableUnlocked.Unsubscribe(tableUnlockedHandle);
    v2::Player::onPlayerServedFood.Unsubscribe(foodServedHandle);
    ResourceTaker::onResourceReceived.Unsubscribe(resourceReceivedHandle);
}

void Tracker::Log(const std::string& eventName) const {
    if (logsEnabled) engine::Log::Info("tracking event " + eventName);
}

void Tracker::Track(const std::string& eventName) {
    Log(eventName);
    Tarvelon::Event(eventName, 1, std::nullopt, "");
}

void Tracker::Track(const std::string& eventName, PlatformType platformType) {
    Log(eventName);
    Tarvelon::Event(eventName, 1, Params::New().Set("platform_type", EnumName(platformType)), "");
}

void Tracker::Track(const std::string& eventName, const Params& parameters) {
    Log(eventName);
    Tarvelon::Event(eventName, 1, parameters, "");
}

void Tracker::TrackLandSwitch(LandType land) {
    Log("land_switch");
    Tarvelon::Event("land_switch", 1, Params::New().Set("land_type", EnumName(land)), "");
    // The only writer of the player's land; what was carried stays behind.
    if (v2::Player* player = engine::FindObjectOfType<v2::Player>()) {
        player->currentLand = land;
        player->ClearAllFoodOnTray();
    }
}
