#pragma once

#include <exception>
#include <string>

// What the SDK's logger and crash context need of a crash reporter. The
// crash-and-analytics adapter implements it; until that adapter exists (or on
// a build without one) nothing is registered and crash reporting is skipped.
class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;

    // True once the reporter's own start-up has succeeded; nothing is sent before.
    virtual bool IsAvailable() const = 0;
    // May throw; callers report the failure and go on.
    virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
    // A breadcrumb line, "LEVEL|tag|message".
    virtual void LogMessage(const std::string& message) = 0;
    // Recorded as a non-fatal exception.
    virtual void LogException(const std::exception& exception) = 0;
};
