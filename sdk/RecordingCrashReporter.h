#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sdk/ICrashReporter.h"

// A crash reporter that sends nothing anywhere: it keeps every call in the
// order it came, so a headless run or a test can see what would have been
// reported. `available` is what IsAvailable answers.
class RecordingCrashReporter : public ICrashReporter {
public:
    bool available = true;
    std::vector<std::pair<std::string, std::string>> customKeys;  // in write order
    std::vector<std::string> messages;
    std::vector<std::string> exceptions;  // what() of each exception

    bool IsAvailable() const override { return available; }
    void SetCustomKey(const std::string& key, const std::string& value) override;
    void LogMessage(const std::string& message) override;
    void LogException(const std::exception& exception) override;
};
