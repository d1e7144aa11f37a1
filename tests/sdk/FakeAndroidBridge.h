#pragma once

#include <cstdint>
#include <string>

#include "sdk/android/AndroidCallbacks.h"
#include "sdk/android/NullAndroidBridge.h"

namespace sdktest {

// A native controller with scripted device facts that records every call and
// answers through the fixed callback table, as the real one would by name.
class FakeAndroidBridge : public NullAndroidBridge {
public:
    std::string adId = "ad-id-1";
    std::string buildNumber = "77";
    std::int64_t firstInstallTime = 1'700'000'000'000;
    std::string locale = "de_DE";
    float battery = 42.0f;

    std::string FetchAdId() override {
        Record("FetchAdId");
        return adId;
    }
    std::string getBuildNumber() override {
        Record("getBuildNumber");
        return buildNumber;
    }
    std::int64_t GetFirstInstallTime() override {
        Record("getFirstInstallTime");
        return firstInstallTime;
    }
    std::string GetLocale() override {
        Record("getLocale");
        return locale;
    }
    float GetBatteryLevel() override {
        Record("getBatteryLevel");
        return battery;
    }

    // A native callback arriving by name.
    static bool Deliver(const std::string& method, const std::string& argument = "") {
        return AndroidCallbacks::Dispatch(method, argument);
    }
};

}  // namespace sdktest
