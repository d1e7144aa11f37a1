/*
 * Turns dependency statuses into text and gives the recording SDK's two asynchronous answers. Both
 * answers are posted through MainThread instead of being called inline, so a caller must not
 * expect a result by the time the call returns.
 */
#include "sdk/adapters/vendors/CrashAnalyticsSdk.h"

#include "platform/MainThread.h"
#include "sdk/Utils.h"

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as a cast integer; the switch has no
    // default.
    return "UnavailableOther";
}

void RecordingCrashAnalyticsSdk::CheckAndFixDependencies(
    std::function<void(DependencyStatus)> onResult) {
    // Copies status at the time of the call, so changing the field afterwards does not alter an
    // answer already posted.
    engine::MainThread::Post([onResult = std::move(onResult), s = status] {
        if (onResult) onResult(s);
    });
}

void RecordingCrashAnalyticsSdk::GetAnalyticsInstanceId(
    std::function<void(const std::optional<std::string>&, const std::string&)> onDone) {
    // Stable for the install, as the real service's id is.
    std::string id = "ai-" + Utils::DeviceUniqueIdentifier();
    // Always the success form: an id with an empty error text. An empty callback is skipped.
    engine::MainThread::Post([onDone = std::move(onDone), id = std::move(id)] {
        if (onDone) onDone(id, "");
    });
}
