#pragma once

#include <string>
#include <string_view>

#include "core/GameTypes.h"
#include "core/Singleton.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "presentation/PlayerStats.h"
#include "sdk/Params.h"

// The game's analytics front: every event goes out through the SDK facade at level 1.
class Tracker : public Singleton<Tracker> {
public:
    static constexpr std::string_view TypeName = "Tracker";

    // Scene setting: also print every tracked name.
    bool logsEnabled = false;

    void Track(const std::string& eventName);
    // With the text parameter "platform_type" set to the type's name.
    void Track(const std::string& eventName, PlatformType platformType);
    // With the caller's parameter set.
    void Track(const std::string& eventName, const Params& parameters);
    // Listener of the map's land switch: sends "land_switch" with "land_type",
    // then gives the player the new land and empties its tray.
    void TrackLandSwitch(LandType land);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Log(const std::string& eventName) const;
    void SubscribeStatistics();
    void UnsubscribeStatistics();

    // Taken from its accessor on the first frame; may be absent in tests.
    engine::Ref<PlayerStats> playerStats;
    engine::EventHandle landSwitchHandle;
    engine::EventHandle platformUnlockedHandle;
    engine::EventHandle waiterBoughtHandle;
    engine::EventHandle tableUnlockedHandle;
    engine::EventHandle foodServedHandle;
    engine::EventHandle resourceReceivedHandle;
};
