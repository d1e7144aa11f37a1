/*
 * Binds each quest type to one PlayerStats counter at compile time, while goal, text and reward
 * stay data. The base class's progress methods call GetCurrentCount, which reads that counter
 * live, so a quest keeps no count of its own. A new kind needs an enumerator, its entry in the
 * names array, a class here and a case in MakeDailyQuest.
 */
#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "presentation/PlayerStats.h"
#include "rewards/quests/DailyQuestBase.h"

// The seven kinds differ only in their type and the daily counter of the
// player statistics they read, so one template makes them; each is still a
// class of its own name (its asset type).
template <class Self, DailyQuestType Type, int PlayerStats::*Counter>
class CounterDailyQuest : public DailyQuestBase {
public:
    DailyQuestType type() const override { return Type; }
    // Counter is a pointer to member, applied to the current PlayerStats instance on each call.
    int GetCurrentCount() const override { return PlayerStats::I()->*Counter; }
    std::shared_ptr<DailyQuestBase> Clone() const override {
        // The cast holds only while each class passes itself as Self; naming another class there
        // would make it undefined behaviour. The copy carries the base fields along, claimedToday
        // included.
        return std::make_shared<Self>(static_cast<const Self&>(*this));
    }
};

class FoodServeDailyQuest
    : public CounterDailyQuest<FoodServeDailyQuest, DailyQuestType::FOOD_SERVE,
                               &PlayerStats::dailyFoodServeCount> {
public:
    std::string_view AssetTypeName() const override { return "FoodServeDailyQuest"; }
};

class TableUnlockDailyQuest
    : public CounterDailyQuest<TableUnlockDailyQuest, DailyQuestType::TABLE_UNLOCK,
                               &PlayerStats::dailyTableCount> {
public:
    std::string_view AssetTypeName() const override { return "TableUnlockDailyQuest"; }
};

class PlatformUnlockDailyQuest
    : public CounterDailyQuest<PlatformUnlockDailyQuest, DailyQuestType::PLATFORM_UNLOCK,
                               &PlayerStats::dailyPlatformCount> {
public:
    std::string_view AssetTypeName() const override { return "PlatformUnlockDailyQuest"; }
};

// The save key uses the enumerator's name and not this class's: a goal of 5 gives
// "DECORATION_APPLY5Claimed".
class DecorationDailyQuest
    : public CounterDailyQuest<DecorationDailyQuest, DailyQuestType::DECORATION_APPLY,
                               &PlayerStats::dailyDecorationCount> {
public:
    std::string_view AssetTypeName() const override { return "DecorationDailyQuest"; }
};

class UpgradeDailyQuest : public CounterDailyQuest<UpgradeDailyQuest, DailyQuestType::UPGRADE_APPLY,
                                                   &PlayerStats::dailyUpgradeCount> {
public:
    std::string_view AssetTypeName() const override { return "UpgradeDailyQuest"; }
};

// With dailyMoneySpend at 200 and a goal of 500 the text is "200/500" and the ratio 0.4.
class SpendMoneyDailyQuest
    : public CounterDailyQuest<SpendMoneyDailyQuest, DailyQuestType::SPEND_MONEY,
                               &PlayerStats::dailyMoneySpend> {
public:
    std::string_view AssetTypeName() const override { return "SpendMoneyDailyQuest"; }
};

class BuyWaiterDailyQuest
    : public CounterDailyQuest<BuyWaiterDailyQuest, DailyQuestType::BUY_WAITER,
                               &PlayerStats::dailyWaiterCount> {
public:
    std::string_view AssetTypeName() const override { return "BuyWaiterDailyQuest"; }
};

// A new quest of the kind, its designed fields empty.
std::shared_ptr<DailyQuestBase> MakeDailyQuest(DailyQuestType type);
