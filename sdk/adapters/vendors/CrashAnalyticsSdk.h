/*
 * Defines the calls an adapter makes for analytics and crash reporting, and an in-memory
 * implementation that tests or tools can read back. Setters overwrite a public field with the
 * latest value, while events, custom keys, log lines and exceptions go through Record into lists.
 * The two calls that take a callback are defined out of line and answer later through the main
 * thread.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sdk/RecordedList.h"

// The outside analytics and crash-reporting SDK, as the crash-and-analytics
// adapter uses it. Asynchronous answers arrive on the main thread.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
// Gives the enumerator's own name, and "UnavailableOther" for a value outside the enum. The text
// is a string literal, so the caller must not free it.
const char* DependencyStatusName(DependencyStatus status);

// One named value attached to an event. Equality compares the name, the held type and the value,
// so an integer 1 and a double 1.0 under the same name are not equal.
struct AnalyticsParameter {
    using Value = std::variant<std::string, std::int64_t, double>;
    std::string name;
    Value value;
    bool operator==(const AnalyticsParameter&) const = default;
};

enum class AnalyticsConsentType { AdStorage, AnalyticsStorage, AdUserData, AdPersonalization };

class ICrashAnalyticsSdk {
public:
    // Virtual because implementations are owned and destroyed through pointers to this interface.
    virtual ~ICrashAnalyticsSdk() = default;
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> onResult) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // (id, error): an id on success, else none and the error text.
    virtual void GetAnalyticsInstanceId(
        std::function<void(const std::optional<std::string>&, const std::string&)> onDone) = 0;
    virtual void LogEvent(const std::string& name,
                          const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void SetConsent(const std::map<AnalyticsConsentType, bool>& consent) = 0;
    virtual void SetCrashUserId(const std::string& userId) = 0;
    virtual void SetCrashCollectionEnabled(bool enabled) = 0;
    virtual void SetCrashCustomKey(const std::string& key, const std::string& value) = 0;
    virtual void CrashLog(const std::string& message) = 0;
    virtual void RecordException(const std::string& what) = 0;
};

// A device without network: the dependency check passes on the next frame and
// the instance id, stable for the install, comes the frame after it is asked.
// Every call is recorded.
class RecordingCrashAnalyticsSdk : public ICrashAnalyticsSdk {
public:
    struct LoggedEvent {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };

    // The answer CheckAndFixDependencies will give. Set it before that call to script a failure;
    // the check does not change it.
    DependencyStatus status = DependencyStatus::Available;
    // Empty until the setter is called, which keeps "never set" apart from "set to false".
    // crashCollectionEnabled works the same way.
    std::optional<bool> collectionEnabled;
    std::vector<LoggedEvent> events;
    std::map<AnalyticsConsentType, bool> consent;
    // Starts empty, so it cannot tell a user id that was never set from one set to an empty
    // string.
    std::string crashUserId;
    std::optional<bool> crashCollectionEnabled;
    // Pairs in a list, not a map: the type itself does not make keys unique, so a reader should
    // not assume one entry per key.
    std::vector<std::pair<std::string, std::string>> customKeys;
    std::vector<std::string> crashLog;
    std::vector<std::string> exceptions;

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> onResult) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override { collectionEnabled = enabled; }
    void GetAnalyticsInstanceId(
        std::function<void(const std::optional<std::string>&, const std::string&)> onDone) override;
    void LogEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override {
        Record(events, LoggedEvent{name, parameters});
    }
    // Replaces the whole map instead of merging. After {AdStorage: true} and then {AdUserData:
    // false}, only AdUserData remains.
    void SetConsent(const std::map<AnalyticsConsentType, bool>& c) override { consent = c; }
    void SetCrashUserId(const std::string& userId) override { crashUserId = userId; }
    void SetCrashCollectionEnabled(bool enabled) override { crashCollectionEnabled = enabled; }
    void SetCrashCustomKey(const std::string& key, const std::string& value) override {
        Record(customKeys, std::pair(key, value));
    }
    void CrashLog(const std::string& message) override { Record(crashLog, message); }
    void RecordException(const std::string& what) override { Record(exceptions, what); }
};
