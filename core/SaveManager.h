#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameTypes.h"
#include "core/SaveRecords.h"
#include "core/Singleton.h"
#include "platform/DateTime.h"
#include "platform/Event.h"
#include "platform/SaveFile.h"

// Owner of the game's save file: its key names, the per-platform records and
// the saved lists of waiters, resource processors and resource workers. Loads
// its records when created, saves them every 60 s of game time and at pause
// and quit, and clears the file at a level change.
class SaveManager : public Singleton<SaveManager> {
public:
    static constexpr std::string_view TypeName = "SaveManager";

    // ---- Keys ----
    static inline const std::string SCORE = "score";
    static inline const std::string LIFETIME_SCORE = "lifetimeScore";
    static inline const std::string LIFETIME_OFFLINE = "lifetimeOfflineBonus";
    static inline const std::string PLAYER_NAME = "playerName";
    static inline const std::string PLAYER_COUNTRY = "playerCountry";
    static inline const std::string QUIT_TIME = "lastQuitTime";
    static inline const std::string PORTAL_PRICE = "portalPrice";
    static inline const std::string PORTAL_KEY = "portalKey";
    static inline const std::string PORTAL_REMAINING_KEY = "portalRemainingKeys";
    static inline const std::string LEVEL_BASED_LEVEL_NUMBER = "levelBasedLevelNumber";
    static inline const std::string MENU_BOARD_UPGRADE_CLICKED = "menuBoardUpgradeClicked";
    static inline const std::string BURGER_PLATFORM_DATA = "burgerPlatformDatas";
    static inline const std::string SUSHI_PLATFORM_DATA = "sushiPlatformDatas";
    static inline const std::string CAFE_PLATFORM_DATA = "cafePlatformDatas";
    static inline const std::string PIZZA_PLATFORM_DATA = "pizzaPlatformDatas";
    static inline const std::string BBQ_PLATFORM_DATA = "bbqPlatformDatas";
    static inline const std::string VEGAN_PLATFORM_DATA = "veganPlatformDatas";
    static inline const std::string FISH_PLATFORM_DATA = "fishPlatformDatas";
    static inline const std::string WINE_PLATFORM_DATA = "winePlatformDatas";
    static inline const std::string CAFE2_PLATFORM_DATA = "cafe2PlatformDatas";
    static inline const std::string BAKERY_PLATFORM_DATA = "bakeryPlatformDatas";
    static inline const std::string UNLOCKED_WAITERS = "unlockedWaiters";
    static inline const std::string BBQ_LAND_UNLOCK = "bbqLandUnlocked";
    static inline const std::string WINE_LAND_UNLOCK = "wineLandUnlocked";
    static inline const std::string KIOSK_PREFIX = "kioskLevel";
    static inline const std::string HOTDOG_KIOSK_UNLOCK = "hotdogKioskUnlock";
    static inline const std::string DONUT_KIOSK_UNLOCK = "donutKioskUnlock";
    static inline const std::string ICECREAM_KIOSK_UNLOCK = "icecreamKioskUnlock";
    static inline const std::string CUSTOMER_PAYMENT_UPGRADE_LEVEL =
        "CUSTOMER_PAYMENT_UPGRADE_LEVEL";
    static inline const std::string CUSTOMER_SPEED_UPGRADE_LEVEL = "CUSTOMER_SPEED_UPGRADE_LEVEL";
    static inline const std::string MONEY_MAGNET_UPGRADE_LEVEL = "MONEY_MAGNET_UPGRADE_LEVEL";
    static inline const std::string PLAYER_FASTER_FOOD_PICKUP_UPGRADE_LEVEL =
        "PLAYER_FASTER_FOOD_PICKUP_UPGRADE_LEVEL";
    static inline const std::string WAITER_SPEED_UPGRADE_LEVEL_PER_PLATFORM =
        "WAITER_SPEED_UPGRADE_LEVEL_PER_PLATFORM";
    static inline const std::string WAITER_MONEY_COLLECT_UPGRADE_LEVEL_PER_PLATFORM =
        "WAITER_MONEY_COLLECT_UPGRADE_LEVEL_PER_PLATFORM";
    static inline const std::string MAGNET_BOOST_FIRST = "MAGNET_BOOST_FIRST";
    static inline const std::string GOLDEN_BURGER_BOOST_FIRST = "GOLDEN_BURGER_BOOST_FIRST";
    static inline const std::string CHEST_BOOST_FIRST = "CHEST_BOOST_FIRST";
    static inline const std::string SPEED_BOOST_FIRST = "SPEED_BOOST_FIRST";
    static inline const std::string RESOURCE_PROCESSOR_LEVELS = "RESOURCE_PROCESSOR_LEVELS";
    static inline const std::string ACTIVE_RESOURCE_WORKERS = "ACTIVE_RESOURCE_WORKERS";
    static inline const std::string RESOURCE_WORKERS_LEVELS = "RESOURCE_WORKERS_LEVELS";
    static inline const std::string LIFETIME_PICKEDUP_RESOURCE_COUNT =
        "LIFETIME_PICKEDUP_RESOURCE_COUNT";
    static inline const std::string DAILY_TABLE_UNLOCK_COUNT = "DAILY_TABLE_UNLOCK_COUNT";
    static inline const std::string LIFETIME_TABLE_UNLOCK_COUNT = "LIFETIME_TABLE_UNLOCK_COUNT";
    static inline const std::string DAILY_PLATFORM_COUNT = "DAILY_PLATFORM_COUNT";
    static inline const std::string LIFETIME_PLATFORM_COUNT = "LIFETIME_PLATFORM_COUNT";
    static inline const std::string DAILY_WAITER_COUNT = "DAILY_WAITER_COUNT";
    static inline const std::string LIFETIME_WAITER_COUNT = "LIFETIME_WAITER_COUNT";
    static inline const std::string DAILY_IDLE_MACHINE_COUNT = "DAILY_IDLE_MACHINE_COUNT";
    static inline const std::string LIFETIME_IDLE_MACHINE_COUNT = "LIFETIME_IDLE_MACHINE_COUNT";
    static inline const std::string DAILY_UPGRADE_COUNT = "DAILY_UPGRADE_COUNT";
    static inline const std::string DAILY_MONEY_SPEND = "DAILY_MONEY_SPEND";
    static inline const std::string DAILY_DECORATION_CHANGE_COUNT = "DAILY_DECORATION_CHANGE_COUNT";
    static inline const std::string DAILY_FOOD_SERVE_COUNT = "dailyServedFoodCount";
    static inline const std::string LIFETIME_FOOD_SERVE_COUNT = "lifeTimeServedFoodCount";
    // Written at the first start by the level choice; kept by the level change.
    static inline const std::string SCENE_OPTIONS_ACTIVE_TYPE = "SceneOptionsActiveType";

    static constexpr int WaiterSlots = 8;
    using WaiterSlotArray = std::array<bool, WaiterSlots>;

    // ---- Records (none until loaded or created by the platform's extension parts) ----
    std::optional<PlatformData> burgerPlatformData;
    std::optional<PlatformData> cafePlatformData;
    std::optional<PlatformData> sushiPlatformData;
    std::optional<PlatformData> pizzaPlatformData;
    std::optional<PlatformData> bbqPlatformData;
    std::optional<PlatformData> veganPlatformData;
    std::optional<PlatformData> fishPlatformData;
    std::optional<PlatformData> winePlatformData;
    std::optional<PlatformData> cafe2PlatformData;
    std::optional<PlatformData> bakeryPlatformData;
    // Waiter slots bought, per playable platform type (all ten present from the start).
    std::map<PlatformType, WaiterSlotArray> unlockedWaiters;
    std::vector<ResourceProcessorLevelData> resourceProcessorLevels;
    std::vector<PlatformType> activeResourceWorkers;
    std::map<PlatformType, int> resourceWorkerLevels;
    // Local time of the last save, or of the start of the run when nothing was saved.
    engine::DateTime lastQuitTime;
    // Ids whose remaining price was saved in this run (memory only).
    std::vector<std::string> savedPriceObjects;

    SaveManager();

    // The record slot of a playable platform type (Burger, Cafe, Sushi, Pizza,
    // BBQ, Vegan, Fish, Wine, Cafe2, Bakery); null for the others.
    std::optional<PlatformData>* PlatformDataFor(PlatformType type);
    // The save key of that record; empty for the others.
    static std::string PlatformDataKey(PlatformType type);

    // The stored value when the key holds one of type T, else `defaultValue`.
    template <class T>
    static T LoadIfExists(const std::string& key, T defaultValue) {
        return engine::SaveFile().Load<T>(key, std::move(defaultValue));
    }

    // ---- Whole file ----
    void Load();
    // Wallet, profile, records, quit time, portal price and upgrade levels,
    // written at once. Does nothing after ClearAllDataBeforeNextLevel.
    void Save();
    void AutomaticSave() { Save(); }
    // A payment and what it bought, both changed in memory: the full save,
    // now, so the wallet and the purchase reach the file in one write and a
    // crash leaves either neither or both.
    void SavePurchase() { Save(); }
    // Raised inside every full save, within its one write: pay tiles and
    // desks subscribe (with themselves as owner) and put what they keep in
    // memory (a remaining price, a hire count) beside the wallet that paid it.
    engine::Event<> onSaving;
    // Keeps only the level number (raised by one), the level style, the four
    // first-boost flags and a set menu-board flag. From then on this manager
    // writes no full save and no pay-tile price, so the fresh file stays as
    // it is until the next gameplay scene brings a new manager.
    void ClearAllDataBeforeNextLevel();
    // Starting over: removes the whole file and, as after a level change,
    // writes nothing more, so the reloaded scene reads an empty save.
    void DeleteSaveFile();
    bool IsSaveFrozen() const { return saveFrozen; }
    // Skipped after ClearAllDataBeforeNextLevel, as the full save is.
    void SaveUpgradeLevels();

    // ---- Typed operations ----
    void SaveMenuBoardUpgradeClick();
    void SaveUnlockNewLand(LandType land);
    bool LoadNewLand(LandType land) const;
    void SaveKioskUnlock(KioskStyle style);
    bool LoadKioskUnlock(KioskStyle style) const;
    void SaveFirstBoost(BoostStyle style);
    bool LoadFirstBoost(BoostStyle style) const;
    // The resource lists change in memory; the next full save writes them.
    void SaveResourceProcessorLevel(PlatformType type, const std::string& foodTag, int level);
    int LoadResourceProcessorLevel(PlatformType type, const std::string& foodTag) const;
    void SaveResourceSupplyLevel(PlatformType type, int level);
    int LoadResourceSupplyLevel(PlatformType type) const;
    void SaveResourceWorker(PlatformType type);
    bool LoadActiveResourceWorker(PlatformType type) const;
    void SaveResourceWorkerLevel(PlatformType type, int level);
    int LoadResourceWorkerLevel(PlatformType type) const;
    void SavePrice(const std::string& objectId, int price);
    int LoadPrice(const std::string& objectId) const;
    void SavePortalKeyCount(int count);
    void SavePortalRemainingKeys(int count);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    ResourceProcessorLevelData& ProcessorRecordFor(PlatformType type);
    void ReportFrozen(const char* what);

    engine::SaveFile file;
    bool saveFrozen = false;
    bool frozenReported = false;
};
