#include "ads/Tracker.h"

#include "platform/Log.h"
#include "sdk/Tarvelon.h"

void Tracker::Log(const std::string& eventName) const {
    if (logsEnabled) engine::Log::Info("tracking event " + eventName);
}

void Tracker::Track(const std::string& eventName) {
    Log(eventName);
    Tarvelon::Event(eventName, 1, std::nullopt, "");
}

void Tracker::Track(const std::string& eventName, PlatformType platformType) {
    Log(eventName);
    Tarvelon::Event(eventName, 1, Params::New().Set("platform_type", EnumName(platformType)), "");
}
