/*
 * Appends each call to its own list through Record, so a list holding 2048 entries loses its
 * oldest 1024 before growing again.
 */
#include "sdk/RecordingCrashReporter.h"
#include "sdk/RecordedList.h"

void RecordingCrashReporter::SetCustomKey(const std::string& key, const std::string& value) {
    Record(customKeys, std::pair(key, value));
}

void RecordingCrashReporter::LogMessage(const std::string& message) {
    Record(messages, message);
}

void RecordingCrashReporter::LogException(const std::exception& exception) {
    Record(exceptions, std::string(exception.what()));
}
