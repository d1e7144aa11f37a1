/*
 * Sends pop-ups through the static bridge, so one requested before TarvelonAndroid::Init or after
 * Reset is dropped without an error.
 */
#include "sdk/android/PlatformService.h"

#include "sdk/android/TarvelonAndroid.h"

void AndroidPlatformService::ShowPopUp(const std::string& title, const std::string& message) {
    TarvelonAndroid::ShowConsentDialogOnUiThread(title, message, "", "", "", "", "", "", "");
}

std::unique_ptr<IPlatformService> PlatformServiceFactory::GetPlatformService() {
    return std::make_unique<AndroidPlatformService>();
}
