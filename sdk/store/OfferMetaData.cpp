/*
 * Builds the live-ops offer request by joining what the game passed in with the SDK's own
 * counters. The envelope is filled first, then the level, the totals, the session figures and the
 * lists are copied into a request that the caller owns.
 */
#include "sdk/store/OfferMetaData.h"

#include "sdk/TarvelonCore.h"
#include "sdk/events/MetaDataUtils.h"

OfferMetaDataRequest BuildOfferRequest(const OfferMetaData& metaData) {
    OfferMetaDataRequest request;
    TarvelonCore* core = TarvelonCore::Instance();
    // Without a core the session id and, further down, the playtime are 0, so a request can still
    // be built.
    request.FillBaseData(core ? core->GetCurrentSession().start_time : 0);
    const MetaDataUtils& counters = MetaDataUtils::GetInstance();

    // The values fill Level by position, so their order must match its declaration. A level state
    // from the game wins; an empty one falls back to the counters' last level state.
    request.level = {
        counters.GetCurrentLevel(),
        counters.GetLastLevel(),
        metaData.levelState.empty() ? counters.GetLastLevelState() : metaData.levelState,
        metaData.levelStatus,
        counters.GetCurrentLevelId(),
        counters.GetLastLevelId()};

    TotalStats& total = request.total_stats;
    total.interstitial_count = counters.GetTotalInterstitialCount();
    total.rewarded_count = counters.GetTotalRewardedCount();
    total.iap_count = metaData.iapCount;
    total.playtime = core ? core->timeSpend : 0;
    total.level_start_count = counters.GetLevelStartCount();
    total.level_complete_count = counters.GetLevelCompleteCount();
    total.session_count = counters.GetTotalSessionCount();
    total.iap_ltv = metaData.iapLtv;
    total.ad_ltv = counters.GetTotalAdLtv();
    total.currency_transaction_amount = metaData.currencyTransactionAmount;

    SessionStats& session = request.session_stats;
    session.interstitial_count = counters.GetSessionInterstitialCount();
    session.rewarded_count = counters.GetSessionRewardedCount();
    session.level_start_count = counters.GetSessionLevelStartCount();
    session.level_complete_count = counters.GetSessionLevelCompleteCount();
    session.daily_session_count = counters.GetDailySessionCount();
    session.ad_ltv = counters.GetSessionAdLtv();
    session.fail_count = counters.GetSessionLevelFailCount();
    session.recurring_fail_count = counters.GetSessionLevelRecurringFailCount();
    // Just the names of the session's offers are sent here; whole offers go into request.offers
    // below, from a different list.
    for (const Offer& offer : counters.GetSessionOfferList())
        session.list_of_offers.push_back(offer.offer_name);

    request.offers = counters.GetOfferList();
    request.inventory_items = metaData.inventoryItems;
    request.currency_amount = metaData.currencyAmount;
    request.trigger_point = metaData.triggerPoint;
    // The keys are dropped and the values sent in the order of iteration. The offer counts below
    // are built the same way.
    for (const auto& [key, timestamp] : counters.GetFirstOfferTimestamps())
        request.first_offer_timestamps.push_back(timestamp);
    request.purchased_offers = counters.GetPurchasedOffers();
    request.purchased_products = metaData.purchasedProducts;
    request.subscription_type = metaData.subscriptionType;
    for (const auto& [key, count] : counters.GetOfferCounts())
        request.offer_counts.push_back(count);
    return request;
}
