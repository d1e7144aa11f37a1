/*
 * Moves the player's progress between memory and the save file. Awake loads stored records over
 * the defaults; pausing and quitting call Save, which writes this manager's records and values
 * taken from Score and ProfileManager, raises onSaving and ends with the upgrade levels. Unlock
 * flags, tile prices and portal counts go to the file at once, while resource levels change in
 * memory and wait for the next Save. ClearAllDataBeforeNextLevel and DeleteSaveFile set
 * saveFrozen, after which Save, SaveUpgradeLevels and SavePrice are skipped.
 */
#include "core/SaveManager.h"

#include <algorithm>
#include <limits>

#include "core/LevelManager.h"
#include "core/Score.h"
#include "core/UpgradeManager.h"
#include "platform/Clock.h"
#include "platform/JsonRead.h"
#include "platform/Log.h"
#include "platform/Saturating.h"
#include "presentation/profile/ProfileManager.h"
#include "presentation/tutorial/Tutorial.h"

namespace {

constexpr float kAutosaveSeconds = 60.0f;

// Ties a platform type to the member that holds its record and to the key it is stored under.
// Loading, saving and both lookups walk the same table, so a platform without a row here is
// neither loaded nor saved.
struct PlatformSlot {
    PlatformType type;
    std::optional<PlatformData> SaveManager::*field;
    const std::string* key;
};

const std::array<PlatformSlot, 10>& PlatformSlots() {
    // The size is explicit, so it has to match the number of rows: a missing row would leave null
    // pointers that the loops dereference. Taking only the addresses of the keys means the strings
    // need not be constructed yet when the table is built.
    static const std::array<PlatformSlot, 10> slots = {{
        {PlatformType::Burger, &SaveManager::burgerPlatformData,
         &SaveManager::BURGER_PLATFORM_DATA},
        {PlatformType::Cafe, &SaveManager::cafePlatformData, &SaveManager::CAFE_PLATFORM_DATA},
        {PlatformType::Sushi, &SaveManager::sushiPlatformData, &SaveManager::SUSHI_PLATFORM_DATA},
        {PlatformType::Pizza, &SaveManager::pizzaPlatformData, &SaveManager::PIZZA_PLATFORM_DATA},
        {PlatformType::BBQ, &SaveManager::bbqPlatformData, &SaveManager::BBQ_PLATFORM_DATA},
        {PlatformType::Vegan, &SaveManager::veganPlatformData, &SaveManager::VEGAN_PLATFORM_DATA},
        {PlatformType::Fish, &SaveManager::fishPlatformData, &SaveManager::FISH_PLATFORM_DATA},
        {PlatformType::Wine, &SaveManager::winePlatformData, &SaveManager::WINE_PLATFORM_DATA},
        {PlatformType::Cafe2, &SaveManager::cafe2PlatformData, &SaveManager::CAFE2_PLATFORM_DATA},
        {PlatformType::Bakery, &SaveManager::bakeryPlatformData,
         &SaveManager::BAKERY_PLATFORM_DATA},
    }};
    return slots;
}

// Null for a value outside the enumeration; the callers test for it before using the key.
const std::string* KioskKey(KioskStyle style) {
    switch (style) {
        case KioskStyle::Hotdog:
            return &SaveManager::HOTDOG_KIOSK_UNLOCK;
        case KioskStyle::Donut:
            return &SaveManager::DONUT_KIOSK_UNLOCK;
        case KioskStyle::Icecream:
            return &SaveManager::ICECREAM_KIOSK_UNLOCK;
    }
    return nullptr;
}

const std::string* FirstBoostKey(BoostStyle style) {
    switch (style) {
        case BoostStyle::Magnet:
            return &SaveManager::MAGNET_BOOST_FIRST;
        case BoostStyle::GoldenBurger:
            return &SaveManager::GOLDEN_BURGER_BOOST_FIRST;
        case BoostStyle::Chest:
            return &SaveManager::CHEST_BOOST_FIRST;
        case BoostStyle::Speed:
            return &SaveManager::SPEED_BOOST_FIRST;
    }
    return nullptr;
}

// Two lands have an unlock key. For another land the result is null, so saving its unlock does
// nothing and loading it gives false.
const std::string* LandKey(LandType land) {
    if (land == LandType::BBQLand) return &SaveManager::BBQ_LAND_UNLOCK;
    if (land == LandType::WineLand) return &SaveManager::WINE_LAND_UNLOCK;
    return nullptr;
}

// Maps keyed by platform type are stored as objects keyed by the type's name,
// so the file reads as {"Burger": ...}.
template <class V>
nlohmann::json ByTypeName(const std::map<PlatformType, V>& map) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [type, value] : map) object[EnumName(type)] = value;
    return object;
}

// A stored array shorter than the slots leaves the rest at their default, and surplus elements are
// ignored. Errors are thrown for LoadByTypeName to catch.
void ReadWaiterSlots(const nlohmann::json& json, SaveManager::WaiterSlotArray& slots) {
    slots = {};
    if (!json.is_array()) throw nlohmann::json::type_error::create(302, "not an array", &json);
    for (std::size_t i = 0; i < json.size() && i < slots.size(); ++i)
        slots[i] = engine::json::Get<bool>(json[i]);
}

// The stored map, or none (logged) when the key holds something else.
template <class V, class Read>
std::optional<std::map<PlatformType, V>> LoadByTypeName(const engine::SaveFile& file,
                                                        const std::string& key, Read read) {
    auto stored = file.TryLoad<nlohmann::json>(key);
    if (!stored) return std::nullopt;
    try {
        // Checked first because items() also walks an array, giving its indices as names, and each
        // would then be skipped as an unknown platform instead of the key being rejected.
        if (!stored->is_object())
            throw nlohmann::json::type_error::create(302, "not an object", &*stored);
        std::map<PlatformType, V> map;
        for (const auto& [name, value] : stored->items()) {
            auto type = ParseEnum<PlatformType>(name);
            if (!type) {
                engine::Log::Warning("SaveManager: '" + key + "' names no platform type '" + name +
                                     "'; that entry is skipped");
                continue;
            }
            // An exception here drops the whole map built so far, so one unreadable value rejects
            // the key, whereas an unknown name costs just its own entry.
            read(value, map[*type]);
        }
        return map;
    } catch (const nlohmann::json::exception& error) {
        engine::Log::Warning("SaveManager: '" + key + "' could not be read (" + error.what() +
                             "); keeping the defaults");
        return std::nullopt;
    }
}

}  // namespace

// Gives each platform in the table a default set of waiter slots, and lets offline time start from
// now until Load finds a stored quit time.
SaveManager::SaveManager() : lastQuitTime(engine::Clock::Now()) {
    for (const auto& slot : PlatformSlots()) unlockedWaiters[slot.type] = WaiterSlotArray{};
}

// Points at the member itself, so the caller can fill or clear the record in place; null when the
// type has no slot.
std::optional<PlatformData>* SaveManager::PlatformDataFor(PlatformType type) {
    for (const auto& slot : PlatformSlots())
        if (slot.type == type) return &(this->*slot.field);
    return nullptr;
}

// An empty string means that the type has no slot.
std::string SaveManager::PlatformDataKey(PlatformType type) {
    for (const auto& slot : PlatformSlots())
        if (slot.type == type) return *slot.key;
    return {};
}

void SaveManager::Awake() {
    Load();
}

void SaveManager::Start() {
    InvokeRepeating(
        "AutomaticSave", [this] { AutomaticSave(); }, kAutosaveSeconds, kAutosaveSeconds);
}

void SaveManager::OnApplicationPause(bool paused) {
    // Saves on entering the pause, not on leaving it.
    if (paused) Save();
}

void SaveManager::OnApplicationQuit() {
    Save();
}

void SaveManager::Load() {
    // A key that yields nothing leaves the member as it was, here and in the reads below.
    for (const auto& slot : PlatformSlots())
        if (auto record = file.TryLoad<PlatformData>(*slot.key)) this->*slot.field = *record;

    // The stored map replaces the current one as a whole; it is not merged with the entries made
    // by the constructor.
    if (auto waiters = LoadByTypeName<WaiterSlotArray>(file, UNLOCKED_WAITERS, ReadWaiterSlots))
        unlockedWaiters = *waiters;
    if (auto levels =
            file.TryLoad<std::vector<ResourceProcessorLevelData>>(RESOURCE_PROCESSOR_LEVELS))
        resourceProcessorLevels = *levels;
    if (auto workers = file.TryLoad<std::vector<PlatformType>>(ACTIVE_RESOURCE_WORKERS))
        activeResourceWorkers = *workers;
    if (auto levels = LoadByTypeName<int>(
            file, RESOURCE_WORKERS_LEVELS,
            [](const nlohmann::json& j, int& v) { v = engine::json::Get<int>(j); }))
        resourceWorkerLevels = *levels;

    // Without a stored time the player counts as having quit just now, so no offline time has
    // built up.
    lastQuitTime = file.Load<engine::DateTime>(QUIT_TIME, engine::Clock::Now());

    if (auto level = file.TryLoad<int>(LEVEL_BASED_LEVEL_NUMBER)) {
        // Logged before the assignment, so the line shows the index that the stored one is about
        // to replace.
        engine::Log::Info("Level manager current level: " +
                          std::to_string(LevelManager::levelIndex));
        LevelManager::levelIndex = *level;
        // Level 5 still leaves the flag alone; level 6 is the first to set it.
        if (*level > 5) Tutorial::skipTutorial = true;
    }
}

void SaveManager::Save() {
    if (saveFrozen) {
        ReportFrozen("full save");
        return;
    }
    Score* wallet = Score::I();
    // Lives until the method returns, so writes to this file by onSaving listeners and the upgrade
    // save fall within the same batch.
    engine::SaveFile::Batch batch(file);
    // Money still counting up on screen is already the player's.
    file.Save(SCORE, wallet->ScoreWithPendingIncreases());
    file.Save(LIFETIME_SCORE, wallet->lifetimeScore);
    file.Save(LIFETIME_OFFLINE, wallet->lifetimeOfflineBonus);
    file.Save(PLAYER_NAME, ProfileManager::playerName);
    file.Save(PLAYER_COUNTRY, ProfileManager::playerCountry);
    // A platform without a record is passed over, which leaves whatever its key already holds in
    // the file.
    for (const auto& slot : PlatformSlots())
        if (const auto& record = this->*slot.field) file.Save(*slot.key, *record);
    file.Save(UNLOCKED_WAITERS, ByTypeName(unlockedWaiters));
    file.Save(QUIT_TIME, engine::Clock::Now());
    // Nothing in the game assigns the portal's static price, which stays 0.
    file.Save(PORTAL_PRICE, 0);
    file.Save(RESOURCE_PROCESSOR_LEVELS, resourceProcessorLevels);
    file.Save(ACTIVE_RESOURCE_WORKERS, activeResourceWorkers);
    file.Save(RESOURCE_WORKERS_LEVELS, ByTypeName(resourceWorkerLevels));
    // Raised after this manager's own keys are written, so a value a listener stores under one of
    // them is the one that stays.
    onSaving.Invoke();
    // Offline time counts from the last save, also during the run.
    lastQuitTime = file.Load<engine::DateTime>(QUIT_TIME, lastQuitTime);
    SaveUpgradeLevels();
}

// Has its own frozen check, so it is also held back when it is called apart from Save.
void SaveManager::SaveUpgradeLevels() {
    if (saveFrozen) {
        ReportFrozen("upgrade save");
        return;
    }
    UpgradeManager::I()->Save();
}

// Reads the few values that outlive a level, deletes the keys, writes those values back and then
// freezes saving. The reads must come before the deletion.
void SaveManager::ClearAllDataBeforeNextLevel() {
    // One write: a crash during the level change leaves either the old file
    // or the new one, never a file without the level number.
    engine::SaveFile::Batch batch(file);
    // No stored number means that level 1 was being played, so 2 comes next; a stored 3 gives 4.
    // The saturating addition keeps the largest int from wrapping round.
    int nextLevel = 2;
    if (auto stored = file.TryLoad<int>(LEVEL_BASED_LEVEL_NUMBER))
        nextLevel = engine::SaturatingAdd(*stored, 1);
    else
        file.Save(LEVEL_BASED_LEVEL_NUMBER, 1);

    const bool menuBoardClicked = file.Load<bool>(MENU_BOARD_UPGRADE_CLICKED, false);
    const std::string levelStyle = file.Load<std::string>(SCENE_OPTIONS_ACTIVE_TYPE, "singleLevel");
    const std::array<const std::string*, 4> boostKeys = {
        &MAGNET_BOOST_FIRST, &GOLDEN_BURGER_BOOST_FIRST, &CHEST_BOOST_FIRST, &SPEED_BOOST_FIRST};
    std::array<bool, 4> boostFirst{};
    for (std::size_t i = 0; i < boostKeys.size(); ++i)
        boostFirst[i] = file.Load<bool>(*boostKeys[i], false);

    // Whatever was not read above ends here, including platform records, land and kiosk unlocks
    // and tile prices.
    for (const std::string& key : file.Keys()) file.DeleteKey(key);

    file.Save(LEVEL_BASED_LEVEL_NUMBER, nextLevel);
    file.Save(SCENE_OPTIONS_ACTIVE_TYPE, levelStyle);
    // Written only when true, since a missing key is read as false; the boost flags are written
    // back either way.
    if (menuBoardClicked) file.Save(MENU_BOARD_UPGRADE_CLICKED, true);
    for (std::size_t i = 0; i < boostKeys.size(); ++i) file.Save(*boostKeys[i], boostFirst[i]);

    // This manager's records and the wallet still hold the old level.
    saveFrozen = true;
}

// Freezing keeps a later Save, for example on quitting, from recreating the file out of the
// records still in memory.
void SaveManager::DeleteSaveFile() {
    file.DeleteFile();
    saveFrozen = true;
}

void SaveManager::ReportFrozen(const char* what) {
    // One flag covers the different kinds of save, so after the first skipped one the others pass
    // without a log line.
    if (frozenReported) return;
    frozenReported = true;
    engine::Log::Info(std::string("SaveManager: ") + what +
                      " skipped; the save file waits for the next level");
}

void SaveManager::SaveMenuBoardUpgradeClick() {
    file.Save(MENU_BOARD_UPGRADE_CLICKED, true);
}

void SaveManager::SaveUnlockNewLand(LandType land) {
    if (const std::string* key = LandKey(land)) file.Save(*key, true);
}

bool SaveManager::LoadNewLand(LandType land) const {
    const std::string* key = LandKey(land);
    // The null test comes first, so the key is dereferenced only for a land that has one.
    return key != nullptr && file.Load<bool>(*key, false);
}

void SaveManager::SaveKioskUnlock(KioskStyle style) {
    if (const std::string* key = KioskKey(style)) file.Save(*key, true);
}

bool SaveManager::LoadKioskUnlock(KioskStyle style) const {
    const std::string* key = KioskKey(style);
    return key != nullptr && file.Load<bool>(*key, false);
}

// Unlike the kiosk and land flags, this one is carried over by ClearAllDataBeforeNextLevel.
void SaveManager::SaveFirstBoost(BoostStyle style) {
    if (const std::string* key = FirstBoostKey(style)) file.Save(*key, true);
}

bool SaveManager::LoadFirstBoost(BoostStyle style) const {
    const std::string* key = FirstBoostKey(style);
    return key != nullptr && file.Load<bool>(*key, false);
}

// Finds the platform's record or appends a new one. The reference points into the vector, and a
// later append can invalidate it, so use it at once and do not keep it.
ResourceProcessorLevelData& SaveManager::ProcessorRecordFor(PlatformType type) {
    for (auto& record : resourceProcessorLevels)
        if (record.platformType == type) return record;
    ResourceProcessorLevelData record;
    record.platformType = type;
    resourceProcessorLevels.push_back(std::move(record));
    return resourceProcessorLevels.back();
}

// Changes memory only; the file receives the level with the next Save.
void SaveManager::SaveResourceProcessorLevel(PlatformType type, const std::string& foodTag,
                                             int level) {
    ProcessorRecordFor(type).resourceProcessors[foodTag] = level;
}

// Never creates a record. If a matching record lacks the tag, the search goes on to later records
// of the same platform; 0 means that none has it.
int SaveManager::LoadResourceProcessorLevel(PlatformType type, const std::string& foodTag) const {
    for (const auto& record : resourceProcessorLevels) {
        if (record.platformType != type) continue;
        if (auto it = record.resourceProcessors.find(foodTag);
            it != record.resourceProcessors.end())
            return it->second;
    }
    return 0;
}

void SaveManager::SaveResourceSupplyLevel(PlatformType type, int level) {
    ProcessorRecordFor(type).resourceSupplyLevel = level;
}

// The first record of the platform decides, which is also the one ProcessorRecordFor hands out for
// writing.
int SaveManager::LoadResourceSupplyLevel(PlatformType type) const {
    for (const auto& record : resourceProcessorLevels)
        if (record.platformType == type) return record.resourceSupplyLevel;
    return 0;
}

void SaveManager::SaveResourceWorker(PlatformType type) {
    // The test keeps a platform from being listed twice when its worker is saved again.
    if (!LoadActiveResourceWorker(type)) activeResourceWorkers.push_back(type);
}

bool SaveManager::LoadActiveResourceWorker(PlatformType type) const {
    return std::find(activeResourceWorkers.begin(), activeResourceWorkers.end(), type) !=
           activeResourceWorkers.end();
}

void SaveManager::SaveResourceWorkerLevel(PlatformType type, int level) {
    resourceWorkerLevels[type] = level;
}

int SaveManager::LoadResourceWorkerLevel(PlatformType type) const {
    // Uses find because operator[] would insert an entry and is not available in a const method.
    auto it = resourceWorkerLevels.find(type);
    return it == resourceWorkerLevels.end() ? 0 : it->second;
}

// Writes at once instead of waiting for Save. While saving is frozen it must not, because the old
// level's price would end up in the file prepared for the next one.
void SaveManager::SavePrice(const std::string& objectId, int price) {
    if (saveFrozen) {
        ReportFrozen("pay-tile save");
        return;
    }
    file.Save(objectId, price);
    // The price is overwritten on each call, but the id is listed once.
    if (std::find(savedPriceObjects.begin(), savedPriceObjects.end(), objectId) ==
        savedPriceObjects.end())
        savedPriceObjects.push_back(objectId);
}

// An object with no stored price reads as 0, the same as one saved with 0.
int SaveManager::LoadPrice(const std::string& objectId) const {
    return file.Load<int>(objectId, 0);
}

// Goes straight to the file under a fixed key and updates no member, as does the remaining count
// below.
void SaveManager::SavePortalKeyCount(int count) {
    file.Save(PORTAL_KEY, count);
}

void SaveManager::SavePortalRemainingKeys(int count) {
    file.Save(PORTAL_REMAINING_KEY, count);
}
