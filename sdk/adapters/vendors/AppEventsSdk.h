#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/RecordedList.h"

// The social network's app-events SDK, as the app-events adapter uses it.
// The initialisation's completion arrives on the main thread.
class IAppEventsSdk {
public:
    virtual ~IAppEventsSdk() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Init(const std::string& appId, const std::string& clientToken,
                      const std::string& locale, std::function<void()> onInitComplete) = 0;
    virtual void ActivateApp() = 0;
    virtual void SetAdvertiserIdCollectionEnabled(bool enabled) = 0;
    virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const std::vector<std::pair<std::string, std::string>>& params) = 0;
    virtual void LogPurchase(float amount, const std::string& currency) = 0;

    // The SDK's own parameter name for a currency.
    static constexpr const char* kCurrencyParameter = "fb_currency";
};

// Initialises on the next frame; an empty app id leaves it uninitialised, as
// the real SDK refuses one. Every call is recorded. Made with make_shared.
class RecordingAppEventsSdk : public IAppEventsSdk,
                              public std::enable_shared_from_this<RecordingAppEventsSdk> {
public:
    struct AppEvent {
        std::string name;
        std::optional<float> valueToSum;
        std::vector<std::pair<std::string, std::string>> params;
    };

    bool initialized = false;
    std::string locale;
    int activations = 0;
    std::optional<bool> advertiserIdCollection;
    std::optional<bool> advertiserTracking;
    std::vector<AppEvent> events;
    std::vector<std::pair<float, std::string>> purchases;

    bool IsInitialized() const override { return initialized; }
    void Init(const std::string& appId, const std::string& clientToken, const std::string& locale,
              std::function<void()> onInitComplete) override;
    void ActivateApp() override { ++activations; }
    void SetAdvertiserIdCollectionEnabled(bool enabled) override {
        advertiserIdCollection = enabled;
    }
    void SetAdvertiserTrackingEnabled(bool enabled) override { advertiserTracking = enabled; }
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const std::vector<std::pair<std::string, std::string>>& params) override {
        Record(events, AppEvent{name, valueToSum, params});
    }
    void LogPurchase(float amount, const std::string& currency) override {
        Record(purchases, std::pair(amount, currency));
    }
};
