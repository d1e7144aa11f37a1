#include "ads/Tracker.h"

#include "core/carrying/Player.h"
#include "growth/MapTransition.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "sdk/Tarvelon.h"

void Tracker::OnEnable() {
    if (landSwitchHandle) return;
    landSwitchHandle = MapTransition::onLandSwitched.Subscribe(
        this, [this](LandType land) { TrackLandSwitch(land); });
}

void Tracker::OnDisable() {
    MapTransition::onLandSwitched.Unsubscribe(landSwitchHandle);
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
