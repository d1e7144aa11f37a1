#pragma once

#include <string>

#include "platform/SaveFile.h"

// The tutorial's saved progress: one save key per step, named after its
// enumeration, holding the enumeration's value (a missing key reads INIT).
// Intermediate values are the steps' phases in memory; only those the steps
// name are written.

enum class CustomerServeOnboarding { INIT = 0, COMPLETED = 1 };
enum class ShowResourceProcessor {
    INIT = 0,
    CAMERA_SHOW_RESOURCE_SUPPLY_STARTED = 1,
    CAMERA_SHOW_RESOURCE_SUPPLY_FINISHED = 2,
    CAMERA_SHOW_RESOURCE_WORKER_STARTED = 3,
    CAMERA_SHOW_RESOURCE_WORKER_FINISHED = 4,
    CAMERA_SHOW_BURGER_RESOURCE_STARTED = 5,
    CAMERA_SHOW_BURGER_RESOURCE_FINISHED = 6,
    CAMERA_SHOW_SANDWICH_RESOURCE_STARTED = 7,
    CAMERA_SHOW_SANDWICH_RESOURCE_FINISHED = 8,
    COMPLETED = 9
};
enum class PickUpFromResourceSupply {
    INIT = 0,
    PICKUP_RESOURCE_STARTED = 1,
    PICKUP_RESOURCE_FINISHED = 2,
    DROP_RESOURCE_STARTED = 3,
    DROP_RESOURCE_FINISHED = 4,
    COMPLETED = 5
};
enum class ShowResourceWorker { INIT = 0, CAMERA_SHOW_RESOURCE_WORKER_STARTED = 1, COMPLETED = 2 };
enum class WaiterOnboarding {
    INIT = 0,
    SHOW_WAITER_START = 1,
    SHOW_WAITER_FINISHED = 2,
    UNLOCKED = 3
};
enum class DailyQuestOnboarding {
    INIT = 0,
    SHOULD_CLICK_DAILY_QUESTS = 1,
    OPENED_DAILY_QUESTS = 2,
    CLICKED_CLAIM_BUTTON = 3,
    COMPLETED = 4
};
enum class FoodMenuOnboarding { INIT = 0, SHOWING = 1, SHOWN = 2, COMPLETED = 3 };
enum class IdleMachineOnboarding { INIT = 0, COMPLETED = 1 };
// Also read by the new-platform pay tiles: UNLOCKED or COMPLETED lifts their
// locks when they load.
enum class CafeOnboarding { INIT = 0, UNLOCKED = 1, COMPLETED = 2 };
enum class UpgradeOnboarding { INIT = 0, UNLOCKED = 1, COMPLETED = 2 };
enum class CustomizationOnboarding { INIT = 0, UNLOCKED = 1, COMPLETED = 2 };
enum class MapStationOnboarding { INIT = 0, CAMERA_SHOWS = 1, COMPLETED = 2 };
enum class RivalOnboarding { INIT = 0, CAMERA_SHOWING = 1, COMPLETED = 2 };
enum class LeaderboardOnboarding {
    INIT = 0,
    OPEN_LEADERBOARD_START = 1,
    OPEN_LEADERBOARD_FINISHED = 2,
    COMPLETED = 3
};
enum class ProfileOnboarding { INIT = 0, SHOW_PROFILE_STARTED = 1, COMPLETED = 2 };
enum class LandOnboarding { INIT = 0, SHOW_BUTTON = 1, ON_MAP = 2, SHOW_LAND = 3, COMPLETED = 4 };
enum class KioskOnboarding {
    INIT = 0,
    SHOW_BUTTON = 1,
    ON_MAP = 2,
    SHOW_KIOSK = 3,
    SHOWING_KIOSK = 4,
    COMPLETED = 5
};
// Saved under the level index, "_" and PortalOnboardingKey.
enum class PortalOnboarding { INIT = 0, COMPLETED = 1 };
enum class FinalStepOnboarding { INIT = 0, COMPLETED = 1 };

inline const std::string CustomerServeOnboardingKey = "CustomerServeOnboarding";
inline const std::string ShowResourceProcessorKey = "ShowResourceProcessor";
inline const std::string PickUpFromResourceSupplyKey = "PickUpFromResourceSupply";
inline const std::string ShowResourceWorkerKey = "ShowResourceWorker";
inline const std::string WaiterOnboardingKey = "WaiterOnboarding";
inline const std::string DailyQuestOnboardingKey = "DailyQuestOnboarding";
inline const std::string FoodMenuOnboardingKey = "FoodMenuOnboarding";
inline const std::string IdleMachineOnboardingKey = "IdleMachineOnboarding";
inline const std::string CafeOnboardingKey = "CafeOnboarding";
inline const std::string UpgradeOnboardingKey = "UpgradeOnboarding";
inline const std::string CustomizationOnboardingKey = "CustomizationOnboarding";
inline const std::string MapStationOnboardingKey = "MapStationOnboarding";
inline const std::string RivalOnboardingKey = "RivalOnboarding";
inline const std::string LeaderboardOnboardingKey = "LeaderboardOnboarding";
inline const std::string ProfileOnboardingKey = "ProfileOnboarding";
inline const std::string LandOnboardingKey = "LandOnboarding";
inline const std::string KioskOnboardingKey = "KioskOnboarding";
inline const std::string PortalOnboardingKey = "PortalOnboarding";
inline const std::string FinalStepOnboardingKey = "FinalStepOnboarding";

// The saved value under `key`, INIT when absent. A value outside the
// enumeration is passed on as it is; the steps compare it with their values.
template <class E>
E LoadProgress(const std::string& key) {
    return static_cast<E>(engine::SaveFile().Load<int>(key, 0));
}

template <class E>
void SaveProgress(const std::string& key, E value) {
    engine::SaveFile().Save(key, static_cast<int>(value));
}

// Writes `value` unless a later one is saved already.
template <class E>
void SaveProgressForward(const std::string& key, E value) {
    if (static_cast<int>(LoadProgress<E>(key)) < static_cast<int>(value)) SaveProgress(key, value);
}
