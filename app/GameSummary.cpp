#include "app/GameSummary.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "app/AdSummary.h"
#include "app/AudioSummary.h"
#include "app/ComplianceSummary.h"
#include "app/DecorationSummary.h"
#include "app/ProfileSummary.h"
#include "app/SdkStoreSummary.h"
#include "app/RivalSummary.h"
#include "app/WorldSummary.h"
#include "app/TutorialSummary.h"

#include "core/GameTypes.h"
#include "core/LevelManager.h"
#include "core/Score.h"
#include "core/UpgradeManager.h"
#include "core/carrying/Player.h"
#include "core/kitchen/ResourceProcessorUpgradePopup.h"
#include "core/kitchen/ResourceWorker.h"
#include "core/service/PlatformBase.h"
#include "core/service/RivalWaiter.h"
#include "core/service/TableUnlock.h"
#include "core/service/WaiterBase.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "growth/PlatformParts.h"
#include "growth/Reception.h"
#include "growth/idle/IdleMachine.h"
#include "growth/MapTransition.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "presentation/PlayerStats.h"
#include "rewards/BoostManager.h"
#include "rewards/BonusWaiter.h"
#include "rewards/BoostSpawnPositionAndLifeTimeManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/FilledFridgeManager.h"
#include "rewards/SpeedBoostManager.h"
#include "rewards/WheelOfFortuneManager.h"
#include "rewards/quests/DailyQuestManager.h"
#include "sdk/TarvelonCore.h"
#include "sdk/events/TarvelonRequestQueue.h"
#include "sdk/popups/TarvelonPopupManager.h"

namespace app {
namespace {

// Desks paid for, waiters hired over all desks, upgrade levels bought (level
// + 1 over every level the upgrade manager holds) and idle-machine levels.
void AddHiringFields(nlohmann::ordered_json& summary) {
    int unlocked = 0, hired = 0, adRowHires = 0;
    for (const Reception* desk : engine::FindObjectsOfType<Reception>(true)) {
        if (desk->IsUnlocked()) ++unlocked;
        hired += desk->boughtWaiterCount;
        // Rows are hired in order, so the hires past the paid rows were on ad-only rows.
        adRowHires += std::max(0, desk->boughtWaiterCount - desk->normalPriceWaiterCount);
    }
    summary["receptionsUnlocked"] = unlocked;
    summary["waitersHired"] = hired;
    summary["adRowHires"] = adRowHires;
    int bought = 0, waiterLevels = 0;
    if (const UpgradeManager* levels = engine::FindObjectOfType<UpgradeManager>(true)) {
        for (const auto* land : {&levels->customerPaymentUpgradeLevels, &levels->customerSpeedUpgradeLevels,
                                 &levels->playerMoneyPickupDistanceLevels, &levels->playerFasterFoodPickupLevels})
            for (const auto& [type, level] : *land) bought += level + 1;
        for (const auto* perPlatform : {&levels->waiterSpeedUpgradeLevels, &levels->waiterMoneyCollectUpgradeLevels})
            for (const auto& [land, platforms] : *perPlatform)
                for (const auto& [type, level] : platforms) waiterLevels += level + 1;
        bought += waiterLevels;
    }
    summary["upgradesBought"] = bought;
    // The levels bought in the desks' upgrade tabs (also counted above).
    summary["waiterUpgradesBought"] = waiterLevels;
    int machineLevels = 0;
    for (const IdleMachine* machine : engine::FindObjectsOfType<IdleMachine>(true)) machineLevels += machine->level;
    summary["idleMachineLevels"] = machineLevels;
}

// The SDK's own popups: how many this run, and which one blocks the game now.
// Looked up, never created: asking must not add the popup host.
void AddSdkPopupFields(nlohmann::ordered_json& summary) {
    summary["sdkPopupsShown"] = TarvelonPopupManager::PopupsShown();
    if (!engine::Engine::TryCurrent()) return;
    if (std::optional<PopupType> type = TarvelonPopupManager::PopupOnScreen())
        summary["sdkPopupOnScreen"] = std::string(PopupTypeName(*type));
}

// The lifetime statistics: foods the player served and tables unlocked.
void AddStatisticsFields(nlohmann::ordered_json& summary) {
    if (!engine::Engine::TryCurrent()) return;
    if (const PlayerStats* stats = engine::FindObjectOfType<PlayerStats>(true)) {
        summary["statsFoodServed"] = stats->foodServeCount;
        summary["statsTables"] = stats->tableCount;
    }
}

// The vendor adapters: how many slots are filled, whether the consent
// platform is up, and how many of its three decisions came in this run.
void AddSdkAdapterFields(nlohmann::ordered_json& summary, const TarvelonCore& sdk) {
    int filled = 0;
    for (bool slot : {sdk.appEventsAdapter != nullptr, sdk.attributionAdapter != nullptr,
                      sdk.quilloAdsAdapter != nullptr, sdk.liveOpsAdapter != nullptr,
                      sdk.pushAdapter != nullptr, sdk.consentPlatformAdapter != nullptr,
                      sdk.supportDeskAdapter != nullptr, sdk.hexarPublishingAdapter != nullptr,
                      sdk.crashAnalyticsAdapter != nullptr, sdk.adsAdapter != nullptr})
        filled += slot ? 1 : 0;
    summary["sdkAdapters"] = filled;
    const IConsentPlatformTarvelonAdapter* cmp = sdk.consentPlatformAdapter.get();
    summary["sdkCmpInitialized"] = cmp != nullptr && cmp->GetIsCmpInitialized();
    summary["sdkConsentDecisions"] =
        cmp ? int{cmp->DidCrashReportConsentSet()} + int{cmp->DidAnalyticsConsentSet()} +
                  int{cmp->DidAttributionConsentSet()}
            : 0;
}

// Waiters at work: a bonus waiter counts only while hired.
int WorkingWaiters() {
    // The speed boost's extra waiters are no staff either.
    std::set<const engine::GameObject*> boostWaiters;
    for (const SpeedBoostManager* speed : engine::FindObjectsOfType<SpeedBoostManager>())
        for (const auto& waiter : speed->spawnedWaiters)
            if (waiter) boostWaiters.insert(waiter.Get());
    int working = 0;
    for (const WaiterBase* waiter : engine::FindObjectsOfType<WaiterBase>()) {
        if (boostWaiters.contains(waiter->gameObject)) continue;
        if (dynamic_cast<const RivalWaiter*>(waiter)) continue;  // the rivals' staff
        const auto* bonus = dynamic_cast<const BonusWaiter*>(waiter);
        if (!bonus || bonus->activated) ++working;
    }
    return working;
}

// Today's quests claimed (as listed now) and bonus-waiter hires this run.
void AddQuestFields(nlohmann::ordered_json& summary) {
    summary["bonusWaiterHires"] = BonusWaiter::hiresThisRun;
    if (!engine::Engine::TryCurrent()) return;
    if (const DailyQuestManager* quests = engine::FindObjectOfType<DailyQuestManager>(true))
        summary["dailyQuestsClaimed"] = quests->ClaimedTodayCount();
}

// The wheel's prizes and the fridge fills of this run; the wallet's lifetime
// offline money.
void AddRewardStationFields(nlohmann::ordered_json& summary) {
    summary["wheelPrizesCollected"] = WheelOfFortuneManager::prizesCollected;
    summary["fridgeFills"] = FilledFridgeManager::fillsStarted;
    if (!engine::Engine::TryCurrent()) return;
    if (const Score* wallet = engine::FindObjectOfType<Score>(true))
        summary["lifetimeOfflineBonus"] = wallet->lifetimeOfflineBonus;
}

}  // namespace

void AddGameSummaryFields(nlohmann::ordered_json& summary) {
    summary["levelIndex"] = LevelManager::levelIndex;
    // Looked up, never created: a summary must not add a wallet to the scene.
    if (engine::Engine::TryCurrent()) {
        if (const Score* wallet = engine::FindObjectOfType<Score>(true)) {
            summary["score"] = wallet->score;
            summary["lifetimeScore"] = wallet->lifetimeScore;
        }
    }
    summary["currentLand"] = EnumName(MapTransition::currentLand);
    summary["customersServed"] = PlatformBase::customersServed;
    summary["boostPickupsDropped"] = BoostSpawnPositionAndLifeTimeManager::pickupsDropped;
    summary["boostsCollected"] = BoostManager::boostsCollected;
    summary["goldenBoostStarts"] = GoldenBurgerBoostManager::boostsStarted;
    summary["speedBoostStarts"] = SpeedBoostManager::boostsStarted;
    if (engine::Engine::TryCurrent()) {
        int tablesUnlocked = 0;
        for (const TableUnlock* tile : engine::FindObjectsOfType<TableUnlock>(true))
            if (tile->IsUnlocked()) ++tablesUnlocked;
        summary["tablesUnlocked"] = tablesUnlocked;
        summary["waiters"] = WorkingWaiters();
        int platformsUnlocked = 0;
        for (const NewPlatformUnlock* tile : engine::FindObjectsOfType<NewPlatformUnlock>(true))
            if (tile->IsUnlocked()) ++platformsUnlocked;
        summary["platformsUnlocked"] = platformsUnlocked;
        int extensionParts = 0;
        // Every land with a platform that grows, bought or not, so a land at 0 shows.
        std::map<std::string, int> partsByLand;
        for (const PlatformParts* parts : engine::FindObjectsOfType<PlatformParts>(true)) {
            extensionParts += parts->extendPartCount;
            if (const auto* platform = parts->gameObject->GetComponent<PlatformBase>())
                partsByLand[EnumName(platform->landType)] += parts->extendPartCount;
        }
        summary["extensionParts"] = extensionParts;
        summary["extensionPartsByLand"] = partsByLand;
        // The kitchen of resource-based levels: machine levels summed, workers bought.
        int machineLevels = 0;
        for (const ResourceProcessorUpgradePopup* pad : engine::FindObjectsOfType<ResourceProcessorUpgradePopup>(true))
            machineLevels += pad->level;
        summary["kitchenMachineLevels"] = machineLevels;
        int workers = 0;
        for (const ResourceWorker* worker : engine::FindObjectsOfType<ResourceWorker>(true))
            if (worker->isActive) ++workers;
        summary["resourceWorkers"] = workers;
        AddHiringFields(summary);
        // What the player carries now.
        if (const v2::Player* player = engine::FindObjectOfType<v2::Player>(true))
            summary["foodOnTray"] = player->foodOnTray.size();
    }
    AddStatisticsFields(summary);
    AddQuestFields(summary);
    AddRewardStationFields(summary);
    // The SDK's start-up: ready, and whether the backend's answer (or its
    // confirmed cache) is in force rather than a fallback.
    if (const TarvelonCore* sdk = TarvelonCore::Instance()) {
        summary["sdkReady"] = sdk->sdkIsReady;
        summary["sdkOpenSucceeded"] = sdk->openRequestSucceded;
        AddSdkAdapterFields(summary, *sdk);
    }
    // The send queue: posts the backend accepted, and what is still unsent
    // (in memory or only in the queue file).
    if (TarvelonCore* sdk = TarvelonCore::Instance()) {
        if (const auto* queue = dynamic_cast<const TarvelonRequestQueue*>(&sdk->RequestQueue())) {
            summary["sdkRequestsDelivered"] = queue->DeliveredCount();
            summary["sdkRequestsUnsent"] = queue->UnsentCount();
        }
    }
    AddSdkPopupFields(summary);
    AddSdkStoreSummaryFields(summary);
    AddComplianceSummaryFields(summary);
    AddAdSummaryFields(summary);
    AddProfileSummaryFields(summary);
    AddWorldSummaryFields(summary);
    AddRivalSummaryFields(summary);
    AddTutorialSummaryFields(summary);
    AddDecorationSummaryFields(summary);
    AddAudioSummaryFields(summary);
}

}  // namespace app
