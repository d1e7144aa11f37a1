#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameTypes.h"
#include "core/Singleton.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/SaveFile.h"
#include "presentation/PlayerStats.h"
#include "sdk/Params.h"

namespace v2 {
class Player;
}

// The game's analytics front: turns the gameplay events it listens to (from
// its first frame until destroyed) into analytics events, keeps per-event
// counters in the save file, feeds the player statistics, and sends the
// lifetime money totals when the game is paused or quits. Every event goes
// out through the SDK facade at level 1.
class Tracker : public Singleton<Tracker> {
public:
    static constexpr std::string_view TypeName = "Tracker";

    // Scene setting: also print every tracked name.
    bool logsEnabled = false;
    // Set in the scene; when unset the land switch looks the player up.
    engine::Ref<v2::Player> player;

    void Track(const std::string& eventName);
    // With the text parameter "platform_type" set to the type's name.
    void Track(const std::string& eventName, PlatformType platformType);
    // With "platform_type" and "count".
    void Track(const std::string& eventName, PlatformType platformType, int count);
    // With the caller's parameter set, handed on to the SDK without a copy.
    void Track(const std::string& eventName, Params parameters);
    // Listener of the map's land switch: sends "land_switch" with "land_type",
    // then gives the player the new land and empties its tray.
    void TrackLandSwitch(LandType land);

    // The occurrence counter under `key`, raised by one (1 the first time) and saved.
    int GetEventCount(const std::string& key);
    // The counter of `eventName` followed by the platform type's name.
    int GetEventCount(const std::string& eventName, PlatformType platformType);

    void TrackLifetimeCollectedMoney(int value);
    void TrackLifetimeOfflineBonus(int value);

    // Wired to buttons of the scene.
    void TrackMapButtonClick();
    void TrackSettingsButtonClick();
    void TrackDailyQuestButtonClick();
    void OnDecorationApply(PlatformType platformType);

    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void Log(const std::string& eventName) const;
    void Subscribe();
    // Subscribes `handler` to `event` for as long as the tracker lives.
    template <class... Args, class Handler>
    void Listen(engine::Event<Args...>& event, Handler handler);
    // "platform_type" and "count", the counter taken first.
    void TrackCounted(const std::string& eventName, PlatformType platformType);
    // "platform_type", "count" and "material_name"; counted in the statistics.
    void TrackDecorationChange(const std::string& eventName, PlatformType platformType,
                               const std::string& materialName);
    void TrackUpgrade(const std::string& logName, const std::string& upgradeKey,
                      Params parameters);
    void SendLifetimeTotals();

    // The save file of the counters, opened for the data folder it was
    // opened in: a counter is raised at every pickup and serve, and opening
    // resolves the file's path each time.
    engine::SaveFile& Counters();

    // Taken from its accessor on the first frame; may be absent in tests.
    engine::Ref<PlayerStats> playerStats;
    std::optional<engine::SaveFile> counters;
    std::string countersFolder;
    std::vector<std::function<void()>> unsubscribers;
};
