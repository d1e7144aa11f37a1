#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/RecordedList.h"

// The outside mobile-attribution SDK, as the attribution adapter uses it.
// Callbacks arrive on the main thread.
struct AttributionInfo {
    std::string network;
    std::string campaign;
    std::string adGroup;
    std::string creative;
    // None is distinct from a cost of zero.
    std::optional<double> costAmount;
};

struct AttributionConfig {
    std::string appToken;
    std::string environment;  // "production" or "sandbox"
    std::function<void(const AttributionInfo&)> onAttributionChanged;
    std::string appEventsAppId;
    bool launchDeferredDeeplink = false;
    std::function<void(const std::string&)> onDeferredDeeplink;
    bool adNetworkAttributionDisabled = false;
};

struct AttributionEvent {
    std::string token;
    // None marks an event without revenue, which differs from a revenue of 0; the currency then
    // has nothing to describe.
    std::optional<double> revenue;
    std::string currency;
};

// One granular option of one partner.
struct SharingOption {
    std::string partner;
    std::string key;
    std::string value;
    // Two options are equal only if partner, key and value all match, case included.
    bool operator==(const SharingOption&) const = default;
};

struct ThirdPartySharing {
    std::optional<bool> enabled;  // none: left unset
    std::vector<SharingOption> granularOptions;
};

struct AdRevenue {
    // Names the revenue source; IAttributionSdk holds the identifiers the SDK knows.
    std::string source;
    double revenue = 0.0;
    std::string currency;
    std::string network;
    std::string unit;
    std::string placement;
    std::vector<std::pair<std::string, std::string>> partnerParameters;
    std::vector<std::pair<std::string, std::string>> callbackParameters;
};

class IAttributionSdk {
public:
    // The SDK's own revenue-source identifiers.
    static constexpr const char* kSourceMendora = "mendora_sdk";
    static constexpr const char* kSourceOtherMediation = "other_mediation_sdk";

    // Virtual, so an implementation can be destroyed through a pointer to this interface.
    virtual ~IAttributionSdk() = default;
    virtual void Start(const AttributionConfig& config) = 0;
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    virtual void TrackThirdPartySharing(const ThirdPartySharing& sharing) = 0;
    virtual void TrackAdRevenue(const AdRevenue& revenue) = 0;
    // The id is delivered through the callback, not returned, and callers must not count on it
    // arriving.
    virtual void GetAdid(std::function<void(const std::string&)> onAdid) = 0;
    virtual void AddGlobalCallbackParameter(const std::string& key, const std::string& value) = 0;
};

// A device without network: the SDK starts, records what it is told, and
// never learns an attribution or a device id.
class RecordingAttributionSdk : public IAttributionSdk {
public:
    // Empty until Start is called; a second Start replaces the first configuration. The stored
    // copy includes the callbacks, so whatever they capture lives on with it.
    std::optional<AttributionConfig> started;
    std::vector<AttributionEvent> events;
    std::vector<ThirdPartySharing> sharing;
    std::vector<AdRevenue> adRevenue;
    int adidRequests = 0;
    std::vector<std::pair<std::string, std::string>> globalCallbackParameters;

    void Start(const AttributionConfig& config) override { started = config; }
    void TrackEvent(const AttributionEvent& event) override { Record(events, event); }
    void TrackThirdPartySharing(const ThirdPartySharing& s) override { Record(sharing, s); }
    void TrackAdRevenue(const AdRevenue& revenue) override { Record(adRevenue, revenue); }
    // Counts the request and drops the callback.
    void GetAdid(std::function<void(const std::string&)>) override { ++adidRequests; }
    void AddGlobalCallbackParameter(const std::string& key, const std::string& value) override {
        // A key added twice gives two entries in call order; the earlier value is not replaced.
        globalCallbackParameters.emplace_back(key, value);
    }
};
