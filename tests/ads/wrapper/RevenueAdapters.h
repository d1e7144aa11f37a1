/*
 * Test doubles for the attribution, app-events, analytics and publishing adapters. The overrides
 * that matter to revenue tests copy their arguments into public vectors in call order; the others
 * do nothing or return fixed values. A test installs a double on the core, drives the code under
 * test and then reads the vectors. Entries pile up for the life of the object, so a later call is
 * found at the next index.
 */
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../../sdk/AdapterDoubles.h"
#include "sdk/ITarvelonAdapter.h"

namespace ads_test {

// Adapters that record what a paid impression hands them.
class RecordingAttribution : public sdktest::NullAttribution {
public:
    // One TrackAdRevenue call. The members stand in the order of the braced list in that method;
    // since most are strings, a changed order would still compile and silently swap values.
    struct Revenue {
        std::string source;
        double revenue = 0.0;
        std::string currency, network, unit, placement, format, adUnitId;
        std::map<std::string, std::string> extra;
    };
    std::string AdapterName() const override { return "RecordingAttribution"; }
    // A fixed text, so a test can recognise a source that was taken from this adapter.
    std::string MediationRevenueSource() const override { return "mediation-source"; }
    void TrackAdRevenue(const std::string& source, double revenue, const std::string& currency,
                        const std::string& network, const std::string& unit,
                        const std::string& placement, const std::string& format,
                        const std::string& adUnitId,
                        const std::optional<std::map<std::string, std::string>>& extra) override {
        // A call without extra parameters is stored with an empty map. Tests can search it
        // directly, but cannot tell "none given" from "given but empty".
        revenues.push_back({source, revenue, currency, network, unit, placement, format, adUnitId,
                            extra.value_or(std::map<std::string, std::string>{})});
    }
    std::vector<Revenue> revenues;
};

// Keeps impressions and purchases apart but puts their currencies in one list.
class RecordingAppEvents : public IAppEventsTarvelonAdapter {
public:
    std::string AdapterName() const override { return "RecordingAppEvents"; }
    void ActivateAppEvents(const std::string&, const std::string&) override {}
    void AllowDataTracking() override {}
    void LogAdImpression(float revenue, const std::string& currency) override {
        impressions.push_back(revenue);
        currencies.push_back(currency);
    }
    void LogPurchase(float amount, const std::string& currency) override {
        purchases.push_back(amount);
        currencies.push_back(currency);
    }
    // Amounts stay floats as the interface passes them, so compare them with a tolerance: 0.1f is
    // not equal to the double 0.1.
    std::vector<float> impressions;
    std::vector<float> purchases;
    // Filled by both methods in call order, so an index matches `purchases` only while no
    // impression was logged. After one impression and one purchase, purchases[0] belongs to
    // currencies[1].
    std::vector<std::string> currencies;
};

// Records events only; keys, messages, exceptions and consent changes are dropped.
class RecordingAnalytics : public ICrashAnalyticsTarvelonAdapter {
public:
    struct Logged {
        std::string name;
        AdapterParameters parameters;
    };
    std::string AdapterName() const override { return "RecordingAnalytics"; }
    // True, so that a caller which asks first goes on to log.
    bool IsAvailable() const override { return true; }
    void SetCustomKey(const std::string&, const std::string&) override {}
    void LogMessage(const std::string&) override {}
    void LogException(const std::exception&) override {}
    // The callback is dropped without being called, so code that waits for it does not continue
    // with this double. The same holds for GetAnalyticsInstanceId.
    void InitializeCrashAnalytics(std::function<void()>) override {}
    void SetAnalyticsCollectionEnabled(bool) override {}
    void GetAnalyticsInstanceId(std::function<void(const std::optional<std::string>&)>) override {}
    void LogEvent(const std::string& name,
                  const std::optional<AdapterParameters>& parameters) override {
        // Missing parameters become an empty AdapterParameters, so `parameters` can be read
        // without a check.
        events.push_back({name, parameters.value_or(AdapterParameters{})});
    }
    void SetAnalyticsConsent(bool) override {}
    void SetConsentForCcpa(bool) override {}
    void SetCrashReportUserId(const std::string&) override {}
    void SetCrashReportCollectionEnabled(bool) override {}
    std::vector<Logged> events;
};

// Records ad impressions only. The many empty overrides are there because the interface declares
// them.
class RecordingPublishing : public IHexarPublishingTarvelonAdapter {
public:
    // One LogAdImpressionEvent call, with members in the order of that method's braced list.
    // `impressionId` stays optional, so a test can tell a missing id from an empty one.
    struct Impression {
        std::string adUnitId;
        std::optional<std::string> impressionId;
        HXAdFormat format = HXAdFormat::Unknown;
        std::string network, networkPlacement;
        double revenue = 0.0;
        std::string accuracy;
    };
    std::string AdapterName() const override { return "RecordingPublishing"; }
    // The ids do not round-trip: the setters discard their argument and the getters keep returning
    // an empty string.
    std::string HexarGameId() const override { return ""; }
    void SetHexarGameId(const std::string&) override {}
    std::string QuilloUserId() const override { return ""; }
    void SetQuilloUserId(const std::string&) override {}
    void Init(const PlayerData&, const std::string&) override {}
    void LogAttributionInitializedEvent() override {}
    void LogShowTosEvent() override {}
    void LogAcceptTosEvent() override {}
    void LogPurchaseEvent(const std::string&, const std::string&, std::int64_t, std::int64_t,
                          std::int64_t) override {}
    void LogAdLoadEvent(const std::string&) override {}
    void LogAdLoadedEvent(const std::optional<std::string>&, const std::string&,
                          std::int64_t) override {}
    void LogAdLoadedDetailsEvent(const std::string&, const std::optional<std::string>&,
                                 const std::string&, HXAdFormat, double) override {}
    void LogAdLoadFailedEvent(const std::optional<std::string>&, std::int64_t, const std::string&,
                              const std::string&) override {}
    void LogAdClickEvent(const std::optional<std::string>&, const std::string&,
                         std::int64_t) override {}
    void LogAdFailedEvent(const std::optional<std::string>&, const std::string&, std::int64_t,
                          const std::string&, const std::string&) override {}
    void LogAdImpressionEvent(const std::string& adUnitId,
                              const std::optional<std::string>& impressionId, HXAdFormat format,
                              const std::string& network, const std::string& networkPlacement,
                              double revenue, const std::string& accuracy) override {
        impressions.push_back(
            {adUnitId, impressionId, format, network, networkPlacement, revenue, accuracy});
    }
    void LogGameEconomyEvent(const std::string&, const std::string&, std::int64_t, std::int64_t,
                             std::int64_t) override {}
    std::vector<Impression> impressions;
};

}  // namespace ads_test
