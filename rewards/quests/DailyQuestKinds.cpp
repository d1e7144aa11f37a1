/*
 * Turns a quest type into an object of the matching class, so that its type() and counter agree
 * with the type asked for.
 */
#include "rewards/quests/DailyQuestKinds.h"

std::shared_ptr<DailyQuestBase> MakeDailyQuest(DailyQuestType type) {
    switch (type) {
        case DailyQuestType::FOOD_SERVE:
            return std::make_shared<FoodServeDailyQuest>();
        case DailyQuestType::TABLE_UNLOCK:
            return std::make_shared<TableUnlockDailyQuest>();
        case DailyQuestType::PLATFORM_UNLOCK:
            return std::make_shared<PlatformUnlockDailyQuest>();
        case DailyQuestType::DECORATION_APPLY:
            return std::make_shared<DecorationDailyQuest>();
        case DailyQuestType::UPGRADE_APPLY:
            return std::make_shared<UpgradeDailyQuest>();
        case DailyQuestType::SPEND_MONEY:
            return std::make_shared<SpendMoneyDailyQuest>();
        case DailyQuestType::BUY_WAITER:
            return std::make_shared<BuyWaiterDailyQuest>();
    }
    // Reached for a value outside the enumerators; callers get null and no exception.
    return nullptr;
}
