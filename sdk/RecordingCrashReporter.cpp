#include "sdk/RecordingCrashReporter.h"

void RecordingCrashReporter::SetCustomKey(const std::string& key, const std::string& value) {
    customKeys.emplace_back(key, value);
}

void RecordingCrashReporter::LogMessage(const std::string& message) {
    messages.push_back(message);
}

void RecordingCrashReporter::LogException(const std::exception& exception) {
    exceptions.emplace_back(exception.what());
}
