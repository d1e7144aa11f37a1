/*
 * Guards the analytics and crash-reporting SDK behind a dependency check. InitializeCrashAnalytics
 * sets isAvailable from the asynchronous result, and the other methods test that flag first. Calls
 * made before a successful check are dropped, not queued, so callers should wait for
 * onInitialized. Event parameters pass through ToAnalyticsValue on their way to the SDK.
 */
#include "sdk/adapters/TarvelonCrashAnalyticsManager.h"

#include "sdk/TarvelonLog.h"

TarvelonCrashAnalyticsManager::TarvelonCrashAnalyticsManager(
    std::shared_ptr<ICrashAnalyticsSdk> sdk)
    : sdk_(std::move(sdk)) {}

void TarvelonCrashAnalyticsManager::InitializeCrashAnalytics(std::function<void()> onInitialized) {
    sdk_->CheckAndFixDependencies(
        [self = weak_from_this(),
         onInitialized = std::move(onInitialized)](DependencyStatus status) {
            // The check can finish after the adapter is destroyed. Then nothing is updated and
            // onInitialized is not called.
            auto adapter = self.lock();
            if (!adapter) return;
            if (status == DependencyStatus::Available) {
                // Set before the logger and the caller are told, so calls they make in response
                // already pass the availability test.
                adapter->isAvailable = true;
                TarvelonLog::OnCrashReporterReady();
                TarvelonLog::Log(kTag, "Analytics and crash reporting are ready");
            } else {
                adapter->isAvailable = false;
                const std::string message =
                    std::string("Could not resolve all analytics dependencies: ") +
                    DependencyStatusName(status);
                TarvelonLog::LogError(kTag, message);
                TarvelonLog::OnCrashReporterUnavailable(message);
            }
            // Runs after success and failure alike, so start-up can go on without analytics. It
            // carries no result.
            if (onInitialized) onInitialized();
        });
}

void TarvelonCrashAnalyticsManager::SetAnalyticsCollectionEnabled(bool enabled) {
    if (isAvailable) sdk_->SetAnalyticsCollectionEnabled(enabled);
}

void TarvelonCrashAnalyticsManager::GetAnalyticsInstanceId(
    std::function<void(const std::optional<std::string>&)> callback) {
    if (!isAvailable) {
        // Answers immediately with no id, so a caller waiting for the callback is not left
        // hanging.
        if (callback) callback(std::nullopt);
        return;
    }
    sdk_->GetAnalyticsInstanceId(
        [callback = std::move(callback)](const std::optional<std::string>& id,
                                         const std::string& error) {
            // The error text goes to the log only; the caller sees the same empty result as when
            // the SDK is unavailable.
            if (!id) {
                TarvelonLog::LogError(kTag, "Failed to get analytics instance ID: " + error);
                if (callback) callback(std::nullopt);
                return;
            }
            if (callback) callback(id);
        });
}

namespace {

// Narrows the adapter's value types to text, 64-bit integer and double. An int32 7 becomes the
// 64-bit integer 7, true becomes 1, a float widens to double, and an empty value yields nullopt,
// which LogEvent leaves out.
struct ToAnalyticsValue {
    std::optional<AnalyticsParameter::Value> operator()(std::monostate) const {
        return std::nullopt;
    }
    std::optional<AnalyticsParameter::Value> operator()(const std::string& v) const { return v; }
    std::optional<AnalyticsParameter::Value> operator()(std::int32_t v) const {
        return std::int64_t{v};
    }
    std::optional<AnalyticsParameter::Value> operator()(std::int64_t v) const { return v; }
    std::optional<AnalyticsParameter::Value> operator()(float v) const {
        return static_cast<double>(v);
    }
    std::optional<AnalyticsParameter::Value> operator()(double v) const { return v; }
    std::optional<AnalyticsParameter::Value> operator()(bool v) const {
        return std::int64_t{v ? 1 : 0};
    }
};

}  // namespace

void TarvelonCrashAnalyticsManager::LogEvent(const std::string& name,
                                             const std::optional<AdapterParameters>& parameters) {
    if (!isAvailable) return;
    std::vector<AnalyticsParameter> converted;
    // Missing parameters do not stop the event; it is sent with an empty list. Given level = 7 and
    // an empty note, only level is sent.
    if (parameters) {
        for (const auto& [key, value] : *parameters)
            if (auto v = std::visit(ToAnalyticsValue{}, value)) converted.push_back({key, *v});
    }
    sdk_->LogEvent(name, converted);
}

void TarvelonCrashAnalyticsManager::SetAnalyticsConsent(bool granted) {
    if (!isAvailable) return;
    // One decision drives all four consent types, so they cannot differ through this call.
    sdk_->SetConsent({{AnalyticsConsentType::AdStorage, granted},
                      {AnalyticsConsentType::AnalyticsStorage, granted},
                      {AnalyticsConsentType::AdUserData, granted},
                      {AnalyticsConsentType::AdPersonalization, granted}});
}

void TarvelonCrashAnalyticsManager::SetCrashReportUserId(const std::string& userId) {
    // An empty id is ignored, so this call cannot clear one set earlier.
    if (isAvailable && !userId.empty()) sdk_->SetCrashUserId(userId);
}

void TarvelonCrashAnalyticsManager::SetCrashReportCollectionEnabled(bool enabled) {
    if (isAvailable) sdk_->SetCrashCollectionEnabled(enabled);
}

void TarvelonCrashAnalyticsManager::SetCustomKey(const std::string& key, const std::string& value) {
    // Only the key must be non-empty; an empty value is passed on.
    if (isAvailable && !key.empty()) sdk_->SetCrashCustomKey(key, value);
}

void TarvelonCrashAnalyticsManager::LogMessage(const std::string& message) {
    if (isAvailable && !message.empty()) sdk_->CrashLog(message);
}

void TarvelonCrashAnalyticsManager::LogException(const std::exception& exception) {
    // Only the text of what() is handed over, not the exception's type.
    if (isAvailable) sdk_->RecordException(exception.what());
}
